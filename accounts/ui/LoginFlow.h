#pragma once

#include "accounts/AccountStore.h"
#include "accounts/LoggedInUser.h"
#include "startup/DirectorySet.h"

class QWidget;

namespace lrvzq::ui {

// Logs the user in at program start: the user of autologin.ini when that file exists and its login
// succeeds (with the progress window), else the login dialog, modally (on a working directory
// without accounts it opens the new-account dialog first). True when a user is logged in; user and
// dirs.userdir are then set. False means the dialog was closed without a login: the program ends.
[[nodiscard]] bool runLoginFlow(DirectorySet &dirs, LoggedInUser *user, QWidget *parent = nullptr);

// The login with the progress window; the result of loginUser.
[[nodiscard]] LoginResult loginWithProgress(const DirectorySet &dirs, const QString &name,
                                            const QString &password, LoggedInUser &user,
                                            QWidget *parent = nullptr);
[[nodiscard]] LoginResult loginAutomaticallyWithProgress(const DirectorySet &dirs,
                                                         LoggedInUser &user,
                                                         QWidget *parent = nullptr);

} // namespace lrvzq::ui
