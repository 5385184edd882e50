#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct archive;
struct archive_entry;

namespace lrvzq::backuparchive {

struct ArchiveFunctions;

// Reads a 7z archive member by member (libarchive). Errors are kept as text; failed() means the
// archive cannot be read any further.
class ArchiveReader
{
public:
    explicit ArchiveReader(const QString &path);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    bool isOpen() const { return m_archive != nullptr && !m_failed; }
    bool failed() const { return m_failed; }
    QString error() const { return m_error; }

    // The next member's header; false at the end or on an error.
    bool next();
    // The member's name as stored ("\" read as "/").
    QString path() const;
    bool isRegularFile() const;
    bool isDirectory() const;
    bool isHardLink() const;
    qint64 size() const; // as the header says
    qint64 modified() const;
    // Archive bytes read so far and the archive's size.
    qint64 position() const;
    qint64 archiveSize() const { return m_archiveSize; }

    // The member's data up to limit bytes; false (error says why) for a longer one or a damaged
    // one.
    bool readAll(QByteArray *bytes, qint64 limit);
    // The data in chunks, to sink (false from sink stops); false past limit or on damage.
    bool readChunks(const std::function<bool(const char *, qint64)> &sink, qint64 limit);
    // Reads the data through (checksums included) without keeping it.
    bool skipData();

private:
    const ArchiveFunctions *m_api = nullptr; // null when libarchive cannot be loaded
    archive *m_archive = nullptr;
    archive_entry *m_entry = nullptr;
    bool m_failed = false;
    QString m_error;
    qint64 m_archiveSize = 0;

    void fail();
};

enum class MemberKind {
    Refused,
    DayFolder,        // "5.12.2013"
    EntryFile,        // "5.12.2013/diary0.zqd", "5.12.2013/diary0.info"
    AttachmentFolder, // "5.12.2013/diary0", and folders below it
    AttachmentFile,   // files below "5.12.2013/diary0/", and "5.12.2013/video0.avi"
};

// What a member's name stands for below the user directory; anything else is refused with a
// reason.
struct MemberName
{
    MemberKind kind = MemberKind::Refused;
    QString path; // cleaned, relative, without a final "/"
    QString day;  // the day folder's name
    int entry = -1;
    bool info = false; // EntryFile: the information file
    QString reason;    // Refused: why
};
MemberName classifyMember(const QString &name, bool folder = false, int maxDepth = 8);

} // namespace lrvzq::backuparchive
