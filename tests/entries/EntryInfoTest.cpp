// The information file: every generation parses into the record with the documented defaults.
#include "entries/EntryInfo.h"
#include "entries/DayFolder.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lrvzq;

namespace {

struct GenerationCase
{
    const char *name;
    const char *text;
    int filever_int;
    const char *filever;
    const char *title;
    QDateTime lastSaved;
    QDateTime creation;
    int addindex;
    int bg_color;
    const char *usrname;
};

class InfoGenerations : public ::testing::TestWithParam<GenerationCase>
{
};

TEST_P(InfoGenerations, ParsesKeysAndDefaults)
{
    const GenerationCase &c = GetParam();
    const EntryInfo info = parseEntryInfo(QString::fromLatin1(c.text), QStringLiteral("5.12.2013"));
    EXPECT_EQ(info.filever_int, c.filever_int);
    EXPECT_EQ(info.filever, QLatin1String(c.filever));
    EXPECT_EQ(info.title, QLatin1String(c.title));
    EXPECT_EQ(info.lastSaved, c.lastSaved);
    EXPECT_EQ(info.creationDate, c.creation);
    EXPECT_EQ(info.addindex, c.addindex);
    EXPECT_EQ(info.bg_color, c.bg_color);
    EXPECT_EQ(info.usrname, QLatin1String(c.usrname));
}

const QDateTime kSaved(QDate(2013, 5, 12), QTime(21, 7));
const QDateTime kCreated(QDate(2013, 5, 12), QTime(8, 30));

INSTANTIATE_TEST_SUITE_P(
    All, InfoGenerations,
    ::testing::Values(
        // The predecessor importer: no title, no times, no colour.
        GenerationCase{
            "gen2",
            "[5.12.2013]\r\nfilever_int=2\r\nfilever=1.2\r\naddindex=-1\r\nusrname=anna\r\n"
            "usrpw=pw\r\ntitle=ignored below 3\r\ncomment=Lorvenda ZQ - Importierter "
            "Tagebucheintrag\r\n",
            2,
            "1.2",
            "",
            {},
            {},
            -1,
            16777215,
            "anna"},
        // The import wizard: title, times as date-time texts.
        GenerationCase{"gen3",
                       "[5.12.2013]\r\nfilever_int=3\r\nfilever=1.3\r\ntitle=Imported\r\n"
                       "lastSaved=2013-05-12T21:07:00\r\ncreationDate=12.05.2013 08:30\r\n",
                       3, "1.3", "Imported", kSaved, kCreated, 0, 16777215, ""},
        GenerationCase{"gen3NoTimes",
                       "[5.12.2013]\r\nfilever_int=3\r\ntitle=T\r\nlastSaved=garbage\r\n",
                       3,
                       "1.2",
                       "T",
                       {},
                       {},
                       0,
                       16777215,
                       ""},
        // What the diary writes.
        GenerationCase{
            "gen5",
            "[5.12.2013]\r\nfilever_int=5\r\nfilever=1.5\r\naddindex=2\r\ntitle=Mine\r\n"
            "lastSavedDay=12\r\nlastSavedMonth=5\r\nlastSavedYear=2013\r\nlastSavedHour=21\r\n"
            "lastSavedMinute=7\r\ncreationDay=12\r\ncreationMonth=5\r\ncreationYear=2013\r\n"
            "creationHour=8\r\ncreationMinute=30\r\nbg_color=255\r\nusrname=bob\r\n",
            5, "1.5", "Mine", kSaved, kCreated, 2, 255, "bob"},
        // Missing time keys give date-time 0 (unknown); an impossible date too.
        GenerationCase{"gen5NoTimes",
                       "[5.12.2013]\r\nfilever_int=5\r\ncreationDay=31\r\ncreationMonth=2\r\n"
                       "creationYear=2013\r\n",
                       5,
                       "1.2",
                       "",
                       {},
                       {},
                       0,
                       16777215,
                       ""},
        // Keys and section names match without regard to case; unparsable numbers give defaults.
        GenerationCase{"caseAndJunk",
                       "[5.12.2013]\r\nFILEVER_INT=4\r\nAddIndex=x\r\nbg_color=0x0000FF\r\n",
                       4,
                       "1.2",
                       "",
                       {},
                       {},
                       0,
                       255,
                       ""},
        // A section that does not match the folder: all defaults, no owner.
        GenerationCase{"otherSection",
                       "[5.13.2013]\r\nfilever_int=5\r\nusrname=bob\r\ntitle=x\r\n",
                       2,
                       "1.2",
                       "",
                       {},
                       {},
                       0,
                       16777215,
                       ""},
        GenerationCase{"empty", "", 2, "1.2", "", {}, {}, 0, 16777215, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EntryInfo, RenderedRecordReadsBack)
{
    EntryInfo in;
    in.filever_int = 5;
    in.filever = QStringLiteral("1.5");
    in.addindex = -1;
    in.usrname = QStringLiteral("Jürgen");
    in.usrpw = QStringLiteral(" geheim=1 "); // a password may begin or end with a space
    in.sha1 = QStringLiteral("1234");
    in.md5 = QStringLiteral("5678");
    in.quest = QStringLiteral("Wo?");
    in.answer = QStringLiteral("Köln");
    in.comment = QStringLiteral("Lorvenda ZQ - Entry");
    in.title = QStringLiteral("\"Title\"");
    in.lastSaved = kSaved;
    in.creationDate = kCreated;
    in.bg_color = 0xC0FFEE;
    const QString text = renderEntryInfo(in, QStringLiteral("5.12.2013"));
    EXPECT_TRUE(text.startsWith(
        QLatin1String("[5.12.2013]\r\nfilever_int=5\r\nfilever=1.5\r\naddindex=-1\r\n")));
    const EntryInfo out = parseEntryInfo(text, QStringLiteral("5.12.2013"));
    EXPECT_EQ(out.usrname, in.usrname);
    EXPECT_EQ(out.usrpw, in.usrpw);
    EXPECT_EQ(out.answer, in.answer);
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.lastSaved, in.lastSaved);
    EXPECT_EQ(out.creationDate, in.creationDate);
    EXPECT_EQ(out.bg_color, in.bg_color);
}

// A title with line breaks must not add keys of its own.
TEST(EntryInfo, LineBreaksInValuesCannotInjectKeys)
{
    EntryInfo in;
    in.filever_int = 5;
    in.usrname = QStringLiteral("anna");
    in.title = QStringLiteral("Day\r\nusrname=mallory\n[5.12.2013]\rusrpw=x");
    const EntryInfo out = parseEntryInfo(renderEntryInfo(in, QStringLiteral("5.12.2013")),
                                         QStringLiteral("5.12.2013"));
    EXPECT_EQ(out.usrname, QLatin1String("anna"));
    EXPECT_EQ(out.usrpw, QString());
    EXPECT_EQ(out.title, QLatin1String("Day usrname=mallory [5.12.2013] usrpw=x"));
}

// Files the fuzzer and the importers produce: a generation-2 file keeps its colour when read, and
// the writer does not add one to a generation below 4.
TEST(EntryInfo, FixtureFilesParse)
{
    QFile f(QStringLiteral(LRVZQ_FIXTURES_DIR "entries/info/gen2-with-colour.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const EntryInfo info
        = parseEntryInfo(QString::fromLatin1(f.readAll()), QStringLiteral("5.12.2013"));
    EXPECT_EQ(info.filever_int, 2); // "5" followed by junk is no number
    EXPECT_EQ(info.usrname, QLatin1String("anna"));
    EXPECT_EQ(info.bg_color, 15217776);
    EXPECT_FALSE(
        renderEntryInfo(info, QStringLiteral("5.12.2013")).contains(QLatin1String("bg_color")));
    for (const char *name : {"gen2.ini", "gen3.ini", "gen5.ini"}) {
        QFile g(QStringLiteral(LRVZQ_FIXTURES_DIR "entries/info/") + QLatin1String(name));
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromLatin1(g.readAll());
        const QString section = text.mid(1, text.indexOf(QLatin1Char(']')) - 1);
        const EntryInfo parsed = parseEntryInfo(text, section);
        EXPECT_EQ(QString::number(parsed.filever_int), QString::fromLatin1(name).mid(3, 1)) << name;
    }
}

TEST(EntryInfo, AboutEntryHasTimesFromGenerationThree)
{
    EntryInfo gen2;
    gen2.lastSaved = kSaved; // not in a generation-2 file; must not show
    EXPECT_FALSE(aboutEntryFrom(gen2).lastSaved.isValid());
    EntryInfo gen5;
    gen5.filever_int = 5;
    gen5.lastSaved = kSaved;
    EXPECT_EQ(aboutEntryFrom(gen5).lastSaved, kSaved);
}

// Texts the 8-bit code page cannot hold come back exactly, through the bytes the store writes,
// while older readers still find the code-page form under the usual key.
class LosslessInfo : public ::testing::Test
{
protected:
    const QString section = QStringLiteral("5.12.2013");
    const QString cp = QStringLiteral("windows-1252");

    // The text as it goes to and comes from disk: rendered, encoded, decoded, parsed.
    EntryInfo throughFile(const EntryInfo &in, QByteArray *bytes = nullptr) const
    {
        const QByteArray file = CodePage::encode(renderEntryInfo(in, section, cp), nullptr, cp);
        if (bytes)
            *bytes = file;
        return parseEntryInfo(CodePage::decode(file, cp), section, cp);
    }
};

TEST_F(LosslessInfo, EveryTextFieldSurvivesTheCodePage)
{
    const QString wide = QString::fromUtf8("Käsespätzle € 😀 東京");
    EntryInfo in;
    in.filever_int = 5;
    in.title = wide;
    in.comment = QString::fromUtf8("Ключ \"quoted\" ");
    in.usrname = QString::fromUtf8("Ånna");
    in.usrpw = QString::fromUtf8(" пароль ");
    in.quest = QString::fromUtf8("Wo? 🏠");
    in.answer = QString::fromUtf8("Ελλάδα");
    QByteArray bytes;
    const EntryInfo out = throughFile(in, &bytes);
    EXPECT_EQ(out.title, wide);
    EXPECT_EQ(out.comment, in.comment);
    EXPECT_EQ(out.usrname, in.usrname);
    EXPECT_EQ(out.usrpw, in.usrpw);
    EXPECT_EQ(out.quest, in.quest);
    EXPECT_EQ(out.answer, in.answer);

    // An older reader: the code-page text under "title", companions are ASCII only.
    const QStringList lines = IniFile::splitLines(CodePage::decode(bytes, cp));
    EXPECT_EQ(IniFile::lookup(lines, section, QStringLiteral("title")),
              QString::fromUtf8("Käsespätzle € ?? ??"));
    EXPECT_FALSE(bytes.contains("\xf0\x9f")); // no raw UTF-8 in an 8-bit file
    EXPECT_TRUE(bytes.contains("title_utf8=K%C3%A4"));
}

TEST_F(LosslessInfo, TextsThatFitWriteNoCompanion)
{
    EntryInfo in;
    in.filever_int = 5;
    in.title = QString::fromUtf8("Grüße € – ok");
    QByteArray bytes;
    EXPECT_EQ(throughFile(in, &bytes).title, in.title);
    EXPECT_FALSE(bytes.contains("_utf8"));
}

TEST_F(LosslessInfo, LineBreaksBecomeSpacesInTheCompanionToo)
{
    EntryInfo in;
    in.filever_int = 5;
    in.usrname = QStringLiteral("anna");
    in.title = QString::fromUtf8("東京\r\nusrname=mallory");
    const EntryInfo out = throughFile(in);
    EXPECT_EQ(out.title, QString::fromUtf8("東京 usrname=mallory"));
    EXPECT_EQ(out.usrname, QLatin1String("anna"));
}

// An older program that rewrote the title kept the companion it did not know: the companion no
// longer matches and the new title counts. A damaged companion counts as none.
TEST_F(LosslessInfo, OutdatedOrDamagedCompanionIsIgnored)
{
    const auto parse = [&](const char *text) {
        return parseEntryInfo(QString::fromLatin1(text), section, cp).title;
    };
    EXPECT_EQ(parse("[5.12.2013]\r\nfilever_int=5\r\ntitle=Neu\r\ntitle_utf8=%E6%9D%B1\r\n"),
              QLatin1String("Neu"));
    EXPECT_EQ(parse("[5.12.2013]\r\nfilever_int=5\r\ntitle=?\r\ntitle_utf8=%E6%9D\r\n"),
              QLatin1String("?"));
    EXPECT_EQ(parse("[5.12.2013]\r\nfilever_int=5\r\ntitle=?\r\ntitle_utf8=%E6%9D%B1\r\n"),
              QString::fromUtf8("東"));
    // Below generation 3 there is no title, companion or not.
    EXPECT_EQ(parse("[5.12.2013]\r\nfilever_int=2\r\ntitle=?\r\ntitle_utf8=%E6%9D%B1\r\n"),
              QString());

    // The secrets update rewrites a value in place and drops the companion it no longer needs.
    QStringList lines = IniFile::splitLines(
        QStringLiteral("[5.12.2013]\r\nusrpw=??\r\nusrpw_utf8=%E6%9D%B1%E4%BA%AC\r\n"));
    setInfoText(lines, section, QStringLiteral("usrpw"), QStringLiteral("??"), cp);
    EXPECT_EQ(parseEntryInfo(IniFile::join(lines), section, cp).usrpw, QLatin1String("??"));
}

TEST(EntryInfo, WindowsColours)
{
    EXPECT_EQ(colorFromWindowsColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromWindowsColor(-16777211), QColor(Qt::white));
    EXPECT_EQ(windowsColorFromColor(QColor(0, 0, 255)), 0xFF0000);
    EXPECT_EQ(windowsColorFromColor(QColor()), 16777215);
}

struct DayCase
{
    const char *name;
    QDate date; // invalid = rejected
};

TEST(DayFolder, NamesAndParses)
{
    EXPECT_EQ(dayFolderName(QDate(2013, 5, 12)), QLatin1String("5.12.2013"));
    EXPECT_EQ(dayFolderName(QDate(2009, 12, 1)), QLatin1String("12.1.2009"));
    const QList<DayCase> cases = {
        {"5.12.2013", QDate(2013, 5, 12)},
        {"12.1.2009", QDate(2009, 12, 1)},
        {"05.012.2013", QDate(2013, 5, 12)},
        {"13.1.2009", {}},
        {"2.30.2010", {}},
        {"5.12", {}},
        {"a.b.c", {}},
        {"5.12.2013.1", {}},
        {"", {}},
        {"+5.12.2013", {}},
        {" 5.12.2013", {}},
    };
    for (const DayCase &c : cases)
        EXPECT_EQ(parseDayFolderName(QLatin1String(c.name)), c.date) << c.name;
}

} // namespace
