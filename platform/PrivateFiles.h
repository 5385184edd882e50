#pragma once

#include <QString>

#include <functional>

class QFileDevice;
class QSaveFile;

namespace lrvzq {

// Folders and files of the programs are their owner's only, whatever the umask of the process.

// Creates the new folder dir with mode 0700; false when it exists (also as a link) or cannot be
// made.
[[nodiscard]] bool makePrivateDir(const QString &dir, QString *error = nullptr);

// Creates dir and every missing parent with mode 0700; folders that exist keep their mode.
[[nodiscard]] bool makePrivatePath(const QString &dir, QString *error = nullptr);

// Whether someone other than the owner may add, rename or remove entries of dir (group or others
// have write permission). False when dir does not exist.
bool isWritableByOthers(const QString &dir);

// The reason of a failed write to file. Qt reports a write that stopped part way (a disk that
// filled up during it) as "Unknown error"; savedErrno, read right after the failed call and set to
// 0 before it, still has the system's reason.
QString writeErrorText(const QFileDevice &file, int savedErrno);

// Writes all of bytes; false with the system's reason otherwise.
[[nodiscard]] bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *error = nullptr);

// Writes everything still buffered and syncs it to disk; false with the system's reason.
[[nodiscard]] bool flushToDisk(QFileDevice &file, QString *error = nullptr);

// Writes everything still buffered, syncs it to disk and commits. QSaveFile::commit alone renames
// a short file into place when the final write fails (a full disk then leaves an empty file and
// success), and a commit refused for an earlier write error carries no reason. error gets the
// system's reason ("No space left on device"); on failure the target is left as it was.
[[nodiscard]] bool commitSaveFile(QSaveFile &file, QString *error = nullptr);

// Writes what produce writes into a file of the owner only (0600) at path: into a new temporary
// file beside it, synced to disk and then renamed to path. Nothing is written through a link. An
// existing path is replaced only with replace and only when it is a file (a link there is replaced
// itself, never followed); without replace a path that appears meanwhile is not overwritten either.
using FileProducer = std::function<bool(QFileDevice &out, QString *error)>;
[[nodiscard]] bool writePrivateFile(const QString &path, bool replace, const FileProducer &produce,
                                    QString *error = nullptr);

} // namespace lrvzq
