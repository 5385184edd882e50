/*
 * Changes an account secret together with the copies in the user's entries. Both public functions
 * supply an EntrySecretsUpdate and a callback that writes the account, and changeSecrets runs them
 * in a fixed order: prepare, account, then commit, or discard on failure. The AccountSecretChanges
 * methods forward to these functions.
 */
#include "document/AccountUseCases.h"

#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"

namespace lrvzq {

namespace {

// The account's own write sits between writing the entries' new files and putting them in place,
// so that the account decides which of the two is valid should the process die in between.
bool changeSecrets(EntrySecretsUpdate update, const std::function<bool(QString *)> &writeAccount,
                   const EntryUpdateProgress &progress, QString *error)
{
    // The short circuit matters: when prepare fails the account is not written at all, and either
    // failure drops the prepared entry files.
    if (!update.prepare(progress, error) || !writeAccount(error)) {
        update.discard();
        return false;
    }
    // A false result from here on no longer means an unchanged account, as the new secret is
    // already written there.
    return update.commit(error);
}

} // namespace

bool changeUserPassword(const QString &workingdir, LoggedInUser &user, const QString &newPassword,
                        const EntryUpdateProgress &progress, QString *error)
{
    return changeSecrets(
        EntrySecretsUpdate::password(EntryStore(user), newPassword),
        [&](QString *e) { return writePassword(workingdir, user, newPassword, e); }, progress,
        error);
}

bool changeSecurityQuestion(LoggedInUser &user, const QString &question, const QString &answer,
                            const EntryUpdateProgress &progress, QString *error)
{
    return changeSecrets(
        EntrySecretsUpdate::question(EntryStore(user), question, answer),
        [&](QString *e) { return writeSecurityQuestion(user, question, answer, e); }, progress,
        error);
}

bool AccountSecretChanges::changePassword(LoggedInUser &user, const QString &newPassword,
                                          const EntryUpdateProgress &progress, QString *error) const
{
    return changeUserPassword(m_workingdir, user, newPassword, progress, error);
}

bool AccountSecretChanges::changeQuestion(LoggedInUser &user, const QString &question,
                                          const QString &answer,
                                          const EntryUpdateProgress &progress, QString *error) const
{
    return changeSecurityQuestion(user, question, answer, progress, error);
}

} // namespace lrvzq
