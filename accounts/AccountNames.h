#pragma once

#include <QString>

namespace lrvzq {

// A user name becomes a folder name below the working directory, so it must stay one plain path
// component there.
enum class UserNameProblem {
    None,
    Separator,      // contains "/" or "\"
    ControlChar,    // contains a control character
    EdgeSpaceOrDot, // begins or ends with a space or a dot (also "." and "..")
    Reserved,       // "dBooks" or "lang"
    ReservedFile,   // the name of a file the programs keep ("autologin.ini", any case)
    LeadingDash,    // would be read as an option by the command-line tool
    CodePage,       // cannot be written in the program's code page (would be stored as "?")
};

// Rules for a name of a new account (length is checked by the validation of the dialog).
UserNameProblem checkNewUserName(const QString &name);

// Whether a name read from outside (chooser, lastuser, autologin.ini) can only name a direct
// sub-folder of the working directory that is a user account.
bool isDirectAccountName(const QString &name);

// workingdir + name + "/".
QString accountDirectory(const QString &workingdir, const QString &name);

// The account folder exists as a real folder (not a link) directly below the working directory.
bool accountExists(const QString &workingdir, const QString &name);

} // namespace lrvzq
