#pragma once

#include "accounts/LoggedInUser.h"

#include <QString>

#include <functional>

namespace lrvzq {

// Called after each entry with the number done and the total; may be called from a worker thread.
using EntryUpdateProgress = std::function<void(int done, int total)>;

// The changes of an account's secrets, which must reach every entry the user owns as well. The
// accounts library cannot reach the entries, so the account dialogs get an implementation from
// whoever opens them. The calls may run on a worker thread: they touch only the files and the user
// passed in.
class AccountSecrets
{
public:
    virtual ~AccountSecrets() = default;

    // True when the account and every entry hold the new password. Afterwards user holds what the
    // account holds: the new password once the account has it, even when some entries kept the old
    // one (error lists them).
    [[nodiscard]] virtual bool changePassword(LoggedInUser &user, const QString &newPassword,
                                              const EntryUpdateProgress &progress,
                                              QString *error) const = 0;
    // The same for a new (or a first) security question and answer.
    [[nodiscard]] virtual bool changeQuestion(LoggedInUser &user, const QString &question,
                                              const QString &answer,
                                              const EntryUpdateProgress &progress,
                                              QString *error) const = 0;
};

} // namespace lrvzq
