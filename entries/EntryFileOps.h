#pragma once

#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The file-system steps of the entry store, each checked. Every step that changes the disk first
// asks the step hook, so tests can make any single step of a save, a delete or a renumbering fail.
namespace lrvzq::entryfs {

// Largest body or information file read: a body of RichText::MaxBodyBytes with the cipher's
// padding.
inline constexpr qint64 MaxEntryFileBytes = RichText::MaxBodyBytes + 64;

enum class FileStep {
    CreateFolder,
    WriteFile,
    Link,
    Rename,
    RemoveFile,
    RemoveFolder,
    SyncFileSystem
};

// Returns false to make the step fail as if the file system had refused it. For tests only.
using FileStepHook = std::function<bool(FileStep step, const QString &path)>;
void setFileStepHook(FileStepHook hook);

// A folder readable by its owner only (0700); an existing folder is fine.
[[nodiscard]] bool createPrivateFolder(const QString &path, QString *error);
// A name beside target that no other writer uses: "diary0.zqd" gives "diary0.<random>.zqd.tmp".
QString temporaryPathFor(const QString &target);
// Creates path as a new file (0600) and opens it for writing; never opens an existing file or
// follows a link. The descriptor, or -1 with error set. Not a hooked step: the callers' write is.
int createNewFile(const QString &path, QString *error);
// Writes bytes to the new file path (0600; an existing file or link there is an error), flushed to
// the disk before it returns.
[[nodiscard]] bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error);
// The same without the flush: one syncFileSystem() after a batch costs what one flush does, not one
// per file. Until then a crash may leave the file empty or partly written.
[[nodiscard]] bool writeFileCached(const QString &path, const QByteArray &bytes, QString *error);
// False (error names path) when path is a link that leads out of folder, or nowhere. Paths that are
// no link, or links that stay inside folder, pass.
[[nodiscard]] bool staysInside(const QString &path, const QString &folder, QString *error);
// False (error names path) when path is a link, wherever it leads.
[[nodiscard]] bool isNoLink(const QString &path, QString *error);
// A second name for an existing file (used to keep the previous body while a save completes).
[[nodiscard]] bool linkFile(const QString &from, const QString &to, QString *error);
// Atomic replace of to by from.
[[nodiscard]] bool renameReplacing(const QString &from, const QString &to, QString *error);
// The same without syncing the folder; a batch of renames is made durable by syncFileSystem().
[[nodiscard]] bool renameReplacingCached(const QString &from, const QString &to, QString *error);
// Flushes everything written on the file system that holds path, files and folders (syncfs).
[[nodiscard]] bool syncFileSystem(const QString &path, QString *error);
// Files and folders; fails when to exists, never replaces anything.
[[nodiscard]] bool renameNoReplace(const QString &from, const QString &to, QString *error);
[[nodiscard]] bool removeFile(const QString &path, QString *error);
// An empty folder.
[[nodiscard]] bool removeFolder(const QString &path, QString *error);
// A folder with its files and sub-folders; stops at the first failure.
[[nodiscard]] bool removeTree(const QString &path, QString *error);

// A file of at most limit bytes; a larger one is refused unread (error says so), and so is a path
// that holds no regular file (a FIFO is never waited on).
[[nodiscard]] bool readWholeFile(const QString &path, QByteArray *bytes, QString *error,
                                 qint64 limit = MaxEntryFileBytes);

// readWholeFile for a path that may hold no file: one open and one status call where a check
// before the read would cost another. NotAFile when path is missing or no regular file (links are
// followed; nothing is read and error is untouched), as QFileInfo::isFile() would have said.
enum class FileRead { Ok, NotAFile, Failed };
[[nodiscard]] FileRead readFileIfPresent(const QString &path, QByteArray *bytes, QString *error,
                                         qint64 limit = MaxEntryFileBytes);

// The fixed cipher over a whole file's bytes, in memory, each call starting from the freshly keyed
// state; the result equals what the stream form writes to the disk.
[[nodiscard]] bool encryptInPlace(QByteArray &data);
[[nodiscard]] bool decryptInPlace(QByteArray &data);
QByteArray encryptBytes(const QByteArray &plain);
QByteArray decryptBytes(const QByteArray &cipher);

} // namespace lrvzq::entryfs
