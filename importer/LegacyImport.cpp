/*
 * Imports day archives, zip files with a day text and optional attachments, as new entries of the
 * logged-in user. run takes the day names in order and importDay handles each: it finds the
 * archive, tries passwords on main.lrv until one opens it, checks the attachment names, and only
 * then takes the account lock and writes. Attachments are written before the entry files, and a
 * failure in between removes the folders this import created. A typed password and a cancelled
 * question are remembered across the days of one run. Member data passes through readMember, which
 * enforces the byte limits.
 */
#include "importer/LegacyImport.h"

#include "entries/AccountWriteLock.h"
#include "entries/EntryFileOps.h"
#include "lang/Translate.h"
#include "platform/CodePage.h"
#include "richtext/BodyLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace lrvzq::legacyimport {
namespace {

// Member tables larger than this are not from the predecessor.
constexpr zip_int64_t MaxMembers = 100000;
// Counts typed passwords per day; the remembered one and the account's come before. The 255th
// typed password is still tried, and when it fails the counter reaches 256 and the loop ends.
constexpr int MaxPasswordTries = 255;

// zip_discard closes the archive without writing anything back, which suits one opened read-only.
struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// Names and list lines: UTF-8 when they are valid UTF-8, else the code page.
QString decodeName(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    return utf8.hasError() ? CodePage::decode(bytes) : s;
}

// Only WrongPassword lets importDay go on to another password; the other results end the search.
enum class ReadResult { Ok, WrongPassword, TooLarge, Failed };

using Sink = std::function<bool(const char *data, qint64 size)>;

bool wrongPasswordCode(int code)
{
    // The traditional encryption checks one byte of the password; a wrong one that passes it shows
    // as damaged compressed data or a CRC that does not match.
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD || code == ZIP_ER_CRC
           || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA;
}

// Reads one member through sink, never more than limit bytes; the CRC is checked at its end.
ReadResult readMember(zip_t *zip, zip_uint64_t index, const QByteArray &password, qint64 limit,
                      const Sink &sink, QString *error)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0) {
        *error = QString::fromUtf8(zip_strerror(zip));
        return ReadResult::Failed;
    }
    // Refuses by the declared size before any data is unpacked. That size may be absent or untrue,
    // so the loop below also counts the real bytes.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit))
        return ReadResult::TooLarge;
    // Without encryption no password is handed over, so such a member opens at the first candidate
    // and its errors are not mistaken for a wrong password.
    const bool encrypted
        = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index_encrypted(zip, index, 0, encrypted ? password.constData() : nullptr));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip));
        *error = QString::fromUtf8(zip_strerror(zip));
        // The archive object is used again for the next password, so the error of this attempt
        // must not linger in it.
        zip_error_clear(zip);
        return encrypted && wrongPasswordCode(code) ? ReadResult::WrongPassword
                                                    : ReadResult::Failed;
    }
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file.get()));
            *error = QString::fromUtf8(zip_file_strerror(file.get()));
            return encrypted && wrongPasswordCode(code) ? ReadResult::WrongPassword
                                                        : ReadResult::Failed;
        }
        if (n == 0)
            return ReadResult::Ok;
        // Checked before the sink sees the chunk. With a limit of 100000 and full chunks of 65536
        // bytes, the second one makes 131072 and is refused unwritten.
        total += n;
        if (total > limit)
            return ReadResult::TooLarge;
        if (!sink(buffer, n)) {
            *error = translate("import", "msg_writefailed", "an attachment could not be written");
            return ReadResult::Failed;
        }
    }
}

ReadResult readMemberBytes(zip_t *zip, zip_uint64_t index, const QByteArray &password, qint64 limit,
                           QByteArray *bytes, QString *error)
{
    // A wrong password may have delivered some bytes before it was noticed; they must not precede
    // those of the next attempt.
    bytes->clear();
    return readMember(
        zip, index, password, limit,
        [bytes](const char *data, qint64 size) {
            bytes->append(data, size);
            return true;
        },
        error);
}

struct Member
{
    zip_uint64_t index = 0;
    QString name;
    bool link = false;
};

// Lists the members with names decoded by decodeName, for which the raw bytes are requested
// instead of libzip's own conversion. The archive index is stored because members without a name
// are skipped, so positions in the list can differ from it.
QList<Member> membersOf(zip_t *zip)
{
    QList<Member> members;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            continue;
        Member m;
        m.index = zip_uint64_t(i);
        m.name = decodeName(QByteArray(raw));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Archives made on Unix keep the file mode in the upper 16 bits of the attributes:
        // 0xA1FF0000 shifted gives 0xA1FF, a symbolic link. For other systems link stays false.
        if (zip_file_get_external_attributes(zip, m.index, 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX)
            m.link = S_ISLNK(attributes >> 16);
        members.append(m);
    }
    return members;
}

// Returns the first match, ignoring case, or null. The pointer refers into members, so the list
// must outlive it unchanged.
const Member *findMember(const QList<Member> &members, const char *name)
{
    for (const Member &m : members) {
        if (m.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

// The text and the list are no attachments, even when a pattern such as "*" matches them.
bool isEntryFile(const QString &name)
{
    return name.compare(QLatin1String("main.lrv"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("adds.lrv"), Qt::CaseInsensitive) == 0;
}

// The members that the lines of adds.lrv name (exactly, or as a wildcard pattern), in table order.
QList<Member> listedMembers(const QList<Member> &members, const QByteArray &list)
{
    QList<QRegularExpression> patterns;
    for (const QByteArray &raw : list.split('\n')) {
        // Trimming also removes the carriage return of lines that end in CR LF.
        const QString line = decodeName(raw).trimmed();
        if (line.isEmpty())
            continue;
        const bool wild = line.contains(QLatin1Char('*')) || line.contains(QLatin1Char('?'));
        // Wildcard patterns come out anchored already. A plain name is escaped and anchored here,
        // so "a.txt" does not match "data.txt" and the brackets in "photo[1].jpg" are taken
        // literally.
        patterns.append(QRegularExpression(
            wild ? QRegularExpression::wildcardToRegularExpression(line)
                 : QRegularExpression::anchoredPattern(QRegularExpression::escape(line)),
            QRegularExpression::CaseInsensitiveOption));
    }
    QList<Member> out;
    for (const Member &m : members) {
        if (isEntryFile(m.name))
            continue;
        const bool named = std::any_of(patterns.begin(), patterns.end(),
                                       [&](const auto &p) { return p.match(m.name).hasMatch(); });
        if (named)
            out.append(m);
    }
    return out;
}

// Writes one member as a new file of folder, through a temporary name renamed into place.
bool extractMember(zip_t *zip, const Member &m, const QByteArray &password, const QString &folder,
                   qint64 *budget, QString *error)
{
    // The name is appended as it stands: folder must end with a separator, and the name must have
    // passed isPlainMemberName.
    const QString target = folder + m.name;
    const QString tmp = entryfs::temporaryPathFor(target);
    const int fd = entryfs::createNewFile(tmp, error);
    if (fd < 0)
        return false;
    qint64 written = 0;
    const Sink sink = [fd, &written, budget](const char *data, qint64 size) {
        // MaxAttachmentBytes limits a single member, while budget is what is left for all
        // attachments of the day. It is reduced only after a member has been stored.
        if (written + size > *budget)
            return false;
        // write may take only a part of the data or be interrupted by a signal, so it is repeated
        // until the chunk is written.
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
            written += n;
        }
        return true;
    };
    const ReadResult r = readMember(zip, m.index, password, MaxAttachmentBytes, sink, error);
    // The data is forced to disk before the rename, so that a crash does not leave the final name
    // on an incomplete file.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Receives the message of the clean-up, so the error that caused the failure is kept for the
    // caller.
    QString ignored;
    if (r != ReadResult::Ok || !synced || !entryfs::renameNoReplace(tmp, target, error)) {
        if (r == ReadResult::TooLarge)
            *error = translate("import", "msg_attachmenttoolarge", "the attachment %1 is too large")
                         .arg(m.name);
        else if (r != ReadResult::Failed && error->isEmpty())
            *error = translate("import", "msg_writefailed", "an attachment could not be written");
        (void)entryfs::removeFile(tmp, &ignored);
        return false;
    }
    *budget -= written;
    return true;
}

} // namespace

// An empty path is refused explicitly, because QDir would take it for the current directory.
bool isDataFolder(const QString &dir)
{
    const QDir d(dir);
    return !dir.isEmpty()
           && (QFileInfo(d.filePath(QStringLiteral("settings.ini"))).isFile()
               || !d.entryList({QStringLiteral("*.lrv")}, QDir::Files).isEmpty());
}

// A zip file counts only when its name is a date, as other archives may lie in the folder. Names
// of .lrv files are all kept; importDay reports those that are no date as skipped. Where both
// kinds exist for a day the name appears once, and archivePath then prefers the .lrv file.
QStringList listDays(const QString &dir)
{
    const QDir d(dir);
    const QFileInfoList files = d.entryInfoList(QDir::Files, QDir::Unsorted);
    QStringList lrv, zip;
    for (const QFileInfo &fi : files) {
        // The complete base name is needed because day names contain dots: "5.12.2013.lrv" gives
        // "5.12.2013", where baseName would give "5".
        const QString suffix = fi.suffix().toLower();
        if (suffix == QLatin1String("lrv"))
            lrv.append(fi.completeBaseName());
        else if (suffix == QLatin1String("zip") && parseDayName(fi.completeBaseName()).isValid())
            zip.append(fi.completeBaseName());
    }
    for (const QString &name : std::as_const(zip)) {
        if (!lrv.contains(name, Qt::CaseInsensitive))
            lrv.append(name);
    }
    // By day, the names that are no date after them.
    std::stable_sort(lrv.begin(), lrv.end(), [](const QString &a, const QString &b) {
        // Compared as dates, "5.12.2013" comes before "10.12.2013"; as text it would come after.
        const QDate da = parseDayName(a), db = parseDayName(b);
        if (da.isValid() != db.isValid())
            return da.isValid();
        return da.isValid() ? da < db : a < b;
    });
    return lrv;
}

// Returns an invalid date both for another form and for a day that does not exist: "31.2.2013"
// fits the pattern but QDate rejects it.
QDate parseDayName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString archivePath(const QString &dir, const QString &name)
{
    const QDir d(dir);
    for (const char *suffix : {".lrv", ".LRV", ".zip", ".ZIP"}) {
        const QString path = d.filePath(name + QLatin1String(suffix));
        if (QFileInfo(path).isFile())
            return path;
    }
    // Name filters ignore case by default, so this finds mixed spellings such as ".Lrv". The name
    // acts as a wildcard pattern here; the day names importDay passes hold only digits and dots.
    const QStringList any
        = d.entryList({name + QStringLiteral(".lrv"), name + QStringLiteral(".zip")}, QDir::Files);
    return any.isEmpty() ? QString() : d.filePath(any.first());
}

// Accepts only names that stay a single file when appended to the attachment folder. The backslash
// is refused too, although it is no separator on Unix.
bool isPlainMemberName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

int Summary::count(DayStatus status) const
{
    return int(std::count_if(days.begin(), days.end(),
                             [status](const DayOutcome &d) { return d.status == status; }));
}

LegacyImporter::LegacyImporter(const EntryStore &store, const QString &dataDir)
    : m_store(store)
    , m_dir(dataDir)
{
}

// The record carries the account's own name, password, question and answer, even if the archive
// was opened with a different password.
EntryInfo LegacyImporter::importedInfo(const LoggedInUser &user)
{
    EntryInfo info;
    info.filever_int = 2;
    info.filever = QStringLiteral("1.2");
    info.addindex = -1;
    info.usrname = user.username;
    info.usrpw = user.userpw;
    info.answer = user.answer;
    info.quest = user.quest;
    info.comment = QLatin1String(ImportComment);
    return info;
}

Summary LegacyImporter::run(const QStringList &days, const Progress &progress)
{
    Summary summary;
    // A password or a cancel from an earlier run must not affect this one. Within the run both
    // carry over from day to day.
    m_changedPw.clear();
    m_declined = false;
    for (int i = 0; i < days.size(); ++i) {
        if (progress)
            progress(i + 1, int(days.size()), days[i]);
        summary.days.append(importDay(days[i]));
    }
    return summary;
}

// Returns that set only the reason leave the status at its default; Imported is set at the very
// end. Nothing is written before the lock is taken, so the earlier returns need no clean-up.
DayOutcome LegacyImporter::importDay(const QString &name)
{
    DayOutcome out;
    out.name = name;
    out.date = parseDayName(name);
    if (!out.date.isValid()) {
        out.status = DayStatus::Skipped;
        out.reason = translate("import", "msg_notadate", "the name is not a date (day.month.year)");
        return out;
    }
    const QString path = archivePath(m_dir, name);
    int zipError = 0;
    // An empty path is not passed to zip_open; the null archive then fails the same test as a file
    // that cannot be opened.
    Archive zip(path.isEmpty()
                    ? nullptr
                    : zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
    if (!zip || zip_get_num_entries(zip.get(), 0) > MaxMembers) {
        out.reason = translate("import", "msg_notarchive",
                               "the file is missing or not a readable archive");
        return out;
    }
    const QList<Member> members = membersOf(zip.get());
    const Member *main = findMember(members, "main.lrv");
    if (!main) {
        out.reason = translate("import", "msg_nomain", "the archive holds no day text (main.lrv)");
        return out;
    }

    // The text of the day, with the passwords in turn; the CRC confirms the one that opens it.
    QByteArray body;
    QByteArray password;
    QString error;
    // The password typed for an earlier day goes first, then the account's own.
    QList<SecretString> candidates;
    if (!m_changedPw.isEmpty())
        candidates.append(m_changedPw);
    candidates.append(m_store.user().userpw);
    ReadResult r = ReadResult::WrongPassword;
    int tries = 0;
    for (;;) {
        for (const SecretString &pw : std::as_const(candidates)) {
            password = CodePage::encode(pw);
            r = readMemberBytes(zip.get(), main->index, password, RichText::MaxBodyBytes, &body,
                                &error);
            // Success, damage and excess size all stop the search. After success, password holds
            // the one that worked and also serves for the list and the attachments.
            if (r != ReadResult::WrongPassword)
                break;
        }
        // The next round tries only the newly typed password.
        candidates.clear();
        if (r != ReadResult::WrongPassword || m_declined || !m_asker || ++tries > MaxPasswordTries)
            break;
        std::optional<SecretString> typed = m_asker(name);
        if (!typed) {
            // Later days still try the known passwords but no longer ask.
            m_declined = true;
            break;
        }
        // Also remembered for the following days, where it is the first candidate.
        m_changedPw = *typed;
        candidates.append(m_changedPw);
    }
    switch (r) {
    case ReadResult::Ok:
        break;
    case ReadResult::WrongPassword:
        out.reason
            = translate("import", "msg_wrongpassword", "no password given opens the archive");
        return out;
    case ReadResult::TooLarge:
        out.reason = translate("import", "msg_texttoolarge", "the day text is too large");
        return out;
    case ReadResult::Failed:
        out.reason = translate("import", "msg_damaged", "the archive is damaged: %1").arg(error);
        return out;
    }

    QList<Member> attachments;
    // An archive without adds.lrv is imported as text alone.
    if (const Member *adds = findMember(members, "adds.lrv")) {
        QByteArray list;
        if (readMemberBytes(zip.get(), adds->index, password, MaxListBytes, &list, &error)
            != ReadResult::Ok) {
            out.reason = translate("import", "msg_nolist",
                                   "the attachment list (adds.lrv) cannot be read");
            return out;
        }
        attachments = listedMembers(members, list);
    }
    // One refused name rejects the whole day; all of them are gathered first so that the message
    // can list them.
    QStringList refused;
    for (const Member &m : std::as_const(attachments)) {
        if (m.link || !isPlainMemberName(m.name))
            refused.append(m.name);
    }
    if (!refused.isEmpty() || attachments.size() > MaxAttachments) {
        out.reason
            = translate("import", "msg_badmembers", "the archive names files outside the entry: %1")
                  .arg(refused.join(QLatin1String(", ")));
        return out;
    }

    // Taken before the entries are counted, so that the number chosen below still fits when the
    // files are stored. It is held until the function returns, the undo included.
    AccountWriteLock lock(m_store.user().userdir);
    if (!lock.acquire(&out.reason))
        return out;
    const int before = m_store.countEntriesOfDay(out.date);
    for (int n = 0; n < before; ++n) {
        // Only the body bytes are compared, which lets the same folder be imported again without
        // doubling entries. An entry that cannot be read without a prompt counts as different.
        const EntryReadResult existing = m_store.readEntry(out.date, n);
        if (existing.ok() && existing.body == body) {
            out.status = DayStatus::Skipped;
            out.entry = n;
            out.reason = translate("import", "msg_present", "the day already holds this entry");
            return out;
        }
    }
    // Entries are numbered from 0, so the count is the next number: a day with entries 0 and 1
    // gets entry 2.
    const int n = before;
    const QString userdir = m_store.user().userdir;
    const QString dayDir = m_store.dayFolderPath(out.date);
    const QString attDir = m_store.attachmentFolderPath(out.date, n);
    // Noted before anything is created, so that undo removes only folders that did not exist
    // before.
    const bool newDay = !QFileInfo::exists(dayDir);
    const bool newFolder = !QFileInfo::exists(attDir);
    QString ignored;
    // Returns out so that a failing step can end with one statement; the reason set by that step
    // stays, as removal messages go to ignored.
    auto undo = [&] {
        if (newFolder)
            (void)entryfs::removeTree(attDir, &ignored);
        if (newDay)
            (void)entryfs::removeFolder(dayDir, &ignored);
        return out;
    };
    if (!entryfs::staysInside(dayDir, userdir, &out.reason)
        || !entryfs::createPrivateFolder(dayDir, &out.reason))
        return undo();
    if (!attachments.isEmpty()) {
        if (!entryfs::isNoLink(attDir, &out.reason)
            || !entryfs::createPrivateFolder(attDir, &out.reason))
            return undo();
        qint64 budget = MaxDayBytes;
        for (const Member &m : std::as_const(attachments)) {
            if (!extractMember(zip.get(), m, password, attDir, &budget, &out.reason))
                return undo();
            ++out.attachments;
        }
    }
    // The entry files come last, so the entry is stored only once its attachments are complete.
    if (!m_store.storeEntryFiles(n, out.date, body, importedInfo(m_store.user()), &out.reason)) {
        out.attachments = 0;
        return undo();
    }
    out.status = DayStatus::Imported;
    out.entry = n;
    return out;
}

} // namespace lrvzq::legacyimport
