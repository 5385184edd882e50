#pragma once

#include "accounts/LoggedInUser.h"
#include "backup/BackupJobs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace lrvzq {

// The 7z archives (".zqb") of the backup jobs: writing one, checking one, restoring one.
namespace backuparchive {

// What the archive is doing: the current file (its path inside the archive), the bytes done and
// the total (archive bytes read when restoring).
using Progress = std::function<void(const QString &file, qint64 done, qint64 total)>;

// The user's compression level 0..4 and the 7z level it stands for (0 stores only).
int sevenZipLevel(int compressionLevel);

// The day folders of userDir the job saves: all of them, or those of its year (compared as the
// parsed year, never as text).
QStringList selectedDayFolders(const QString &userDir, const JobInfo &job);

enum class WriteStatus { Written, Skipped, Failed };
struct WriteResult
{
    WriteStatus status = WriteStatus::Failed;
    QString archivePath;
    QString error; // why it failed, for the user
    int files = 0;
    qint64 bytes = 0; // of the files archived
};

// Writes the job's archive: every selected day folder with everything below it (no links, no
// temporary files of the store), into a temporary file in the target folder that replaces the
// previous archive only once it is complete and reads back whole. Skipped when the target folder
// does not exist.
WriteResult writeArchive(const JobInfo &job, const QString &userDir, int compressionLevel,
                         const Progress &progress = {});

// Every entry of the archive read, decrypted and checked for owner, password and both digests;
// every other member read through its checksum. One line per problem.
struct VerifyReport
{
    bool opened = false;
    QString error; // the archive could not be read to its end
    int entries = 0;
    int files = 0;
    QStringList problems; // "path: what is wrong"
    bool ok() const { return opened && error.isEmpty() && problems.isEmpty(); }
};
VerifyReport verifyArchive(const QString &archivePath, const LoggedInUser &user);

// Bounds of a restore: no member of an archive is trusted for its size.
struct RestoreLimits
{
    qint64 maxEntryFileBytes;  // a body or information file (read into memory)
    qint64 maxAttachmentBytes; // one attachment
    qint64 maxTotalBytes;      // everything restored
    int maxDepth = 8;          // path components below the user directory
    RestoreLimits();
};

// Asked before a member replaces an existing file that differs from it: the day the file belongs
// to and its full path. True replaces.
using AskOverwrite = std::function<bool(const QDate &day, const QString &existingPath)>;

struct RestoreReport
{
    bool opened = false;
    QString error; // the archive could not be read, or the account is locked
    int restored = 0;
    int skipped = 0;
    QStringList refused;  // members not restored, each with its reason
    QStringList failures; // files that could not be written
};

// Restores the archive into userDir while holding the account's write lock. Only day folders,
// entry files and attachments below them are taken; anything else (absolute names, "..", links,
// devices, other names, members over the limits) is refused and listed. Folders are created 0700
// and files 0600 whatever the archive says; an entry's body and information file are written to
// temporary files and renamed into place together.
RestoreReport restoreArchive(const QString &archivePath, const QString &userDir,
                             const AskOverwrite &ask, const Progress &progress = {},
                             const RestoreLimits &limits = {});

} // namespace backuparchive
} // namespace lrvzq
