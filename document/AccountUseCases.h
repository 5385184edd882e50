#pragma once

#include "accounts/AccountSecrets.h"
#include "accounts/LoggedInUser.h"

#include <QString>

namespace lrvzq {

// Changes to an account that span the account store and the entry store. The diary's dialogs and
// the command-line tool both call these, so no caller can change a secret and forget the entries.

// Checks nothing about the old password (the caller did); writes the new password into user.ini
// (and autologin.ini when it names the user) and into the information file of every entry the user
// owns. user holds the new password afterwards. False with a message when not everything was
// written; what was written stays readable with the old or the new password.
//
// Order: the new information files are written and flushed first, then the account is written (the
// point of no return: a failure before it changes nothing), then the new files are renamed into
// place. After a crash the next login finishes or undoes the entries by what the account holds (see
// EntrySecretsUpdate). user is changed only once the account holds the new password.
[[nodiscard]] bool changeUserPassword(const QString &workingdir, LoggedInUser &user,
                                      const QString &newPassword,
                                      const EntryUpdateProgress &progress = {},
                                      QString *error = nullptr);

// Writes question and answer into user.ini and into every entry the user owns.
[[nodiscard]] bool changeSecurityQuestion(LoggedInUser &user, const QString &question,
                                          const QString &answer,
                                          const EntryUpdateProgress &progress = {},
                                          QString *error = nullptr);

// The use cases above for the account dialogs of one working directory.
class AccountSecretChanges : public AccountSecrets
{
public:
    explicit AccountSecretChanges(const QString &workingdir)
        : m_workingdir(workingdir)
    {
    }

    bool changePassword(LoggedInUser &user, const QString &newPassword,
                        const EntryUpdateProgress &progress, QString *error) const override;
    bool changeQuestion(LoggedInUser &user, const QString &question, const QString &answer,
                        const EntryUpdateProgress &progress, QString *error) const override;

private:
    QString m_workingdir;
};

} // namespace lrvzq
