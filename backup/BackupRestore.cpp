/*
 * Unpacks a backup archive into a user's folder while holding that account's write lock. Members
 * are taken in archive order and sorted by kind: folders are created at once, attachments are
 * streamed through a temporary file, and the two files of an entry wait in memory until both have
 * come. finish() has to follow the last member, because it commits the entries of which only one
 * file came and then syncs the file system. The results gather in one shared report, so a refused
 * member does not stop the ones after it; a failed reader does.
 */
#include "backup/ArchiveReader.h"
#include "backup/BackupArchive.h"

#include "entries/AccountWriteLock.h"
#include "entries/DayFolder.h"
#include "entries/EntryFileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace lrvzq::backuparchive {

// By default an attachment may have 4 GiB and the whole restore 64 GiB. The qint64 on the first
// factor makes the whole product 64-bit; in plain int it would overflow.
RestoreLimits::RestoreLimits()
    : maxEntryFileBytes(entryfs::MaxEntryFileBytes)
    , maxAttachmentBytes(qint64(4) * 1024 * 1024 * 1024)
    , maxTotalBytes(qint64(64) * 1024 * 1024 * 1024)
{
}

namespace {

// Collects the two files of one entry, whichever comes first. The flags, not the byte arrays, tell
// what has come, so an empty file still counts as present.
struct PendingEntry
{
    QString day;
    // -1 marks a slot that the hash has just created; entryFile() fills in the day and number
    // then.
    int n = -1;
    QByteArray body;
    QByteArray info;
    bool hasBody = false;
    bool hasInfo = false;
};

// One restore: the user directory, the question, the report.
class Restore
{
public:
    Restore(const QString &userDir, const AskOverwrite &ask, const RestoreLimits &limits,
            RestoreReport &report)
        : m_userDir(userDir)
        , m_ask(ask)
        , m_limits(limits)
        , m_report(report)
    {
    }

    void member(ArchiveReader &reader);
    void finish();

private:
    QString m_userDir;
    // The question, the limits and the report are held by reference and must outlive this object.
    const AskOverwrite &m_ask;
    const RestoreLimits &m_limits;
    RestoreReport &m_report;
    // Bytes accepted so far. Nothing is taken off again when a member is later skipped or fails.
    qint64 m_total = 0;
    QHash<QString, PendingEntry> m_pending;
    // Keys of the waiting entries in order of arrival, since a QHash has no dependable order of
    // its own.
    QStringList m_order;

    void refuse(const QString &name, const QString &reason)
    {
        m_report.refused.append(QStringLiteral("%1: %2").arg(name, reason));
    }
    bool ensureFolders(const QString &relative, QString *error);
    bool replaceAllowed(const QString &day, const QString &target, QString *error);
    void entryFile(ArchiveReader &reader, const MemberName &m);
    void commitEntry(const PendingEntry &e);
    void attachment(ArchiveReader &reader, const MemberName &m);
    bool withinTotal(qint64 size, const QString &name);
};

// Creates every missing folder of relative (0700); an existing part must be a real folder.
bool Restore::ensureFolders(const QString &relative, QString *error)
{
    // Walks down from the user directory, which ends in "/": for "a/b" it tests "a" first, then
    // "a/b". Stopping at the first bad part means that nothing is created below it.
    QString path = m_userDir;
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        path += part;
        const QFileInfo fi(path);
        // This has to come before exists() and isDir(), which follow links: a link to a folder
        // would pass as a folder and lead the restore out of the user directory.
        if (fi.isSymLink()) {
            *error = QStringLiteral("a link is in the way");
            return false;
        }
        if (fi.exists() && !fi.isDir()) {
            *error = QStringLiteral("a file is in the way");
            return false;
        }
        if (!fi.exists() && !entryfs::createPrivateFolder(path, error))
            return false;
        path += QLatin1Char('/');
    }
    return true;
}

// An existing file is replaced only when the user says so; links and folders never.
bool Restore::replaceAllowed(const QString &day, const QString &target, QString *error)
{
    const QFileInfo fi(target);
    if (fi.isSymLink() || (fi.exists() && !fi.isFile())) {
        *error = QStringLiteral("not a regular file in the diary");
        return false;
    }
    if (!fi.exists())
        return true;
    // With no callback the answer is no. A no leaves error empty, and the callers rely on that to
    // tell it from a target that must not be replaced.
    return m_ask && m_ask(parseDayFolderName(day), target);
}

// Books size against the limit for the whole restore. A member that does not fit is refused and
// leaves the total as it was, so a smaller one may still fit: with a limit of 100 and 90 used, 20
// is refused, but 10 is then accepted.
bool Restore::withinTotal(qint64 size, const QString &name)
{
    if (m_total + size > m_limits.maxTotalBytes) {
        refuse(name,
               QStringLiteral("the restore would exceed %1 bytes").arg(m_limits.maxTotalBytes));
        return false;
    }
    m_total += size;
    return true;
}

// The sizes are compared first, so a file of another length is never read. A file that cannot be
// opened counts as different.
bool sameContent(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

// Compares in steps of 1 MiB (1 << 20 bytes), so that large attachments are not held in memory
// whole. Files that cannot be opened count as different.
bool sameFiles(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

// Reads one file of an entry into memory and commits the entry once its partner is there too. The
// size in the archive is tested before any data is read, and readAll() gets the same limit.
void Restore::entryFile(ArchiveReader &reader, const MemberName &m)
{
    if (reader.size() > m_limits.maxEntryFileBytes) {
        refuse(m.path, QStringLiteral("larger than %1 bytes").arg(m_limits.maxEntryFileBytes));
        (void)reader.skipData();
        return;
    }
    QByteArray bytes;
    if (!reader.readAll(&bytes, m_limits.maxEntryFileBytes)) {
        refuse(m.path, reader.error());
        return;
    }
    // A file refused here is not stored, so its partner stays alone in m_pending until finish()
    // commits it.
    if (!withinTotal(bytes.size(), m.path))
        return;
    // Day and number together form the key, so the body and the information file of an entry meet
    // in the same slot.
    const QString key = m.day + QLatin1Char('/') + QString::number(m.entry);
    PendingEntry &e = m_pending[key];
    // The key joins m_order only once. If the same file comes twice before its partner, the later
    // bytes replace the earlier ones.
    if (e.n < 0) {
        e.day = m.day;
        e.n = m.entry;
        m_order.append(key);
    }
    (m.info ? e.info : e.body) = bytes;
    (m.info ? e.hasInfo : e.hasBody) = true;
    // take() removes the slot, so e must not be used after it. The key has to leave m_order as
    // well, or finish() would commit an empty entry for it.
    if (e.hasBody && e.hasInfo) {
        commitEntry(m_pending.take(key));
        m_order.removeOne(key);
    }
}

// Both files of an entry go to temporary files first and are renamed into place together, body
// first and information file last, as the store saves them.
void Restore::commitEntry(const PendingEntry &e)
{
    // Entry 3 gives "diary3" in its day folder, to which ".zqd" and ".info" are added.
    const QString base = m_userDir + e.day + QStringLiteral("/diary") + QString::number(e.n);
    struct Part
    {
        QString target;
        const QByteArray *bytes;
        QString temp;
    };
    QList<Part> parts;
    if (e.hasBody)
        parts.append({base + QLatin1String(".zqd"), &e.body, {}});
    if (e.hasInfo)
        parts.append({base + QLatin1String(".info"), &e.info, {}});
    QString error;
    // The day folder is created here because the archive need not have listed it before its files.
    if (!ensureFolders(e.day, &error)) {
        refuse(e.day, error);
        return;
    }
    // Files that already hold what the archive holds stay as they are, unasked.
    parts.removeIf([](const Part &p) {
        const QFileInfo fi(p.target);
        return !fi.isSymLink() && fi.isFile() && sameContent(p.target, *p.bytes);
    });
    if (parts.isEmpty()) {
        ++m_report.skipped;
        return;
    }
    for (const Part &p : parts) {
        // exists() follows links and is false for one that leads nowhere, so links are tested
        // separately.
        const bool exists = QFileInfo(p.target).isSymLink() || QFileInfo::exists(p.target);
        if (!exists)
            continue;
        if (!replaceAllowed(e.day, p.target, &error)) {
            if (!error.isEmpty())
                refuse(p.target.mid(m_userDir.size()), error);
            m_report.skipped += int(parts.size());
            return;
        }
        break; // one answer for the entry
    }
    bool ok = true;
    // All temporary files are written before the first rename. After a failed write, ok stops the
    // remaining writes and all renames, and the existing files stay untouched.
    for (Part &p : parts) {
        p.temp = entryfs::temporaryPathFor(p.target);
        ok = ok && entryfs::writeFileCached(p.temp, *p.bytes, &error);
    }
    for (const Part &p : parts)
        ok = ok && entryfs::renameReplacingCached(p.temp, p.target, &error);
    // A successful rename has moved its temporary file away, so this finds only the ones left over
    // from a failure.
    for (const Part &p : parts)
        if (!p.temp.isEmpty() && QFileInfo(p.temp).isFile())
            QFile::remove(p.temp);
    if (!ok) {
        m_report.failures.append(error);
        return;
    }
    // Counts files, not entries: a new entry with both files adds 2.
    m_report.restored += int(parts.size());
}

// Streams an attachment to a temporary file and only then compares it with the target and asks,
// because the comparison needs the complete data. Each way out after the file is created either
// renames or removes it.
void Restore::attachment(ArchiveReader &reader, const MemberName &m)
{
    const qsizetype slash = m.path.lastIndexOf(QLatin1Char('/'));
    QString error;
    if (reader.size() > m_limits.maxAttachmentBytes) {
        refuse(m.path, QStringLiteral("larger than %1 bytes").arg(m_limits.maxAttachmentBytes));
        (void)reader.skipData();
        return;
    }
    // withinTotal() reports its own refusal and leaves error empty, so only a folder failure is
    // reported below.
    if (!withinTotal(reader.size(), m.path) || !ensureFolders(m.path.left(slash), &error)) {
        if (!error.isEmpty())
            refuse(m.path, error);
        (void)reader.skipData();
        return;
    }
    const QString target = m_userDir + m.path;
    const QString temp = entryfs::temporaryPathFor(target);
    const int fd = entryfs::createNewFile(temp, &error);
    if (fd < 0) {
        m_report.failures.append(error);
        (void)reader.skipData();
        return;
    }
    qint64 written = 0;
    const bool read = reader.readChunks(
        [fd, &written](const char *data, qint64 n) {
            // write() may take fewer bytes than offered. If it takes 600 of 1000, the next round
            // offers the remaining 400 from offset 600.
            for (qint64 off = 0; off < n;) {
                const ssize_t w = ::write(fd, data + off, size_t(n - off));
                if (w <= 0)
                    return false;
                off += w;
            }
            written += n;
            return true;
        },
        qMin(m_limits.maxAttachmentBytes, qMax<qint64>(reader.size(), 0)));
    ::close(fd);
    const auto drop = [&temp] { QFile::remove(temp); };
    if (!read) {
        drop();
        // An empty reader error means that the archive data was fine and the writing failed.
        refuse(m.path,
               reader.error().isEmpty() ? QStringLiteral("cannot be written") : reader.error());
        return;
    }
    const QFileInfo existing(target);
    if (!existing.isSymLink() && existing.isFile() && sameFiles(target, temp)) {
        drop();
        ++m_report.skipped;
        return;
    }
    if (!replaceAllowed(m.day, target, &error)) {
        drop();
        if (!error.isEmpty())
            refuse(m.path, error);
        ++m_report.skipped;
        return;
    }
    if (!entryfs::renameReplacingCached(temp, target, &error)) {
        drop();
        m_report.failures.append(error);
        return;
    }
    ++m_report.restored;
}

void Restore::member(ArchiveReader &reader)
{
    const QString name = reader.path();
    const bool folder = reader.isDirectory();
    // Tested before the name is classified, since a name does not show that a member is a link or
    // a device.
    if (!folder && !reader.isRegularFile()) {
        refuse(name, QStringLiteral("link or special file"));
        (void)reader.skipData();
        return;
    }
    const MemberName m = classifyMember(name, folder, m_limits.maxDepth);
    QString error;
    switch (m.kind) {
    case MemberKind::Refused:
        refuse(name, m.reason);
        (void)reader.skipData();
        return;
    // Folder members are created in their own right, so empty folders come back too.
    case MemberKind::DayFolder:
    case MemberKind::AttachmentFolder:
        if (!ensureFolders(m.path, &error))
            refuse(name, error);
        return;
    case MemberKind::EntryFile:
        entryFile(reader, m);
        return;
    case MemberKind::AttachmentFile:
        attachment(reader, m);
        return;
    }
}

// Commits the entries of which only one file came, in order of arrival, and then syncs once for
// the whole restore.
void Restore::finish()
{
    for (const QString &key : std::as_const(m_order))
        commitEntry(m_pending.take(key));
    m_order.clear();
    QString error;
    if (!entryfs::syncFileSystem(m_userDir, &error))
        m_report.failures.append(error);
}

} // namespace

// A false opened in the report means that the lock was not obtained or the archive could not be
// opened, with the reason in error. A read error later on ends the loop but keeps what was already
// restored.
RestoreReport restoreArchive(const QString &archivePath, const QString &userDir,
                             const AskOverwrite &ask, const Progress &progress,
                             const RestoreLimits &limits)
{
    RestoreReport report;
    AccountWriteLock lock(userDir);
    if (!lock.acquire(&report.error))
        return report;
    ArchiveReader reader(archivePath);
    if (!reader.isOpen()) {
        report.error = reader.error();
        return report;
    }
    report.opened = true;
    Restore restore(userDir, ask, limits, report);
    while (reader.next()) {
        if (progress)
            progress(reader.path(), reader.position(), reader.archiveSize());
        restore.member(reader);
        if (reader.failed())
            break;
    }
    if (reader.failed())
        report.error = reader.error();
    // Runs after a read error too, so that files already read and waiting are still written.
    restore.finish();
    // The last call has no file name and gives the full size as done, so a progress display
    // reaches its end.
    if (progress)
        progress(QString(), reader.archiveSize(), reader.archiveSize());
    return report;
}

} // namespace lrvzq::backuparchive
