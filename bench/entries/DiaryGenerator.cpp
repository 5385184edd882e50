/*
 * Builds a large synthetic diary in the temporary folder and hands its user, entry count and date
 * range to the caller. generatedDiary looks for a marker file first; without it the old tree is
 * deleted and generate saves entries through EntryStore, with bodies from BodyWriter. Both draw
 * from one seeded generator, so adding or reordering a draw changes the content after it. The
 * marker is written last, so an interrupted run is started over by the next call. A failed run
 * returns zero entries.
 */
#include "bench/entries/DiaryGenerator.h"

#include "entries/EntryStore.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <random>

namespace lrvzq::bench {

namespace {

// Bump when the generated content changes, so a stale cache is not reused.
constexpr int kVersion = 1;
constexpr int kEntries = 10000;
const QDate kFirst(2010, 1, 1);
const QDate kLast(2019, 12, 31);

// Characters must stay below U+0100, because word() writes the non-ASCII ones as two hex digits.
const char *const kWords[]
    = {"morning", "walk",   "rain",    "coffee", "letter", "garden",  "train",
       "friend",  "dinner", "book",    "river",  "music",  "work",    "sunny",
       "Köln",    "Grüße",  "evening", "quiet",  "market", "children"};

class BodyWriter
{
public:
    explicit BodyWriter(std::mt19937 &rng)
        : m_rng(rng)
    {
    }

    // targetBytes is a minimum: whole blocks are added until it is reached, so the result runs
    // over. The header declares the fonts f0 to f2 and the colours 1 to 3 that the other methods
    // refer to.
    QByteArray body(int targetBytes)
    {
        QByteArray rtf
            = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 "
              "Arial;}"
              "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
              "{\\colortbl "
              ";\\red192\\green0\\blue0;\\red0\\green112\\blue192;\\red0\\green128\\blue0;}\r\n"
              "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
        while (rtf.size() < targetBytes) {
            switch (pick(5)) {
            case 0:
                rtf += bulletList();
                break;
            case 1:
                rtf += numberedList();
                break;
            default:
                rtf += paragraph();
                break;
            }
        }
        rtf += "}\r\n";
        return rtf;
    }

private:
    std::mt19937 &m_rng;

    int pick(int n) { return int(m_rng() % unsigned(n)); }

    // Köln becomes K\'f6ln. From U+00A0 to U+00FF the Unicode value equals the Windows-1252 code,
    // the code page the header announces.
    QByteArray word()
    {
        const QString w = QString::fromUtf8(kWords[pick(int(std::size(kWords)))]);
        QByteArray out;
        for (const QChar c : w) {
            if (c.unicode() < 128)
                out += char(c.unicode());
            else
                out += "\\'" + QByteArray::number(c.unicode(), 16);
        }
        return out;
    }

    QByteArray sentence()
    {
        QByteArray s;
        const int words = 6 + pick(14);
        for (int i = 0; i < words; ++i) {
            if (i)
                s += ' ';
            // Five of twelve cases format one word and switch the format off again, so it does not
            // run on into the next. The space after a control word such as \b0 is only its
            // delimiter; the visible gap is added above.
            switch (pick(12)) {
            case 0:
                s += "\\b " + word() + "\\b0 ";
                break;
            case 1:
                s += "\\i " + word() + "\\i0 ";
                break;
            case 2:
                s += "\\ul " + word() + "\\ulnone ";
                break;
            case 3:
                s += "\\cf" + QByteArray::number(1 + pick(3)) + ' ' + word() + "\\cf0 ";
                break;
            case 4:
                s += "\\f1\\fs24 " + word() + "\\f0\\fs20 ";
                break;
            default:
                s += word();
                break;
            }
        }
        return s + ". ";
    }

    QByteArray paragraph()
    {
        QByteArray p = pick(4) == 0 ? "\\pard\\qc " : "\\pard ";
        const int sentences = 2 + pick(6);
        for (int i = 0; i < sentences; ++i)
            p += sentence();
        return p + "\\par\r\n";
    }

    QByteArray bulletList()
    {
        QByteArray l;
        const int items = 2 + pick(5);
        // \pntext holds the bullet as plain text for readers that do not know \pn. The indents are
        // in twips: 720 is half an inch, and -360 pulls the first line back by a quarter.
        for (int i = 0; i < items; ++i)
            l += "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                 "\\pard\\fi-360\\li720 "
                 + sentence() + "\\par\r\n";
        return l + "\\pard ";
    }

    QByteArray numberedList()
    {
        QByteArray l;
        const int items = 2 + pick(5);
        for (int i = 0; i < items; ++i)
            l += "{\\pntext\\f0 " + QByteArray::number(i + 1)
                 + ".\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0"
                   "\\pnstart1\\pndec{\\pntxta.}}\\pard\\fi-360\\li720 "
                 + sentence() + "\\par\r\n";
        return l + "\\pard ";
    }
};

QString cacheRoot()
{
    return QDir::tempPath() + QStringLiteral("/lrvzq-bench-entries-v%1/").arg(kVersion);
}

// Cached trees are returned with this user too, so a changed name or password needs a new
// kVersion.
LoggedInUser benchUser(const QString &root)
{
    LoggedInUser u;
    u.username = QStringLiteral("anna");
    u.userpw = QStringLiteral("bench-pw");
    u.quest = QStringLiteral("Pet?");
    u.answer = QStringLiteral("Rex");
    u.userdir = root + QStringLiteral("anna/");
    return u;
}

bool generate(const LoggedInUser &user)
{
    QDir().mkpath(user.userdir);
    const EntryStore store(user);
    std::mt19937 rng(20130512);
    BodyWriter writer(rng);
    const qint64 days = kFirst.daysTo(kLast) + 1;
    for (int i = 0; i < kEntries; ++i) {
        // Spreads the entries evenly in date order over 3652 days: i = 2 gives 7304 / 10000 = day
        // 0, i = 3 gives day 1, and i = 9999 gives day 3651, which is kLast.
        const QDate day = kFirst.addDays(qint64(i) * days / kEntries);
        // Numbers within a day start at 0, so the count so far is the next free number.
        const int n = store.countEntriesOfDay(day);
        OpenedDiary state;
        state.title = QStringLiteral("Entry %1").arg(i + 1);
        QString error;
        const QByteArray body = writer.body(2048 + int(rng() % (48 * 1024)));
        if (!store.saveEntry(n, day, body, 16777215, -1, state, &error)) {
            std::fprintf(stderr, "generator: %s\n", qPrintable(error));
            return false;
        }
        if (i % 1000 == 999)
            std::fprintf(stderr, "generator: %d entries\n", i + 1);
    }
    return true;
}

} // namespace

GeneratedDiary generatedDiary()
{
    const QString root = cacheRoot();
    GeneratedDiary d{benchUser(root), kEntries, kFirst, kLast};
    const QString marker = root + QStringLiteral("complete");
    if (QFile::exists(marker))
        return d;
    // Remains of an interrupted run would otherwise be counted by countEntriesOfDay and shift the
    // numbering.
    QDir(root).removeRecursively();
    std::fprintf(stderr, "generator: writing %d entries to %s (once)\n", kEntries,
                 qPrintable(root));
    if (!generate(d.user)) {
        d.entries = 0;
        return d;
    }
    QFile f(marker);
    (void)f.open(QIODevice::WriteOnly);
    return d;
}

} // namespace lrvzq::bench
