/*
 * Reads a 7z archive member by member and decides which member names belong to a diary. After
 * construction, next() moves to a member; the getters describe that member and one of the read
 * methods takes its data. Both readAll and skipData go through readChunks, so the same damage
 * checks apply to them. Two levels of error exist: fail() ends the whole reading, while trouble
 * within one member sets only the error text and lets next() continue. The getters need a
 * preceding next() that returned true. classifyMember works on the name alone and touches no
 * archive.
 */
#include "backup/ArchiveReader.h"

#include "backup/ArchiveLibrary.h"

#include "entries/DayFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace lrvzq::backuparchive {

namespace {
constexpr size_t kBlock = 1024 * 1024;
}

ArchiveReader::ArchiveReader(const QString &path)
{
    m_archiveSize = QFileInfo(path).size();
    // On failure this fills m_error itself, so only the flag remains to be set. m_archive is then
    // never created, which is why the destructor tests m_api.
    m_api = archiveFunctions(&m_error);
    if (!m_api) {
        m_failed = true;
        return;
    }
    m_archive = m_api->readNew();
    m_api->readSupportFormat7zip(m_archive);
    if (m_api->readOpenFilename(m_archive, QFile::encodeName(path).constData(), kBlock)
        != ARCHIVE_OK)
        fail();
}

ArchiveReader::~ArchiveReader()
{
    if (m_api)
        m_api->readFree(m_archive);
}

void ArchiveReader::fail()
{
    // Once set, the flag makes every later next() return false.
    m_failed = true;
    const char *s = m_api->errorString(m_archive);
    m_error = s ? QString::fromUtf8(s) : QStringLiteral("the archive cannot be read");
}

bool ArchiveReader::next()
{
    if (m_failed)
        return false;
    const int r = m_api->readNextHeader(m_archive, &m_entry);
    if (r == ARCHIVE_EOF)
        return false;
    // A header that comes with a warning is still usable, so the member is kept.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        fail();
        return false;
    }
    return true;
}

QString ArchiveReader::path() const
{
    // The UTF-8 form is null when the stored name cannot be converted; the raw bytes are then read
    // in the local encoding.
    const char *utf8 = m_api->entryPathnameUtf8(m_entry);
    QString name
        = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(m_api->entryPathname(m_entry));
    // With a single separator, a name such as "a\..\b" is split into parts by classifyMember and
    // its ".." is noticed.
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool ArchiveReader::isRegularFile() const
{
    // A hard link names another member instead of carrying its own data, so it does not count as a
    // regular file.
    return m_api->entryFiletype(m_entry) == AE_IFREG && !isHardLink();
}

bool ArchiveReader::isDirectory() const
{
    return m_api->entryFiletype(m_entry) == AE_IFDIR;
}

bool ArchiveReader::isHardLink() const
{
    return m_api->entryHardlink(m_entry) != nullptr;
}

qint64 ArchiveReader::size() const
{
    // An undeclared size reads as 0, so a caller cannot take 0 to mean that the member is empty.
    return m_api->entrySizeIsSet(m_entry) ? m_api->entrySize(m_entry) : 0;
}

qint64 ArchiveReader::modified() const
{
    return m_api->entryMtimeIsSet(m_entry) ? qint64(m_api->entryMtime(m_entry)) : -1;
}

qint64 ArchiveReader::position() const
{
    if (!m_archive)
        return 0;
    // Counts the compressed bytes taken from the file, the same unit as m_archiveSize.
    return m_api->filterBytes(m_archive, -1);
}

bool ArchiveReader::readChunks(const std::function<bool(const char *, qint64)> &sink, qint64 limit)
{
    // Serves both as the offset expected next and as the size so far: after a first block of 1000
    // bytes the next one must start at 1000.
    qint64 total = 0;
    for (;;) {
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        const int r = m_api->readDataBlock(m_archive, &block, &length, &offset);
        if (r == ARCHIVE_EOF)
            return true;
        // A checksum that does not match comes as a warning; the next member may still read.
        if (r == ARCHIVE_WARN) {
            // fail() is not used here, so m_failed stays clear and the reader can go on to the
            // next member.
            const char *s = m_api->errorString(m_archive);
            m_error = s ? QString::fromUtf8(s) : QStringLiteral("damaged data");
            return false;
        }
        if (r != ARCHIVE_OK) {
            fail();
            return false;
        }
        // Sparse members leave gaps; members here are never sparse, so a gap is damage.
        if (offset != total) {
            m_error = QStringLiteral("the member's data is not contiguous");
            return false;
        }
        // The limit is tested before the block is passed on. With a limit of 1500 and two blocks
        // of 1000, the sink gets the first and the second is refused; a total of exactly 1500
        // would pass.
        total += qint64(length);
        if (total > limit) {
            m_error = QStringLiteral("larger than %1 bytes").arg(limit);
            return false;
        }
        // A sink that returns false stops the reading without setting m_error, so the caller must
        // know its own reason.
        if (length > 0 && sink && !sink(static_cast<const char *>(block), qint64(length)))
            return false;
    }
}

bool ArchiveReader::readAll(QByteArray *bytes, qint64 limit)
{
    bytes->clear();
    // The declared size is tested before memory is reserved for it. The same limit goes to
    // readChunks, because the declaration may be absent or too small.
    if (size() > limit) {
        m_error = QStringLiteral("larger than %1 bytes").arg(limit);
        return false;
    }
    bytes->reserve(size());
    return readChunks(
        [bytes](const char *data, qint64 n) {
            bytes->append(data, n);
            return true;
        },
        limit);
}

bool ArchiveReader::skipData()
{
    // Without a sink the data is still read block by block, so damage in a skipped member is
    // reported as false.
    return readChunks({}, std::numeric_limits<qint64>::max());
}

// Sorts a name by its shape: first the checks that hold for any name, then the day folder, then
// what lies inside it. A name that matches no known form is refused with a reason.
MemberName classifyMember(const QString &name, bool folder, int maxDepth)
{
    // Numbers have one to six digits and no leading zero: "diary0.zqd" and "diary12.info" match,
    // "diary01.zqd" does not. They therefore always fit an int.
    static const QRegularExpression entryFile(
        QStringLiteral("^diary(0|[1-9][0-9]{0,5})\\.(zqd|info)$"));
    static const QRegularExpression attachments(QStringLiteral("^diary(0|[1-9][0-9]{0,5})$"));
    static const QRegularExpression video(QStringLiteral("^video(0|[1-9][0-9]{0,5})\\.avi$"));
    MemberName m;
    const auto refuse = [&m](const QString &reason) {
        m.kind = MemberKind::Refused;
        m.reason = reason;
        return m;
    };
    QString path = name;
    if (path.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("absolute name"));
    // Folder names may carry a closing slash, which would otherwise produce an empty last part.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Splitting an empty name gives one empty part, so it is refused here and parts[0] below
        // always exists.
        if (part.isEmpty() || part == QLatin1String("."))
            return refuse(QStringLiteral("empty name part"));
        if (part == QLatin1String(".."))
            return refuse(QStringLiteral("\"..\" in the name"));
        // This also keeps out a trailing line break, which "$" in the patterns above would accept.
        for (const QChar c : part)
            if (c.unicode() < 0x20 || c == QChar(0x7f))
                return refuse(QStringLiteral("control character in the name"));
        if (part.endsWith(QLatin1String(".tmp")))
            return refuse(QStringLiteral("temporary file"));
    }
    if (parts.size() > maxDepth)
        return refuse(QStringLiteral("nested too deep"));
    m.path = path;
    m.day = parts[0];
    const QDate day = parseDayFolderName(m.day);
    // Formatting the parsed date again must give the same text, so only one spelling of a day is
    // accepted.
    if (!day.isValid() || dayFolderName(day) != m.day)
        return refuse(QStringLiteral("not a day folder"));
    if (parts.size() == 1) {
        if (!folder)
            return refuse(QStringLiteral("not a folder"));
        m.kind = MemberKind::DayFolder;
        return m;
    }
    const QString second = parts[1];
    const QRegularExpressionMatch e = entryFile.match(second);
    if (parts.size() == 2 && !folder && e.hasMatch()) {
        m.kind = MemberKind::EntryFile;
        m.entry = e.captured(1).toInt();
        m.info = e.captured(2) == QLatin1String("info");
        return m;
    }
    // A video lies directly in the day folder but counts as an attachment; its number is not
    // stored in m.entry.
    if (parts.size() == 2 && !folder && video.match(second).hasMatch()) {
        m.kind = MemberKind::AttachmentFile;
        return m;
    }
    if (!attachments.match(second).hasMatch())
        return refuse(QStringLiteral("neither an entry file nor an attachment"));
    m.entry = attachments.match(second).captured(1).toInt();
    // Under a day folder, "diary3" must be a folder: a plain file of that name is refused.
    // "diary3/photo.jpg" is an attachment file of entry 3, and a folder below "diary3" is an
    // attachment folder, as far as maxDepth allows.
    m.kind = folder ? MemberKind::AttachmentFolder
                    : (parts.size() == 2 ? MemberKind::Refused : MemberKind::AttachmentFile);
    if (m.kind == MemberKind::Refused)
        m.reason = QStringLiteral("not a folder");
    return m;
}

} // namespace lrvzq::backuparchive
