#pragma once

#include "accounts/LoggedInUser.h"
#include "crypto/Secrets.h"
#include "startup/Startup.h" // userIniPath

#include <QString>

#include <functional>

namespace lrvzq {

// The account store: one folder per user below the working directory with "user.ini", whose
// section "lorvenda_zq" holds password, question and answer, each encrypted with the fixed cipher
// after its own key set-up. Passwords are encrypted, not hashed, so the security question can
// reveal a forgotten one.

QString autoLoginPath(const QString &workingdir); // workingdir + "autologin.ini"

// The outcome of a login; the values are the ones the login dialog and callers have always used.
enum class LoginResult { Ok = 0, WrongPassword = 1, UnknownUser = 2 };

// Called with the progress of a login, 1 to 100, for the progress window.
using LoginProgress = std::function<void(int percent)>;

// The password check of loginUser without its side effects: nothing is written, and user is
// filled on success (0). For callers that must not change which account the diary offers first.
[[nodiscard]] LoginResult checkUserPassword(const QString &workingdir, const QString &name,
                                            const QString &password, LoggedInUser &user,
                                            const LoginProgress &progress = {});

// Checks the password of an account and, on success (0), records it as the last user and fills
// user. 1: wrong password (also a missing user.ini or pw key); 2: no such account folder (also a
// name that is not a direct sub-folder of workingdir). Nothing is written unless the result is 0.
[[nodiscard]] LoginResult loginUser(const QString &workingdir, const QString &name,
                                    const QString &password, LoggedInUser &user,
                                    const LoginProgress &progress = {});

// User name and password of autologin.ini: both decrypted after one key set-up, in that order.
// False when the file is missing or holds no user.
[[nodiscard]] bool readAutoLogin(const QString &workingdir, QString *name, QString *password);
// loginUser for the user of autologin.ini; 2 when the file is missing or names no account.
[[nodiscard]] LoginResult loginAutomatically(const QString &workingdir, LoggedInUser &user,
                                             const LoginProgress &progress = {});
// Writes autologin.ini (0600): the user name and then the password, encrypted in one cipher run.
[[nodiscard]] bool saveAutoLogin(const QString &workingdir, const QString &name,
                                 const QString &password, QString *error = nullptr);
// Deletes autologin.ini; false when it is not a file (a folder of that name is never removed).
[[nodiscard]] bool removeAutoLogin(const QString &workingdir, QString *error = nullptr);
// autologin.ini exists as a file (the one readAutoLogin reads).
bool autoLoginExists(const QString &workingdir);

struct RecoveryData
{
    QString quest;
    QString answer;
    QString pw;
};
// The decrypted question, answer and password of an account (empty texts for absent keys).
RecoveryData readRecoveryData(const QString &workingdir, const QString &name);
bool hasSecurityQuestion(const QString &workingdir, const QString &name);

// Ends the login: every field, the secrets included, is cleared.
void logOffUser(LoggedInUser &user);

// Path of the first "avatar.*" of the account, empty when there is none.
QString loaduseravatar(const QString &workingdir, const QString &name);

// The stored "active" flag of the account's online settings ([online] active).
bool readOnlineActive(const QString &workingdir, const QString &name);
[[nodiscard]] bool writeOnlineActive(const QString &workingdir, const QString &name, bool active,
                                     QString *error = nullptr);

// --- maintenance of the logged-in account ---

// Writes the new password and sets user.userpw; an autologin.ini naming this user is rewritten with
// the new password so that the automatic login keeps working. The entries keep the old password:
// changeUserPassword (document/AccountUseCases.h) changes both.
[[nodiscard]] bool writePassword(const QString &workingdir, LoggedInUser &user,
                                 const QString &newPassword, QString *error = nullptr);
// Writes question and answer and makes them the ones held in memory.
[[nodiscard]] bool writeSecurityQuestion(LoggedInUser &user, const QString &question,
                                         const QString &answer, QString *error = nullptr);
// Replaces the avatar: the new picture is copied first, the old one is removed only after that
// succeeded.
[[nodiscard]] bool changeAvatar(const QString &userdir, const QString &picture,
                                QString *error = nullptr);

} // namespace lrvzq
