/*
 * Reads and writes INI files as lists of text lines. Nothing is cached: a read loads the file and
 * searches it, a write loads it, changes the lines concerned and saves the whole list, so
 * comments, blank lines and unknown entries survive. Section and key names are compared without
 * regard to case, and the first match counts. The DateText functions at the end turn dates into
 * text in the user's locale and read several other forms back.
 */
#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace lrvzq {

namespace {

// Text after the bracket is ignored: "[ Main ] x" gives "Main". An empty result can mean either no
// section line or "[]", so callers that need the difference ask isSectionLine.
QString sectionNameOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return QString();
}

bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.indexOf(QLatin1Char(']')) > 0;
}

bool isCommentOrBlank(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Splits "key=value"; returns false for lines without "=".
bool splitKeyValue(const QString &line, QString *key, QString *value)
{
    if (isCommentOrBlank(line) || isSectionLine(line))
        return false;
    // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    QString v = line.mid(eq + 1).trimmed();
    // Values written with surrounding quotes keep their inner spaces, as the profile functions do.
    if (v.size() >= 2
        && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

// Index range [begin, end) of the body lines of a section; begin = -1 when missing.
void findSection(const QStringList &lines, const QString &section, qsizetype *begin, qsizetype *end)
{
    *begin = -1;
    *end = -1;
    // For the lines "[A]", "x=1", "[B]" section A gets begin 1 and end 2. The next header ends the
    // range whatever its name, so a second section of the same name further down is not searched.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isSectionLine(lines[i]))
            continue;
        if (*begin >= 0) {
            *end = i;
            return;
        }
        if (sectionNameOf(lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            *begin = i + 1;
    }
    if (*begin >= 0)
        *end = lines.size();
}

// Of duplicate keys the first one is found, by reading and writing alike.
qsizetype findKey(const QStringList &lines, qsizetype begin, qsizetype end, const QString &key)
{
    QString k, v;
    for (qsizetype i = begin; i < end; ++i) {
        if (splitKeyValue(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Values never span lines: a line break in a value would start a new key.
QString flattenValue(const QString &value)
{
    // The pair goes first, or a Windows line break would turn into two spaces.
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// Reading trims a value and drops one pair of surrounding quotes; a value that would lose either
// is written inside double quotes, so it reads back as written (a password " abc" must stay one).
QString protectedValue(const QString &value)
{
    // Tries out how the value would be read. " abc" would come back as "abc" and so gets quotes; a
    // value that already has a pair of quotes gets a second one, of which reading removes the
    // outer. A value that survives is written plain.
    const QString v = flattenValue(value);
    QString k, read;
    if (!splitKeyValue(QLatin1String("k=") + v, &k, &read) || read == v)
        return v;
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

IniFile::IniFile(const QString &path, IniEncoding encoding)
    : m_path(path)
    , m_encoding(encoding)
{
}

// Takes decimal numbers and hexadecimal ones with "0x" or "$" in front: "0x1F" and "$1F" both give
// 31. On failure out keeps its old value.
bool IniFile::parseInteger(const QString &text, qint64 *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

bool IniFile::parseInteger(const QString &text, int *out)
{
    qint64 v = 0;
    // A number beyond int is refused rather than cut off: 3000000000 is a failure here although
    // the 64-bit overload accepts it.
    if (!parseInteger(text, &v) || v < INT_MIN || v > INT_MAX)
        return false;
    *out = int(v);
    return true;
}

QStringList IniFile::splitLines(const QString &text)
{
    QString t = text;
    // A byte order mark left in place would hide a section header on the first line.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // The break at the end of the last line yields one empty piece; kept, it would add a blank
    // line with every save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Ends each line with CR LF, whatever line ends the file had before.
QString IniFile::join(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

// The found flag tells a missing key from one with an empty value; both return an empty string.
QString IniFile::lookup(const QStringList &lines, const QString &section, const QString &key,
                        bool *found)
{
    if (found)
        *found = false;
    if (section.isEmpty() || key.isEmpty())
        return QString();
    qsizetype begin, end;
    findSection(lines, section, &begin, &end);
    if (begin < 0)
        return QString();
    const qsizetype i = findKey(lines, begin, end, key);
    if (i < 0)
        return QString();
    QString k, v;
    splitKeyValue(lines[i], &k, &v);
    if (found)
        *found = true;
    return v;
}

// Works on the list alone; the caller saves it. A missing section is appended at the end of the
// file. An existing line is replaced as a whole, so the key takes the caller's spelling.
void IniFile::setValue(QStringList &lines, const QString &section, const QString &key,
                       const QString &value)
{
    const QString line = key + QLatin1Char('=') + protectedValue(value);
    qsizetype begin, end;
    findSection(lines, section, &begin, &end);
    if (begin < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(line);
        return;
    }
    const qsizetype i = findKey(lines, begin, end, key);
    if (i >= 0) {
        lines[i] = line;
        return;
    }
    // After the last non-blank line of the section, so blank separators stay between sections.
    qsizetype insertAt = end;
    // With "[A]", "x=1", "", "[B]" the section ends at 3 and the new line goes in at 2, right
    // below "x=1".
    while (insertAt > begin && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, line);
}

// A file that does not exist counts as readable and empty, which lets the first write create it.
QStringList IniFile::loadLines(bool *readable) const
{
    QFile f(m_path);
    if (readable)
        *readable = true;
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be read must not be replaced by a write.
        if (readable)
            *readable = !QFileInfo::exists(m_path);
        return {};
    }
    const QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark in the file overrides the encoding chosen in the constructor.
    if (m_encoding == IniEncoding::Utf8 || bytes.startsWith("\xEF\xBB\xBF"))
        return splitLines(QString::fromUtf8(bytes));
    return splitLines(CodePage::decode(bytes));
}

// Every function that changes the file starts here and gives up on false. Going on with the empty
// list would replace the unreadable file with just the new entry.
bool IniFile::loadLinesForWrite(QStringList *lines, QString *error) const
{
    bool readable = true;
    *lines = loadLines(&readable);
    if (!readable && error)
        *error = QStringLiteral("%1 cannot be read").arg(m_path);
    return readable;
}

bool IniFile::saveLines(const QStringList &lines, QString *error)
{
    // Asked before the commit, after which the file exists in any case.
    const bool existed = QFileInfo::exists(m_path);
    const QString text = join(lines);
    const QByteArray bytes
        = m_encoding == IniEncoding::Utf8 ? text.toUtf8() : CodePage::encode(text);
    // QSaveFile collects the text in a temporary file and renames it at commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The mode applies to a newly created file, and 0 leaves the permissions alone. It is set
    // before any content is written, so with 0600 the text does not lie open to others in between.
    if (!existed && m_newFileMode != 0)
        f.setPermissions(QFileDevice::Permissions(
            ((m_newFileMode & 0400) ? QFileDevice::ReadOwner | QFileDevice::ReadUser : 0)
            | ((m_newFileMode & 0200) ? QFileDevice::WriteOwner | QFileDevice::WriteUser : 0)
            | ((m_newFileMode & 0040) ? QFileDevice::ReadGroup : 0)
            | ((m_newFileMode & 0020) ? QFileDevice::WriteGroup : 0)
            | ((m_newFileMode & 0004) ? QFileDevice::ReadOther : 0)
            | ((m_newFileMode & 0002) ? QFileDevice::WriteOther : 0)));
    // The commit is reached only after a complete write, so half a file cannot take the place of
    // the old one.
    return writeAll(f, bytes, error) && commitSaveFile(f, error);
}

// The default stands in for a missing key, not for an empty value.
QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    bool found = false;
    const QString v = lookup(loadLines(), section, key, &found);
    return found ? v : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    // Text that is empty, no number or out of range gives the default.
    return parseInteger(readString(section, key), &v) ? v : def;
}

qint64 IniFile::readInt64(const QString &section, const QString &key, qint64 def) const
{
    qint64 v = 0;
    return parseInteger(readString(section, key), &v) ? v : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QString t = readString(section, key).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    qint64 v = 0;
    if (!parseInteger(readString(section, key), &v))
        return def;
    // Any number other than 0 is true. Words such as "true" are no numbers and give the default.
    return v != 0;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    bool ok = false;
    const QDate d = DateText::parseDate(readString(section, key), &ok);
    return ok ? d : def;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key,
                                const QDateTime &def) const
{
    bool ok = false;
    const QDateTime d = DateText::parseDateTime(readString(section, key), &ok);
    return ok ? d : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value,
                          QString *error)
{
    return writeStrings(section, {{key, value}}, error);
}

// Loads and saves once for all pairs, so either all of them reach the file or none does. Pairs
// with an empty key are skipped without an error.
bool IniFile::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values,
                           QString *error)
{
    if (section.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty section name");
        return false;
    }
    QStringList lines;
    if (!loadLinesForWrite(&lines, error))
        return false;
    for (const auto &kv : values) {
        if (kv.first.isEmpty())
            continue;
        setValue(lines, section, kv.first, kv.second);
    }
    return saveLines(lines, error);
}

bool IniFile::writeInteger(const QString &section, const QString &key, qint64 value, QString *error)
{
    return writeString(section, key, QString::number(value), error);
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value, QString *error)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), error);
}

bool IniFile::writeDate(const QString &section, const QString &key, const QDate &value,
                        QString *error)
{
    return writeString(section, key, DateText::shortDate(value), error);
}

bool IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value,
                            QString *error)
{
    return writeString(section, key, DateText::dateTime(value), error);
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value, QString *error)
{
    // 15 significant digits keep 0.1 as "0.1"; with 17 it would read 0.10000000000000001. The text
    // always has a point, whatever the locale.
    return writeString(section, key, QString::number(value, 'g', 15), error);
}

bool IniFile::sectionExists(const QString &section) const
{
    qsizetype begin, end;
    findSection(loadLines(), section, &begin, &end);
    // A header without any lines below it counts as existing.
    return begin >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    bool found = false;
    lookup(loadLines(), section, key, &found);
    return found;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    for (const auto &kv : readSectionValues(section))
        keys.append(kv.first);
    return keys;
}

// Names come in file order, and a section that occurs twice is listed twice.
QStringList IniFile::readSections() const
{
    QStringList names;
    for (const QString &line : loadLines()) {
        if (isSectionLine(line))
            names.append(sectionNameOf(line));
    }
    return names;
}

QList<QPair<QString, QString>> IniFile::readSectionValues(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    const QStringList lines = loadLines();
    qsizetype begin, end;
    findSection(lines, section, &begin, &end);
    if (begin < 0)
        return out;
    QString k, v;
    for (qsizetype i = begin; i < end; ++i) {
        if (splitKeyValue(lines[i], &k, &v))
            out.append({k, v});
    }
    return out;
}

bool IniFile::eraseSection(const QString &section, QString *error)
{
    QStringList lines;
    if (!loadLinesForWrite(&lines, error))
        return false;
    qsizetype begin, end;
    findSection(lines, section, &begin, &end);
    // Nothing to erase is a success, and the file is not rewritten.
    if (begin < 0)
        return true;
    // begin is the line after the header, so begin - 1 takes the header along. Comments and blank
    // lines up to the next header go too.
    lines.erase(lines.begin() + (begin - 1), lines.begin() + end);
    return saveLines(lines, error);
}

bool IniFile::deleteKey(const QString &section, const QString &key, QString *error)
{
    QStringList lines;
    if (!loadLinesForWrite(&lines, error))
        return false;
    qsizetype begin, end;
    findSection(lines, section, &begin, &end);
    if (begin < 0)
        return true;
    const qsizetype i = findKey(lines, begin, end, key);
    // As in eraseSection, a missing entry is a success without a save.
    if (i < 0)
        return true;
    lines.removeAt(i);
    return saveLines(lines, error);
}

namespace DateText {

namespace {
QString shortFormat()
{
    // A locale form like "M/d/yy" becomes "M/d/yyyy". The test comes first because replacing "yy"
    // inside "yyyy" would double it.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Two-digit years are ambiguous across centuries.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// Tried in this order, which settles ambiguous text: "03/04/2024" matches month first and is 4
// March, while "25/04/2024" fails there for want of a month 25 and is read as 25 April.
const QStringList &fallbackFormats()
{
    static const QStringList formats = {
        QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
        QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy"),   QStringLiteral("dd/MM/yyyy"),
        QStringLiteral("d/M/yyyy"),   QStringLiteral("dd.MM.yy"),   QStringLiteral("M/d/yy"),
    };
    return formats;
}

// A two-digit year lies within 50 years of today, the window the Windows programs read it with.
QDate inNearbyCentury(QDate d)
{
    // In 2025 the window runs from 1976 to 2075: 1930 becomes 2030, 1975 becomes 2075 and 1976
    // stays. The isValid tests also keep an invalid date from looping for ever, since adding years
    // never makes it valid.
    const int now = QDate::currentDate().year();
    while (d.isValid() && d.year() <= now - 50)
        d = d.addYears(100);
    while (d.isValid() && d.year() > now + 50)
        d = d.addYears(-100);
    return d;
}
} // namespace

// Uses the format that parseDate tries first, so a written date reads back under the same locale.
QString shortDate(const QDate &date)
{
    return QLocale().toString(date, shortFormat());
}

QDate parseDate(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    QDate d = QLocale().toDate(t, shortFormat());
    // A year below 100 is taken as written with two digits and moved to the nearby century, 24 to
    // 2024 for instance.
    bool twoDigitYear = d.isValid() && d.year() < 100;
    for (qsizetype i = 0; !d.isValid() && i < fallbackFormats().size(); ++i) {
        d = QDate::fromString(t, fallbackFormats()[i]);
        // Qt puts "yy" years into the 1900s.
        twoDigitYear = !fallbackFormats()[i].contains(QLatin1String("yyyy"));
    }
    if (d.isValid() && twoDigitYear)
        d = inNearbyCentury(d);
    if (ok)
        *ok = d.isValid();
    return d;
}

QString dateTime(const QDateTime &dt)
{
    // The time is in 24-hour form whatever the locale, which parseDateTime tries first.
    return shortDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

QDateTime parseDateTime(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    // ISO text is tried as a whole. Anything else is split at the first space into a date and a
    // time.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        bool dateOk = false;
        const QDate d = parseDate(space < 0 ? t : t.left(space), &dateOk);
        if (dateOk) {
            QTime time(0, 0);
            if (space >= 0) {
                const QString tt = t.mid(space + 1).trimmed();
                // Windows wrote the time in the locale's form, 24-hour or with AM/PM.
                for (const char *fmt : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "h:mm:ss AP",
                                        "h:mm AP", "h:mm:ssAP", "h:mmAP"}) {
                    // The C locale knows AM and PM in any user's language, and upper case lets
                    // "3:05 pm" match "h:mm AP" as 15:05.
                    time = QLocale::c().toTime(tt.toUpper(), QLatin1String(fmt));
                    if (time.isValid())
                        break;
                }
                // An unreadable time does not spoil the date: the result is then midnight of that
                // day, as for text without a time.
                if (!time.isValid())
                    time = QTime(0, 0);
            }
            dt = QDateTime(d, time);
        }
    }
    if (ok)
        *ok = dt.isValid();
    return dt;
}

} // namespace DateText

} // namespace lrvzq
