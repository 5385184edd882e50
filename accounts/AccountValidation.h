#pragma once

#include <QString>

namespace lrvzq {

struct LoggedInUser;

// Reason lists: a text that starts with a tab; each failed rule adds its line, a line break and a
// tab. The lines come from the dialog's language section.

// Rules of the new-account dialog, in order: name at least 3 characters; a name that is a plain
// folder name (no "/", "\", control characters, leading or trailing space or dot, not "dBooks" or
// "lang", not the name of a file the programs keep, no leading "-") and representable in the code
// page; both passwords at least 3 characters; passwords representable in the code page; passwords
// equal; no account folder of that name.
[[nodiscard]] bool validateNewAccount(const QString &workingdir, const QString &name,
                                      const QString &password, const QString &repeated,
                                      QString *reasons = nullptr);

// Rules of the change-password dialog, in order: old password equals user.userpw; new and repeated
// at least 3 characters; new representable in the code page; new equals repeated.
[[nodiscard]] bool validatePasswordChange(const LoggedInUser &user, const QString &oldPassword,
                                          const QString &newPassword, const QString &repeated,
                                          QString *reasons = nullptr);

// Question and answer must survive the code page of the entry files they are copied into.
bool isStorableSecret(const QString &text);

// The reason line for a refused user name (section dialog_newuser); empty when the name passes.
QString userNameRefusal(const QString &name);

} // namespace lrvzq
