#pragma once

#include "startup/DirectorySet.h"
#include "startup/Startup.h"

#include <QStringList>

namespace lrvzq {

// The start-up the companion programs share with the diary, without splash and login: the key text
// and code page of the installation, the folders of the three layouts (created when missing), the
// last user's language file, the switches of the command line ("-lang_dev_mode", "-GER", "-ENG")
// and the message catalogue. False, after telling the user, when no working directory can be
// found. programDir is the diary's program directory (the updater lives in a folder below it);
// empty means the program's own.
[[nodiscard]] bool startCompanion(const QStringList &arguments, DirectorySet *dirs,
                                  CommandLineOptions *options = nullptr,
                                  const QString &programDir = QString());

} // namespace lrvzq
