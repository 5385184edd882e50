#pragma once

#include "accounts/LoggedInUser.h"
#include "startup/DirectorySet.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lrvzq::ui {

// An online account typed into the login dialog's pop-up.
struct OnlineCredentials
{
    QString mail;
    SecretString password;
};

// The online step of a successful login (its last step, after the password was accepted).
struct OnlineLoginRequest
{
    QString workingdir;
    const LoggedInUser *user = nullptr;
    bool online = false;                        // the switch, or the stored active flag
    const OnlineCredentials *entered = nullptr; // typed into the pop-up; null: the stored account
    QWidget *window = nullptr;                  // the login dialog; null for the automatic login
};

// The online account layer behind the login dialog; the program installs it once. Without it the
// switch only stores [online] active of the user and the account icon stays hidden.
struct OnlineLoginHooks
{
    std::function<void(const OnlineLoginRequest &request)> login;
    // The pop-up for the account icon: true when the user took the credentials it shows.
    std::function<bool(QWidget *anchor, OnlineCredentials *credentials)> editCredentials;
    QIcon accountIcon;
};
void setOnlineLoginHooks(OnlineLoginHooks hooks);
void runOnlineLoginHandler(const OnlineLoginRequest &request);

// The login dialog (login1): user chooser with avatars, password, recovery link, new account,
// automatic-login and online switches. Accepted once a user is logged in.
class Tlogin1 : public QDialog
{
    Q_OBJECT
public:
    Tlogin1(DirectorySet &dirs, LoggedInUser &user, QWidget *parent = nullptr);

    bool angemeldet() const { return m_angemeldet; }
    // The accounts offered, in chooser order, and the selected one ("" with none).
    QStringList users() const { return m_users; }
    QString selectedUser() const;
    // Fills the chooser again and selects the last logged-in user when present (listUsers).
    void listUsers();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DirectorySet &m_dirs;
    LoggedInUser &m_user;
    QStringList m_users;
    int m_index = -1;
    bool m_angemeldet = false;
    QLabel *m_avatar;
    QLabel *m_name;
    QPushButton *m_prev;
    QPushButton *m_next;
    QLineEdit *m_password;
    QPushButton *m_recover;
    QPushButton *m_newUser;
    QPushButton *m_login;
    QCheckBox *m_autoLogin;
    QCheckBox *m_online;
    QToolButton *m_onlineAccount; // Image2: opens the online account pop-up
    // Typed into the pop-up for the selected user since the switch was last turned.
    std::optional<OnlineCredentials> m_entered;
    QLabel *m_passwordBox;
    QLabel *m_optionsBox;
    QLabel *m_autoLoginLabel;
    QLabel *m_onlineLabel;

    void buildLayout();
    void loadTexts();
    void updateSwitchTexts();
    void showSelection();
    void move(int step);
    void openNewAccount();
    void onLogin();
    void onRecover();
    void select(const QString &name);
    void onlineSwitched();
    void editOnlineAccount();
};

} // namespace lrvzq::ui
