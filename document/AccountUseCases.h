#pragma once

#include "accounts/LoggedInUser.h"

#include <QString>

#include <functional>

namespace lrvzq {

// Changes to an account that span the account store and the entry store. The diary's dialogs and
// the command-line tool both call these, so no caller can change a secret and forget the entries.

// Called after each entry with the number done and the total; may be called from a worker thread.
using EntryUpdateProgress = std::function<void(int done, int total)>;

// Checks nothing about the old password (the caller did); writes the new password into user.ini
// (and autologin.ini when it names the user) and into the information file of every entry the user
// owns. user holds the new password afterwards. False with a message when not everything was
// written; what was written stays readable with the old or the new password.
[[nodiscard]] bool changeUserPassword(const QString &workingdir, LoggedInUser &user,
                                      const QString &newPassword,
                                      const EntryUpdateProgress &progress = {},
                                      QString *error = nullptr);

// Writes question and answer into user.ini and into every entry the user owns.
[[nodiscard]] bool changeSecurityQuestion(LoggedInUser &user, const QString &question,
                                          const QString &answer,
                                          const EntryUpdateProgress &progress = {},
                                          QString *error = nullptr);

} // namespace lrvzq
