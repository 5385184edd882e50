#pragma once

#include "accounts/AccountSecrets.h"
#include "accounts/LoggedInUser.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lrvzq::ui {

class AvatarChooser;

// Security question of a new account (quest1): "Next" only with question and answer.
class TquestDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TquestDialog(const QString &picdir, QWidget *parent = nullptr);
    QString question() const;
    QString answer() const;

private:
    QLineEdit *m_quest;
    QLineEdit *m_answer;
    QPushButton *m_next;
    void loadTexts();
    void updateButtons();
    void onNext();
};

// New account (newuser1): page 1 user details with the avatar chooser, page 2 security.
class TnewUser1 : public QDialog
{
    Q_OBJECT
public:
    // defaultLangCode: the per-run language override written into the new account.
    TnewUser1(const QString &workingdir, const QString &picdir, const QString &defaultLangCode,
              QWidget *parent = nullptr);
    // The name of the account created, empty when none was.
    QString createdUser() const { return m_created; }

private:
    QString m_workingdir;
    QString m_picdir;
    QString m_langCode;
    QString m_created;
    QStackedWidget *m_pages;
    QLineEdit *m_name;
    QLineEdit *m_pw1;
    QLineEdit *m_pw2;
    QLabel *m_reasons;
    AvatarChooser *m_avatars;
    QCheckBox *m_quest;
    QPushButton *m_next;
    QPushButton *m_ownAvatar;
    QWidget *buildDetailsPage();
    QWidget *buildSecurityPage();
    void loadTexts();
    void updateNext();
    void onNext();
    void onEnter(QLineEdit *from);
    void createTheAccount();
    void addOwnAvatar();
};

// Password recovery (recPW1): the typed answer reveals the password.
class TrecPW1 : public QDialog
{
    Q_OBJECT
public:
    TrecPW1(const QString &picdir, const QString &quest, const QString &answer, const QString &pw,
            QWidget *parent = nullptr);

private:
    QString m_answer;
    QString m_pw;
    QLineEdit *m_typed;
    void onShowPassword();
};

// Change password (changePW1) of the logged-in user. secrets writes the account and the entries;
// it must outlive the dialog.
class TchangePW1 : public QDialog
{
    Q_OBJECT
public:
    TchangePW1(const QString &workingdir, const QString &picdir, LoggedInUser &user,
               const AccountSecrets &secrets, QWidget *parent = nullptr);

private:
    QString m_workingdir;
    LoggedInUser &m_user;
    const AccountSecrets &m_secrets;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
    QCheckBox *m_reencrypt;
    QPushButton *m_apply;
    void updateApply();
    void onEnter(QLineEdit *from);
    void onApply();
};

// Change the security question (changeQuest1): the old answer must be given.
class TchangeQuest1 : public QDialog
{
    Q_OBJECT
public:
    TchangeQuest1(const QString &workingdir, const QString &picdir, LoggedInUser &user,
                  const AccountSecrets &secrets, QWidget *parent = nullptr);

private:
    LoggedInUser &m_user;
    const AccountSecrets &m_secrets;
    QString m_storedAnswer;
    QLineEdit *m_oldAnswer;
    QLineEdit *m_newQuest;
    QLineEdit *m_newAnswer;
    QPushButton *m_apply;
    void onApply();
};

// Add a security question (addSecQuest1).
class TaddSecQuest1 : public QDialog
{
    Q_OBJECT
public:
    TaddSecQuest1(const QString &picdir, LoggedInUser &user, const AccountSecrets &secrets,
                  QWidget *parent = nullptr);

private:
    LoggedInUser &m_user;
    const AccountSecrets &m_secrets;
    QLineEdit *m_quest;
    QLineEdit *m_answer;
    QPushButton *m_apply;
    void onApply();
};

// Change the avatar (changeAvatar1) of the logged-in user.
class TchangeAvatar1 : public QDialog
{
    Q_OBJECT
public:
    TchangeAvatar1(const QString &picdir, const LoggedInUser &user, QWidget *parent = nullptr);

private:
    QString m_userdir;
    AvatarChooser *m_avatars;
    void onApply();
};

// Writes question and answer into the account and the entries with the wait window and reports.
// Shared by the change and add dialogs; false when the question could not be stored.
bool storeSecurityQuestion(QDialog *dialog, const AccountSecrets &secrets, LoggedInUser &user,
                           const QString &question, const QString &answer, const QString &section);

} // namespace lrvzq::ui
