#pragma once

#include <QString>

namespace lrvzq {

// Folders and files of the programs are their owner's only, whatever the umask of the process.

// Creates dir and every missing parent with mode 0700; folders that exist keep their mode.
[[nodiscard]] bool makePrivatePath(const QString &dir, QString *error = nullptr);

// Whether someone other than the owner may add, rename or remove entries of dir (group or others
// have write permission). False when dir does not exist.
bool isWritableByOthers(const QString &dir);

} // namespace lrvzq
