#pragma once

#include "accounts/LoggedInUser.h"
#include "startup/DirectorySet.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lrvzq::ui {

// Called after every successful login with the state of the online switch. The online account
// layer installs its own; the default stores the switch as [online] active of the user.
using OnlineLoginHandler = std::function<void(const LoggedInUser &user, bool online)>;
void setOnlineLoginHandler(OnlineLoginHandler handler);
void runOnlineLoginHandler(const QString &workingdir, const LoggedInUser &user, bool online);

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
};

} // namespace lrvzq::ui
