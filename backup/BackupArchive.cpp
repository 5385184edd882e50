/*
 * Packs a user's day folders into a 7z file and checks such a file entry by entry. writeArchive
 * builds a member list, streams it through libarchive into a temporary file, reads that file back
 * against the same list and only then renames it over the old archive. verifyArchive walks an
 * archive once, pairs bodies with their information files and hands each pair, or leftover half,
 * to entryProblems. writeTo must have loaded libarchive before a helper goes through la().
 */
#include "backup/BackupArchive.h"

#include "backup/ArchiveLibrary.h"
#include "backup/ArchiveReader.h"
#include "crypto/Digests.h"
#include "crypto/Wipe.h"
#include "entries/AccountWriteLock.h"
#include "entries/DayFolder.h"
#include "entries/EntryFileOps.h"
#include "entries/EntryInfo.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace lrvzq::backuparchive {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

// Only called once writeTo has seen the library load.
const ArchiveFunctions &la()
{
    return *archiveFunctions();
}

struct WriterDeleter
{
    void operator()(archive *a) const { la().writeFree(a); }
};
struct EntryDeleter
{
    void operator()(archive_entry *e) const { la().entryFree(e); }
};

// size is what the listing saw. writeMember stores the size of the file it opens, and readsBack
// compares that with this one.
struct Member
{
    QString path; // relative to the user directory
    bool folder = false;
    qint64 size = 0;
    QDateTime modified;
};

QString libError(archive *a)
{
    const char *s = la().errorString(a);
    return s ? QString::fromUtf8(s) : QStringLiteral("archive error");
}

// The store's own files in the middle of a save, a delete or a secrets change, and lock files:
// never part of a backup.
bool isPrivateTemporary(const QString &name)
{
    return name.endsWith(QLatin1String(".tmp")) || name.endsWith(QLatin1String(".new"))
           || name.startsWith(QLatin1String(AccountWriteLock::FileName))
           || name.endsWith(QLatin1String(".rmlock"));
}

// Regular files and folders below the day folder, sorted so that an entry's two files lie side by
// side in the archive. Links and devices are left out.
void collectMembers(const QString &userDir, const QString &day, QList<Member> *members,
                    qint64 *total)
{
    const QFileInfo dayInfo(userDir + day);
    members->append({day, true, 0, dayInfo.lastModified()});
    QDirIterator it(userDir + day,
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QList<Member> below;
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // isDir() and isFile() follow links, so links have to be dropped before either is asked.
        if (fi.isSymLink() || isPrivateTemporary(fi.fileName()))
            continue;
        // userDir must end with a separator: cutting off its length has to leave a relative path
        // such as "5.12.2013/diary0.info".
        const QString rel = fi.filePath().mid(userDir.size());
        // A folder holding a temporary name is skipped with everything in it.
        if (rel.split(QLatin1Char('/')).last() != fi.fileName())
            continue;
        if (fi.isDir())
            below.append({rel, true, 0, fi.lastModified()});
        else if (fi.isFile()) {
            below.append({rel, false, fi.size(), fi.lastModified()});
            *total += fi.size();
        }
    }
    // A folder's path is the start of its members' paths, so it sorts before them: "diary0",
    // "diary0.info", "diary0.zqd", then "diary0/photo.jpg", as "." comes before "/".
    std::sort(below.begin(), below.end(),
              [](const Member &a, const Member &b) { return a.path < b.path; });
    members->append(below);
}

// The chain of calls stops at the first failure, so libError still describes that call. User level
// 0 gives "store" and sends no compression-level; user level 2 gives "lzma2" with level "5".
bool setFormat(archive *a, int compressionLevel, QString *error)
{
    const int level = sevenZipLevel(compressionLevel);
    const QByteArray levelText = QByteArray::number(level);
    const bool ok
        = la().writeSetFormat7zip(a) == ARCHIVE_OK
          && la().writeSetFormatOption(a, "7zip", "compression", level == 0 ? "store" : "lzma2")
                 == ARCHIVE_OK
          && (level == 0
              || la().writeSetFormatOption(a, "7zip", "compression-level", levelText.constData())
                     == ARCHIVE_OK);
    if (!ok)
        *error = libError(a);
    return ok;
}

bool writeMember(archive *a, const QString &userDir, const Member &m, const QByteArray &buffer,
                 qint64 *done, QString *error)
{
    std::unique_ptr<archive_entry, EntryDeleter> entry(la().entryNew());
    la().entrySetPathnameUtf8(entry.get(), m.path.toUtf8().constData());
    la().entrySetFiletype(entry.get(), m.folder ? AE_IFDIR : AE_IFREG);
    la().entrySetPerm(entry.get(), m.folder ? 0700 : 0600);
    la().entrySetMtime(entry.get(), m.modified.toSecsSinceEpoch(), 0);
    QFile in(userDir + m.path);
    if (!m.folder) {
        // O_NOFOLLOW: a file swapped for a link since the listing is not read through it.
        const int fd = ::open(QFile::encodeName(userDir + m.path).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st
        {
        };
        // The type is checked on the open descriptor, not on the path, so the answer belongs to
        // the very file that is read below.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            *error = QStringLiteral("%1: cannot be read").arg(m.path);
            return false;
        }
        // On success the QFile owns fd and closes it; after a failure it is still this function's
        // to close.
        if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *error = QStringLiteral("%1: %2").arg(m.path, in.errorString());
            return false;
        }
        // The header goes out before the data, so the size must be known now. It comes from the
        // open file, which may have changed since the listing.
        la().entrySetSize(entry.get(), st.st_size);
    }
    if (la().writeHeader(a, entry.get()) != ARCHIVE_OK) {
        *error = libError(a);
        return false;
    }
    qint64 written = 0;
    while (!m.folder) {
        const qint64 n = in.read(const_cast<char *>(buffer.constData()), buffer.size());
        if (n < 0) {
            *error = QStringLiteral("%1: %2").arg(m.path, in.errorString());
            return false;
        }
        if (n == 0)
            break;
        if (la().writeData(a, buffer.constData(), size_t(n)) != n) {
            *error = libError(a);
            return false;
        }
        written += n;
        *done += n;
    }
    // Catches a file that shrank while it was read: with 5000 in the header and 4096 bytes read,
    // the member is refused.
    if (!m.folder && written != la().entrySize(entry.get())) {
        *error = QStringLiteral("%1: changed while it was archived").arg(m.path);
        return false;
    }
    return true;
}

// Reads the new archive back whole (every checksum) and compares its members with the list; the
// 7z writer may store them in another order.
bool readsBack(const QString &path, const QList<Member> &members, QString *error)
{
    ArchiveReader reader(path);
    if (!reader.isOpen()) {
        *error = reader.error();
        return false;
    }
    // Folders are entered as -1, a size no file has, so a file that comes back as a folder, or the
    // reverse, does not match.
    QHash<QString, qint64> expected;
    for (const Member &m : members)
        expected.insert(m.path, m.folder ? -1 : m.size);
    while (reader.next()) {
        QString name = reader.path();
        while (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        const auto it = expected.constFind(name);
        const bool folder = reader.isDirectory();
        // skipData comes last, so the data is read through, and its checksum tested, only once
        // name, kind and size agree.
        if (it == expected.cend() || (folder ? *it != -1 : *it != reader.size())
            || !reader.skipData()) {
            *error = reader.error().isEmpty() ? QStringLiteral("%1: not as written").arg(name)
                                              : reader.error();
            return false;
        }
        // With the name taken out, a second member of that name fails the lookup, and whatever is
        // left after the loop was not stored.
        expected.erase(it);
    }
    if (!reader.error().isEmpty() || !expected.isEmpty()) {
        *error = reader.error().isEmpty() ? QStringLiteral("members missing") : reader.error();
        return false;
    }
    return true;
}

// Runs the libarchive side on a descriptor that stays the caller's to close. Progress comes before
// each member with the bytes already done: files of 100 and 50 bytes are announced with 0 and 100,
// and a last call with an empty name carries the total of 150.
bool writeTo(int fd, const QString &userDir, const QList<Member> &members, int compressionLevel,
             qint64 total, const Progress &progress, QString *error)
{
    if (!archiveFunctions(error))
        return false;
    std::unique_ptr<archive, WriterDeleter> a(la().writeNew());
    if (!setFormat(a.get(), compressionLevel, error))
        return false;
    if (la().writeOpenFd(a.get(), fd) != ARCHIVE_OK) {
        *error = libError(a.get());
        return false;
    }
    const QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    for (const Member &m : members) {
        if (progress)
            progress(m.path, done, total);
        if (!writeMember(a.get(), userDir, m, buffer, &done, error))
            return false;
    }
    if (la().writeClose(a.get()) != ARCHIVE_OK) {
        *error = libError(a.get());
        return false;
    }
    if (progress)
        progress(QString(), total, total);
    return true;
}

} // namespace

// The level is clamped before it indexes the table: -1 counts as 0, 3 gives 7, and 8 counts as 4
// and gives 9.
int sevenZipLevel(int compressionLevel)
{
    static const int levels[] = {0, 3, 5, 7, 9};
    return levels[qBound(0, compressionLevel, 4)];
}

QStringList selectedDayFolders(const QString &userDir, const JobInfo &job)
{
    QStringList days;
    const QStringList folders = QDir(userDir).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString &name : folders) {
        const QDate d = parseDayFolderName(name);
        // The name must also be the exact spelling dayFolderName gives for the date; a folder that
        // spells the same day differently is left out.
        if (!d.isValid() || dayFolderName(d) != name)
            continue;
        if (job.entriesToSave == 0 || (job.entriesToSave == 1 && d.year() == job.year))
            days.append(name);
    }
    return days;
}

// The result starts as Failed, so the early returns need only set the error. Written is assigned
// after the rename has succeeded.
WriteResult writeArchive(const JobInfo &job, const QString &userDir, int compressionLevel,
                         const Progress &progress)
{
    WriteResult r;
    r.archivePath = backupArchivePath(job);
    const QString target = withFinalSeparator(job.targetDir);
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        r.status = WriteStatus::Skipped;
        return r;
    }
    const QString refused = refusedTargetDir(target, userDir);
    if (!refused.isEmpty()) {
        r.error = refused;
        return r;
    }
    if (job.entriesToSave != 0 && job.entriesToSave != 1) {
        r.error = QStringLiteral("the job does not say which entries it saves");
        return r;
    }
    QList<Member> members;
    for (const QString &day : selectedDayFolders(userDir, job))
        collectMembers(userDir, day, &members, &r.bytes);

    const QString temp = entryfs::temporaryPathFor(r.archivePath);
    QString error;
    const int fd = entryfs::createNewFile(temp, &error);
    if (fd < 0) {
        r.error = error;
        return r;
    }
    bool ok = writeTo(fd, userDir, members, compressionLevel, r.bytes, progress, &error);
    // The data has to reach the disk before the rename; otherwise a crash could leave an
    // incomplete file under the name of the old archive.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && readsBack(temp, members, &error)
         && entryfs::renameReplacing(temp, r.archivePath, &error);
    if (!ok) {
        QFile::remove(temp);
        // A failed fsync sets no error text, so the general one is used.
        r.error = error.isEmpty() ? QStringLiteral("the archive could not be written") : error;
        return r;
    }
    for (const Member &m : members)
        r.files += m.folder ? 0 : 1;
    r.status = WriteStatus::Written;
    return r;
}

namespace {

// The two halves of an entry as they come out of the archive, still encrypted. Separate flags are
// needed because a member of zero bytes is present though its array is empty.
struct PendingEntry
{
    QByteArray body;
    QByteArray info;
    bool hasBody = false;
    bool hasInfo = false;
};

// An empty list means the entry passed. Without a readable information file there is nothing to
// compare with, so those cases return at once; the later checks add up and can report several
// problems together.
QStringList entryProblems(const QString &day, const PendingEntry &e, const LoggedInUser &user)
{
    if (!e.hasInfo)
        return {QStringLiteral("information file missing")};
    if (!e.hasBody)
        return {QStringLiteral("body missing")};
    // Decryption overwrites its argument, so it works on a copy and e keeps the stored form.
    QByteArray plain = e.info;
    if (!entryfs::decryptInPlace(plain))
        return {QStringLiteral("information file does not decrypt")};
    QString text = CodePage::decode(plain);
    wipe(plain);
    const EntryInfo info = parseEntryInfo(text, day);
    wipe(text);
    QStringList problems;
    if (info.usrname != user.username)
        problems.append(QStringLiteral("owner is %1")
                            .arg(info.usrname.isEmpty() ? QStringLiteral("(none)") : info.usrname));
    else if (info.usrpw != user.userpw)
        problems.append(QStringLiteral("saved with another password"));
    // Both digests are compared with the body as stored, before decryption.
    if (info.sha1 != sha1OfBytes(e.body))
        problems.append(QStringLiteral("SHA-1 digest does not match the body"));
    if (info.md5 != md5OfBytes(e.body))
        problems.append(QStringLiteral("MD5 digest does not match the body"));
    QByteArray body = e.body;
    if (!entryfs::decryptInPlace(body))
        problems.append(QStringLiteral("body does not decrypt"));
    wipe(body);
    return problems;
}

} // namespace

VerifyReport verifyArchive(const QString &archivePath, const LoggedInUser &user)
{
    VerifyReport report;
    ArchiveReader reader(archivePath);
    if (!reader.isOpen()) {
        report.error = reader.error();
        return report;
    }
    report.opened = true;
    // Entries waiting for their other half. A complete pair is checked and removed straight away,
    // so bodies stay in memory only while their information file is outstanding.
    QHash<QString, PendingEntry> pending; // "day/n"
    // QHash has no fixed order, so the waiting keys are also kept here in the order they were
    // first seen.
    QStringList order;
    // take() removes the entry while it is checked. A later member with the same key therefore
    // opens a new waiting entry, which is counted again.
    const auto check = [&](const QString &key) {
        const PendingEntry e = pending.take(key);
        ++report.entries;
        const QString day = key.section(QLatin1Char('/'), 0, 0);
        for (const QString &p : entryProblems(day, e, user))
            report.problems.append(QStringLiteral("%1: %2").arg(key, p));
    };
    while (reader.next()) {
        const MemberName name = classifyMember(reader.path());
        if (!reader.isDirectory())
            ++report.files;
        // Other members, including names that classifyMember refuses, are only read through so
        // that damage shows.
        if (name.kind != MemberKind::EntryFile || !reader.isRegularFile()) {
            if (!reader.skipData()) {
                report.problems.append(QStringLiteral("%1: %2").arg(reader.path(), reader.error()));
                if (reader.failed())
                    break;
            }
            continue;
        }
        QByteArray bytes;
        if (!reader.readAll(&bytes, entryfs::MaxEntryFileBytes)) {
            report.problems.append(QStringLiteral("%1: %2").arg(reader.path(), reader.error()));
            if (reader.failed())
                break;
            continue;
        }
        const QString key = name.day + QLatin1Char('/') + QString::number(name.entry);
        // e refers into pending and check takes the entry out, so e must not be used after that
        // call.
        PendingEntry &e = pending[key];
        if (!order.contains(key))
            order.append(key);
        (name.info ? e.info : e.body) = bytes;
        (name.info ? e.hasInfo : e.hasBody) = true;
        if (e.hasBody && e.hasInfo) {
            check(key);
            order.removeOne(key);
        }
    }
    if (reader.failed())
        report.error = reader.error();
    // What is left has only one half, and entryProblems names the missing one. This also runs
    // after the reader has failed.
    for (const QString &key : order)
        check(key);
    return report;
}

} // namespace lrvzq::backuparchive
