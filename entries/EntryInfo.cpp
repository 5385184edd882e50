/*
 * Converts an entry's information file between INI text and an EntryInfo record. Reading goes
 * through InfoReader, which gathers one section into a hash once and then answers typed lookups.
 * Writing goes through a list of lines that IniFile edits and joins. Both directions branch on
 * filever_int, which decides whether a title exists and how the times are stored, and both share
 * the companion-key scheme for text outside the code page. Date-time 0 stands for "no time" in the
 * file and a null QDateTime in memory.
 */
#include "entries/EntryInfo.h"

#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace lrvzq {

namespace {

// The key beside a text value that holds it as percent-encoded UTF-8 when the code page cannot.
// Percent-encoding keeps the companion ASCII, so it survives the 8-bit file untouched.
const QLatin1String kUtf8Suffix("_utf8");

// Date-time 0 of the files' origin: 30 December 1899, midnight.
const QDate kZeroDate(1899, 12, 30);

// Compared by its parts: a local date-time built only to compare against costs a look at the
// system's time zone, on every entry read.
QDateTime nullForZero(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    // Only a local time is compared by its parts; with any other time spec the two are compared as
    // moments in time.
    if (dt.timeSpec() == Qt::LocalTime ? dt.date() == kZeroDate && dt.time() == QTime(0, 0)
                                       : dt == QDateTime(kZeroDate, QTime(0, 0)))
        return {};
    return dt;
}

// The keys of one section, read in one pass with the rules of the INI reader (IniFile): section and
// key names without regard to case, the first occurrence of a key counts, values trimmed and freed
// of one pair of surrounding quotes, ";" and "#" lines are comments.
class InfoReader
{
public:
    InfoReader(const QString &text, const QString &section, const QString &codePage)
        : m_codePage(codePage)
    {
        bool inSection = false;
        for (const QString &line : IniFile::splitLines(text)) {
            const QString t = line.trimmed();
            // The search starts at the opening bracket, so a header gives at least 1. A line such
            // as "[abc" without a closing bracket gives -1 and is treated like any other line.
            const qsizetype close
                = t.startsWith(QLatin1Char('[')) ? t.indexOf(QLatin1Char(']')) : -1;
            if (close > 0) {
                // The first matching section ends at the next header, so a second section of the
                // same name is never read.
                if (inSection)
                    break;
                inSection
                    = t.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (!inSection || t.isEmpty() || t.startsWith(QLatin1Char(';'))
                || t.startsWith(QLatin1Char('#')))
                continue;
            // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c".
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = t.left(eq).trimmed().toLower();
            // A first occurrence with an empty value still counts and hides later ones.
            if (!m_values.contains(key))
                m_values.insert(key, unquoted(t.mid(eq + 1).trimmed()));
        }
    }
    QString text(const char *key, const QString &def = {}) const
    {
        // The default stands in only for a missing key; a key present with an empty value returns
        // the empty text.
        const auto it = m_values.constFind(QString::fromLatin1(key).toLower());
        return it == m_values.constEnd() ? def : *it;
    }
    // The UTF-8 companion when it is well-formed and still matches the code-page value (an older
    // program that rewrote the value left a companion that no longer does), else the value.
    QString losslessText(const char *key, const QString &def = {}) const
    {
        const QString plain = text(key, def);
        const QString stored = text((QLatin1String(key) + kUtf8Suffix).toLatin1().constData());
        // Covers both a missing companion and one that setInfoText has emptied.
        if (stored.isEmpty())
            return plain;
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // back for more input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString full = utf8.decode(QByteArray::fromPercentEncoding(stored.toLatin1()));
        // Encoding the full text again must give the value beside it. With a Western code page,
        // "Ж" is stored as "?" with companion "%D0%96"; if the value has since become "abc", the
        // companion no longer matches and "abc" wins.
        if (utf8.hasError()
            || CodePage::decode(CodePage::encode(full, nullptr, m_codePage), m_codePage) != plain)
            return plain;
        return full;
    }
    int integer(const char *key, int def) const
    {
        int v = def;
        return IniFile::parseInteger(text(key), &v) ? v : def;
    }
    // Five integer keys; each missing part comes from date-time 0.
    QDateTime fiveKeys(const char *prefix) const
    {
        const QString p = QLatin1String(prefix);
        auto part = [&](const char *name, int def) {
            return integer((p + QLatin1String(name)).toLatin1().constData(), def);
        };
        // With only Year=2020 present this is 30 December 2020. With Year=2020 and Month=2 the day
        // stays 30, which is no valid date, so the result is null.
        const QDate d(part("Year", kZeroDate.year()), part("Month", kZeroDate.month()),
                      part("Day", kZeroDate.day()));
        const QTime t(part("Hour", 0), part("Minute", 0));
        if (!d.isValid() || !t.isValid())
            return {};
        return nullForZero(QDateTime(d, t));
    }
    QDateTime dateTimeText(const char *key) const
    {
        bool ok = false;
        const QDateTime dt = DateText::parseDateTime(text(key), &ok);
        return ok ? nullForZero(dt) : QDateTime();
    }

private:
    QString m_codePage;
    QHash<QString, QString> m_values;

    static QString unquoted(const QString &v)
    {
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (v.size() >= 2
            && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            return v.mid(1, v.size() - 2);
        return v;
    }
};

} // namespace

EntryInfo parseEntryInfo(const QString &text, const QString &section, const QString &codePage)
{
    const InfoReader r(text, section, codePage);
    EntryInfo info;
    // Read first because the branches below depend on it. Without the key it stays 2, so title and
    // times are not looked at.
    info.filever_int = r.integer("filever_int", info.filever_int);
    info.filever = r.losslessText("filever", info.filever);
    info.addindex = r.integer("addindex", info.addindex);
    info.usrname = r.losslessText("usrname");
    info.usrpw = r.losslessText("usrpw");
    info.sha1 = r.losslessText("sha1");
    info.md5 = r.losslessText("md5");
    info.answer = r.losslessText("answer");
    info.quest = r.losslessText("quest");
    info.comment = r.losslessText("comment");
    info.bg_color = r.integer("bg_color", info.bg_color);
    if (info.filever_int == 3) {
        info.title = r.losslessText("title");
        info.lastSaved = r.dateTimeText("lastSaved");
        info.creationDate = r.dateTimeText("creationDate");
    } else if (info.filever_int > 3) {
        info.title = r.losslessText("title");
        info.lastSaved = r.fiveKeys("lastSaved");
        // The prefix is "creation", giving creationYear, creationMonth and so on, unlike the
        // single creationDate key of generation 3.
        info.creationDate = r.fiveKeys("creation");
    }
    return info;
}

void setInfoText(QStringList &lines, const QString &section, const QString &key,
                 const QString &value, const QString &codePage)
{
    IniFile::setValue(lines, section, key, value);
    // The value as the file will hold it: IniFile turns line breaks into spaces.
    QString flat = value;
    // The pair goes first so that it becomes one space, not two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString companion = key + kUtf8Suffix;
    // The companion is built from the flattened text; with its line breaks kept it would not match
    // the stored value when read back.
    if (!CodePage::canEncode(flat, codePage)) {
        IniFile::setValue(lines, section, companion,
                          QString::fromLatin1(flat.toUtf8().toPercentEncoding()));
        return;
    }
    // A leftover companion could still pass the reader's check: after "Ж" is replaced by a real
    // "?", the old "%D0%96" also encodes to "?" and would bring "Ж" back.
    bool found = false;
    IniFile::lookup(lines, section, companion, &found);
    if (found) // an empty companion counts as none
        IniFile::setValue(lines, section, companion, QString());
}

namespace {

// Seconds are not stored. The caller must pass a valid date-time, since an invalid one has no
// usable parts.
void appendFiveKeys(QStringList &lines, const QString &section, const QString &prefix,
                    const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QList<QPair<const char *, int>> parts = {{"Day", d.day()},
                                                   {"Month", d.month()},
                                                   {"Year", d.year()},
                                                   {"Hour", t.hour()},
                                                   {"Minute", t.minute()}};
    for (const auto &[name, value] : parts)
        IniFile::setValue(lines, section, prefix + QLatin1String(name), QString::number(value));
}

} // namespace

QString renderEntryInfo(const EntryInfo &info, const QString &section, const QString &codePage)
{
    QStringList lines;
    auto put = [&](const char *key, const QString &value) {
        IniFile::setValue(lines, section, QLatin1String(key), value);
    };
    auto putText = [&](const char *key, const QString &value) {
        setInfoText(lines, section, QLatin1String(key), value, codePage);
    };
    put("filever_int", QString::number(info.filever_int));
    putText("filever", info.filever);
    put("addindex", QString::number(info.addindex));
    putText("usrname", info.usrname);
    putText("usrpw", info.usrpw);
    putText("sha1", info.sha1);
    putText("md5", info.md5);
    putText("answer", info.answer);
    putText("quest", info.quest);
    putText("comment", info.comment);
    if (info.filever_int >= 3)
        putText("title", info.title);
    if (info.filever_int > 3) {
        const QDateTime saved
            = info.lastSaved.isValid() ? info.lastSaved : QDateTime(kZeroDate, QTime(0, 0));
        // A missing creation time is written as the save time and reads back as such. When both
        // are missing, date-time 0 is written and both read back as null.
        const QDateTime created = info.creationDate.isValid() ? info.creationDate : saved;
        appendFiveKeys(lines, section, QStringLiteral("lastSaved"), saved);
        appendFiveKeys(lines, section, QStringLiteral("creation"), created);
        put("bg_color", QString::number(info.bg_color));
    } else if (info.filever_int == 3) {
        if (info.lastSaved.isValid())
            put("lastSaved", DateText::dateTime(info.lastSaved));
        if (info.creationDate.isValid())
            put("creationDate", DateText::dateTime(info.creationDate));
    }
    return IniFile::join(lines);
}

diaryInfo aboutEntryFrom(const EntryInfo &info)
{
    diaryInfo about;
    about.filever_str = info.filever;
    about.filecomment = info.comment;
    about.filever_int = info.filever_int;
    // Below generation 3 both times stay null.
    if (info.hasTitleAndTimes()) {
        about.lastSaved = info.lastSaved;
        about.createDateTime = info.creationDate;
    }
    return about;
}

QColor colorFromWindowsColor(int value)
{
    if (value < 0)
        return QColor(Qt::white);
    // Red sits in the lowest byte: 255 is pure red and 16711680 pure blue. Bits above the third
    // byte are ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int windowsColorFromColor(const QColor &color)
{
    if (!color.isValid())
        return EntryInfo::DefaultBackground;
    // The reverse packing, without alpha: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace lrvzq
