/*
 * Turns XML diary exports into stored entries, one file at a time. A file is read up to a size
 * limit, parsed into dates, titles and texts, and its texts are converted to body bytes, all
 * before the account's write lock is taken. Under the lock each entry is compared with what its
 * day held before this file and otherwise stored under the day's next free number. The numbers
 * written are remembered so that a failing store can undo them. Errors travel as translated
 * strings in the results, and a failed file does not stop the ones after it.
 */
#include "importer_ext/DtbImport.h"

#include "entries/AccountWriteLock.h"
#include "entries/EntryBody.h"
#include "lang/Translate.h"
#include "platform/CodePage.h"
#include "richtext/BodyLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>

namespace lrvzq::dtbimport {
namespace {

// Leaves ok false and the list empty, so entries parsed before the error do not reach the caller.
ParseResult refused(const QString &error)
{
    ParseResult r;
    r.error = error;
    return r;
}

// Reads one entry element (the reader stands on its start); false with error on a bad entry.
bool readEntry(QXmlStreamReader &xml, int number, ExportEntry *entry, QString *error)
{
    QString dateText;
    bool haveDate = false;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Nested elements are flattened to their text instead of raising an error. The reader ends
        // on the child's end tag, so the loop goes on with the next sibling.
        const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        // A malformed document returns false with error unset; parseExport then reports the
        // reader's own error with its line.
        if (xml.hasError())
            return false;
        // Names match in any case, other children are read and dropped, and of a repeated child
        // the last one wins.
        if (name.compare(QLatin1String("DateTime"), Qt::CaseInsensitive) == 0) {
            dateText = value.trimmed();
            haveDate = true;
        } else if (name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0) {
            entry->title = value;
        } else if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
            entry->text = value;
        }
    }
    if (xml.hasError())
        return false;
    const QDateTime when = parseExportDateTime(dateText);
    if (!haveDate || !when.isValid()) {
        *error = translate("import", "msg_baddate", "entry %1 has no valid date and time (\"%2\")")
                     .arg(number)
                     .arg(dateText.left(60));
        return false;
    }
    entry->date = when.date();
    // Counted in UTF-16 units: 4096 pass, 4097 fail. Unlike the date, the title is not trimmed.
    if (entry->title.size() > MaxTitleChars) {
        *error
            = translate("import", "msg_longtitle", "the title of entry %1 is too long").arg(number);
        return false;
    }
    if (entry->text.size() > RichText::MaxBodyBytes) {
        *error
            = translate("import", "msg_longtext", "the text of entry %1 is too large").arg(number);
        return false;
    }
    return true;
}

// The entries of this run's target day that existed before the file: their titles and bodies.
struct DayContent
{
    int before = 0;
    QList<QPair<QString, QByteArray>> entries;
};

// Entries that cannot be read are left out, so the list may be shorter than before and such an
// entry does not count as a duplicate. A record without title and times gets an empty title and so
// matches an untitled import with the same body.
DayContent readDay(const EntryStore &store, const QDate &date)
{
    DayContent day;
    day.before = store.countEntriesOfDay(date);
    for (int n = 0; n < day.before; ++n) {
        const EntryReadResult r = store.readEntry(date, n);
        if (r.ok())
            day.entries.append({r.info.hasTitleAndTimes() ? r.info.title : QString(), r.body});
    }
    return day;
}

// Expects the pairs in the order they were stored. If a day received numbers 3 and 4, number 4 is
// deleted first.
void rollBack(const EntryStore &store, const QList<QPair<QDate, int>> &written)
{
    // Newest first: each is the last of its day, so nothing is renumbered.
    for (auto it = written.crbegin(); it != written.crend(); ++it)
        (void)store.deleteEntry(it->second, it->first);
}

} // namespace

QStringList listExportFiles(const QString &dir)
{
    // Without QDir::CaseSensitive the filter also takes "A.XML", which importExportFiles accepts
    // as well.
    QStringList names = QDir(dir).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden,
                                            QDir::Unsorted);
    const auto config = std::find_if(names.begin(), names.end(), [](const QString &n) {
        return n.compare(QLatin1String("config.xml"), Qt::CaseInsensitive) == 0;
    });
    if (config != names.end())
        names.erase(config);
    return names;
}

QDateTime parseExportDateTime(const QString &text)
{
    // Groups 1 to 6 are the date and time fields, 7 is the fraction, which is dropped, and 8 is
    // the zone, empty when absent.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The form checks digits only: 2013-02-30 gets this far and is stopped by QDate, 25:00:00 by
    // QTime.
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return {};
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time); // local already
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt(), minutes = zone.mid(4, 2).toInt();
        if (hours > 14 || minutes > 59)
            return {};
        // Seconds east of UTC: "-03:30" gives (3 * 60 + 30) * 60 * -1 = -12600.
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The conversion can change the day: 23:30 UTC on 12 May is 01:30 on 13 May where local time
    // is two hours ahead, and the entry is filed under the 13th.
    return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}

// The first start element is taken as the root, whatever its name. Each later one met here is a
// direct child, because readEntry consumes a child up to its end tag.
ParseResult parseExport(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    ParseResult result;
    int number = 0;
    bool inRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return refused(translate("import", "msg_dtd",
                                     "the file declares a document type, which is not read"));
        case QXmlStreamReader::EntityReference:
            return refused(translate("import", "msg_entity", "the file uses an undeclared entity"));
        case QXmlStreamReader::StartElement:
            if (!inRoot) {
                inRoot = true;
                break;
            }
            {
                ExportEntry entry;
                QString error;
                if (!readEntry(xml, ++number, &entry, &error)) {
                    // After a reader error atEnd() is true, so the loop ends and the check below
                    // it builds the message.
                    if (!xml.hasError())
                        return refused(error);
                    break;
                }
                result.entries.append(entry);
            }
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return refused(translate("import", "msg_notxml",
                                 "the file is not a readable XML document (line %1: %2)")
                           .arg(xml.lineNumber())
                           .arg(xml.errorString()));
    if (!inRoot)
        return refused(translate("import", "msg_noroot", "the file holds no entries"));
    // A root without children gets here with an empty list; such a file counts as imported with 0
    // entries.
    result.ok = true;
    return result;
}

ParseResult readExportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(translate("import", "msg_cannotread", "cannot read the file: %1")
                           .arg(file.errorString()));
    QByteArray bytes;
    // A file over the limit is refused rather than cut, so the parser only sees complete content.
    switch (RichText::readAtMost(file, MaxExportFileBytes, &bytes)) {
    case RichText::BoundedRead::Ok:
        return parseExport(bytes);
    case RichText::BoundedRead::TooLarge:
        return refused(translate("import", "msg_toolarge", "the file is larger than %1 MB")
                           .arg(MaxExportFileBytes / (1024 * 1024)));
    case RichText::BoundedRead::Failed:
        break;
    }
    return refused(
        translate("import", "msg_cannotread", "cannot read the file: %1").arg(file.errorString()));
}

QByteArray bodyFromText(const QString &body, QString *error)
{
    // CR LF comes first in the pattern so that the pair counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QString lines;
    // Splitting an empty text would give one empty line and so a stray CR LF. Otherwise "a\nb"
    // becomes two ended lines, and "a\n" becomes "a" and an empty line.
    if (!body.isEmpty()) {
        for (const QString &line : body.split(lineBreak))
            lines += line + QLatin1String("\r\n");
    }
    bool lossless = true;
    const QByteArray bytes = CodePage::encode(lines, &lossless);
    if (lossless)
        return bytes;
    // RTF source must not go through setPlainText below, which would turn its control words into
    // visible text.
    if (body.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        *error = translate("import", "msg_rtfcodepage",
                           "a formatted text holds characters the code page %1 cannot store")
                     .arg(CodePage::current());
        return {};
    }
    QTextDocument doc;
    doc.setPlainText(body);
    return entrybody::fromDocument(doc);
}

EntryInfo importedInfo(const LoggedInUser &user, const QString &title)
{
    EntryInfo info;
    info.filever_int = 3;
    info.filever = QStringLiteral("1.3");
    info.addindex = -1;
    info.usrname = user.username;
    info.usrpw = user.userpw;
    info.answer = user.answer;
    info.quest = user.quest;
    info.comment = QLatin1String(ImportComment);
    info.title = title;
    return info;
}

FileOutcome importExportFile(const EntryStore &store, const QString &path)
{
    FileOutcome out;
    out.name = QFileInfo(path).fileName();
    ParseResult parsed = readExportFile(path);
    if (!parsed.ok) {
        out.error = parsed.error;
        return out;
    }
    // Every body first: a text that cannot be stored fails the file before anything is written.
    QList<QByteArray> bodies;
    // From here on bodies[i] belongs to parsed.entries[i].
    for (int i = 0; i < parsed.entries.size(); ++i) {
        QString error;
        bodies.append(bodyFromText(parsed.entries[i].text, &error));
        if (!error.isEmpty()) {
            out.error = translate("import", "msg_entry", "entry %1: %2").arg(i + 1).arg(error);
            return out;
        }
        // Dropped once its body exists, so that a large file is not held in both forms.
        parsed.entries[i].text.clear();
    }

    AccountWriteLock lock(store.user().userdir);
    if (!lock.acquire(&out.error))
        return out;
    QHash<QDate, DayContent> days;
    QList<QPair<QDate, int>> written;
    for (int i = 0; i < parsed.entries.size(); ++i) {
        const ExportEntry &e = parsed.entries[i];
        // Read once per day, before this file writes to it. Two equal entries within one file are
        // therefore both stored, while a second import of the file finds them as duplicates.
        if (!days.contains(e.date))
            days.insert(e.date, readDay(store, e.date));
        const DayContent &day = days[e.date];
        if (day.entries.contains(qMakePair(e.title, bodies[i]))) {
            ++out.duplicates;
            continue;
        }
        // Counted afresh, since earlier entries of this file raise the number: on a day that held
        // 2 entries the first new one gets number 2, the next 3.
        const int n = store.countEntriesOfDay(e.date);
        QString error;
        if (!store.storeEntryFiles(n, e.date, bodies[i], importedInfo(store.user(), e.title),
                                   &error)) {
            rollBack(store, written);
            out.error = translate("import", "msg_entry", "entry %1: %2").arg(i + 1).arg(error);
            // Summary adds up failed files too, so a failed one must report no duplicates; written
            // is still 0 here.
            out.duplicates = 0;
            return out;
        }
        written.append({e.date, n});
    }
    out.written = int(written.size());
    out.ok = true;
    return out;
}

Summary importExportFiles(const EntryStore &store, const QString &dir, const QStringList &names,
                          const Progress &progress)
{
    Summary summary;
    QString folder = dir;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    for (int i = 0; i < names.size(); ++i) {
        // Called before the suffix test, so passed-over names count in the position too, though
        // they leave no outcome in the summary.
        if (progress)
            progress(i + 1, int(names.size()), names[i]);
        if (QFileInfo(names[i]).suffix().toLower() != QLatin1String("xml"))
            continue;
        summary.files.append(importExportFile(store, folder + names[i]));
    }
    return summary;
}

int Summary::filesImported() const
{
    return int(
        std::count_if(files.begin(), files.end(), [](const FileOutcome &f) { return f.ok; }));
}

int Summary::filesFailed() const
{
    return int(files.size()) - filesImported();
}

int Summary::entriesWritten() const
{
    int sum = 0;
    for (const FileOutcome &f : files)
        sum += f.written;
    return sum;
}

int Summary::duplicates() const
{
    int sum = 0;
    for (const FileOutcome &f : files)
        sum += f.duplicates;
    return sum;
}

} // namespace lrvzq::dtbimport
