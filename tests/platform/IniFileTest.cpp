/*
 * Exercises IniFile against real files in a temporary folder, along with the date parser DateText.
 * Reads are checked for their fallback to a default and for ignoring the case of section and key
 * names. Writes are mostly checked on the raw bytes of the file, because untouched comments, order
 * and line ends have to survive a change. Further tests pin down quoting, the two encodings, file
 * permissions and the date forms that are accepted.
 */
#include "platform/IniFile.h"
#include "platform/CodePage.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using lrvzq::IniEncoding;
using lrvzq::IniFile;
using lrvzq::test::TempWorkdir;

namespace {

// One ini text with the result of reading the same key as an integer and as a boolean, each with
// its own default.
struct ReadCase
{
    const char *content;
    const char *section;
    const char *key;
    int intDefault;
    int expectedInt;
    bool boolDefault;
    bool expectedBool;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(IniReadTest, TypedReadsFollowTheProfileRules)
{
    TempWorkdir dir;
    const ReadCase c = GetParam();
    const QString path = dir.writeFile("user.ini", c.content);
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger(c.section, c.key, c.intDefault), c.expectedInt);
    EXPECT_EQ(ini.readBool(c.section, c.key, c.boolDefault), c.expectedBool);
}

// An integer default of 7 differs from each number that should parse, so a fallback cannot pass
// for a real read. Text such as 12abc is rejected whole instead of being read as 12. The last case
// separates the two reads: 3000000000 does not fit an int, so readInteger returns 7, yet readBool
// still gives true against a default of false.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"[Main]\r\nvalue=1\r\n", "Main", "value", 7, 1, false, true},
        ReadCase{"[Main]\r\nvalue=0\r\n", "main", "VALUE", 7, 0, true, false}, // any case
        ReadCase{"[Main]\r\nvalue=5\r\n", "MAIN", "value", 7, 5, false, true}, // non-zero is true
        ReadCase{"[Main]\r\nvalue=-3\r\n", "Main", "value", 7, -3, false, true},
        ReadCase{"[Main]\r\nvalue=abc\r\n", "Main", "value", 7, 7, true, true}, // unparsable
        ReadCase{"[Main]\r\nvalue=12abc\r\n", "Main", "value", 7, 7, false, false},
        ReadCase{"[Main]\r\nvalue=\r\n", "Main", "value", 7, 7, true, true},
        ReadCase{"[Main]\r\nother=1\r\n", "Main", "value", 7, 7, false, false},   // missing key
        ReadCase{"[Other]\r\nvalue=1\r\n", "Main", "value", 7, 7, false, false},  // missing section
        ReadCase{"", "Main", "value", 9, 9, true, true},                          // empty file
        ReadCase{"[Main]\nvalue = 0x10 \n", "Main", "value", 7, 16, false, true}, // LF, spaces, hex
        ReadCase{"[Main]\nvalue=$1f\n", "Main", "value", 7, 31, false, true},     // Delphi hex
        ReadCase{"[Main]\nvalue=3000000000\n", "Main", "value", 7, 7, false, true})); // beyond int

TEST(IniFile, MissingFileGivesDefaultsAndWriteCreatesIt)
{
    TempWorkdir dir;
    // Reading creates nothing and needs no file: the default "none" comes back although even the
    // folder sub is absent.
    IniFile ini(dir.path() + "sub/new.ini");
    EXPECT_EQ(ini.readString("general", "lastuser", "none"), "none");
    // The folder does not exist: the write fails honestly.
    QString error;
    EXPECT_FALSE(ini.writeString("general", "lastuser", "Anna", &error));
    EXPECT_FALSE(error.isEmpty());

    // Here the folder exists, so the first write creates both the file and its section.
    IniFile ok(dir.path() + "new.ini");
    ASSERT_TRUE(ok.writeString("general", "lastuser", "Anna"));
    EXPECT_EQ(ok.readString("GENERAL", "LastUser"), "Anna");
}

TEST(IniFile, WritesKeepCommentsOrderAndOtherSections)
{
    TempWorkdir dir;
    const QString path
        = dir.writeFile("a.ini", "; comment\r\n[One]\r\nb=2\r\na=1\r\n\r\n[Two]\r\nc=3\r\n");
    IniFile ini(path);
    // Section and key match in any case, so this replaces a=1 where it stands. The line takes the
    // spelling of the call (A=10), while the header stays [One].
    ASSERT_TRUE(ini.writeString("one", "A", "10"));
    // A new key goes after the last key of its section and before the blank line, so that line
    // still separates [One] from [Two].
    ASSERT_TRUE(ini.writeString("One", "d", "4"));
    // An unknown section is appended at the end of the file, without a blank line before it.
    ASSERT_TRUE(ini.writeString("Three", "e", "5"));
    EXPECT_EQ(
        TempWorkdir::readFile(path),
        QByteArray(
            "; comment\r\n[One]\r\nb=2\r\nA=10\r\nd=4\r\n\r\n[Two]\r\nc=3\r\n[Three]\r\ne=5\r\n"));
    EXPECT_EQ(ini.readSections(), QStringList({"One", "Two", "Three"}));
    // Keys come back in file order, not sorted, and in the spelling now in the file.
    EXPECT_EQ(ini.readSection("one"), QStringList({"b", "A", "d"}));
    ASSERT_TRUE(ini.deleteKey("one", "b"));
    ASSERT_TRUE(ini.eraseSection("two"));
    EXPECT_EQ(ini.readSections(), QStringList({"One", "Three"}));
    EXPECT_FALSE(ini.valueExists("One", "b"));
}

TEST(IniFile, LineBreaksInValuesCannotInjectKeys)
{
    TempWorkdir dir;
    IniFile ini(dir.path() + "x.ini");
    // Written as it is, this value would add a password key and a section [other]. Each line
    // break, CR LF as well as a lone LF, becomes one space, so the value stays on one line.
    ASSERT_TRUE(ini.writeString("entry", "title", "Trip\r\npassword=evil\n[other]"));
    EXPECT_EQ(ini.readString("entry", "title"), "Trip password=evil [other]");
    EXPECT_FALSE(ini.valueExists("entry", "password"));
    EXPECT_EQ(ini.readSections(), QStringList({"entry"}));
}

// Reading trims and drops one pair of quotes; whatever is written must still read back unchanged.
TEST(IniFile, ValuesWithEdgeSpacesOrQuotesReadBackAsWritten)
{
    TempWorkdir dir;
    IniFile ini(dir.path() + "q.ini");
    // These values would be changed by trimming or by dropping a pair of quotes on reading. A lone
    // quote, an empty pair and a quote only at the end are the edge cases.
    for (const QString &value :
         {QString(" abc"), QString("abc "), QString("\"quoted\""), QString("'single'"),
          QString("\""), QString("a\"b\""), QString("\"\""), QString("plain")}) {
        ASSERT_TRUE(ini.writeString("s", "k", value));
        EXPECT_EQ(ini.readString("s", "k"), value) << value.toStdString();
        // The static functions, run on the raw text of the file, must give the same value as the
        // object does. Latin-1 is enough for the conversion because the values are plain ASCII.
        EXPECT_EQ(IniFile::lookup(
                      IniFile::splitLines(QString::fromLatin1(TempWorkdir::readFile(ini.path()))),
                      "s", "k"),
                  value);
    }
    // Plain values stay unquoted, as the Windows programs wrote them.
    EXPECT_TRUE(TempWorkdir::readFile(ini.path()).contains("k=plain"));
}

TEST(IniFile, EightBitFilesUseTheCodePageAndUtf8FilesUtf8)
{
    TempWorkdir dir;
    // In windows-1252, byte F6 is ö and 80 is the euro sign. Neither is valid UTF-8 here, so the
    // default encoding must be the code page.
    const QString path = dir.writeFile("cp.ini", "[s]\r\nname=J\xf6rg \x80\r\n");
    EXPECT_EQ(IniFile(path).readString("s", "name"), QString::fromUtf8("Jörg €"));

    IniFile out(dir.path() + "out.ini");
    ASSERT_TRUE(out.writeString("s", "name", QString::fromUtf8("Größe")));
    // The literal is split after \xdf because the e that follows is a hex digit and would be taken
    // into the escape.
    EXPECT_EQ(TempWorkdir::readFile(out.path()), QByteArray("[s]\r\nname=Gr\xf6\xdf"
                                                            "e\r\n"));

    // The encoding is chosen per object. The exact comparison below also shows that no byte order
    // mark is written.
    IniFile utf(dir.path() + "utf.ini", IniEncoding::Utf8);
    ASSERT_TRUE(utf.writeString("s", "name", QString::fromUtf8("日記")));
    EXPECT_EQ(TempWorkdir::readFile(utf.path()),
              QByteArray("[s]\r\nname=\xe6\x97\xa5\xe8\xa8\x98\r\n"));
}

TEST(IniFile, AtomicWriteLeavesNoTemporaryFilesAndKeepsPermissions)
{
    TempWorkdir dir;
    IniFile ini(dir.path() + "user.ini");
    // Set before the first write, because it applies when the file is created. The second write
    // then has to keep the mode of the existing file.
    ini.setNewFilePermissions(0600);
    ASSERT_TRUE(ini.writeString("a", "b", "c"));
    ASSERT_TRUE(ini.writeString("a", "d", "e"));
    const QFileDevice::Permissions p = QFile::permissions(ini.path());
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_FALSE(p & QFileDevice::ReadGroup);
    EXPECT_FALSE(p & QFileDevice::ReadOther);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"user.ini"}));
}

TEST(IniFile, DatesRoundTripAndUnparsableDatesGiveTheDefault)
{
    TempWorkdir dir;
    IniFile ini(dir.path() + "d.ini");
    ASSERT_TRUE(ini.writeDate("Updates", "lastCheck", QDate(2013, 5, 12)));
    EXPECT_EQ(ini.readDate("updates", "lastcheck", QDate()), QDate(2013, 5, 12));
    // Text that is present but is no date is treated like a missing value: the default of 1
    // January 2000 comes back.
    ASSERT_TRUE(ini.writeString("Updates", "lastCheck", "yesterday"));
    EXPECT_EQ(ini.readDate("Updates", "lastCheck", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    // The ISO form is read too, whatever form writeDate uses.
    ASSERT_TRUE(ini.writeString("Updates", "lastCheck", "2014-02-03"));
    EXPECT_EQ(ini.readDate("Updates", "lastCheck", QDate()), QDate(2014, 2, 3));
}

// Feeds parseDateTime dotted, slashed and ISO texts, and one text that must fail.
TEST(DateText, DateTimesInTheFormsWindowsWrote)
{
    // Dots mean day first and slashes month first, so 12.05.2013 and 5/12/2013 are both 12 May.
    // With am or pm the hour is converted: 2:03:09 PM is 14:03:09 and 12:10 am is 0:10. Seconds
    // may be left out, and a date alone means midnight.
    const struct
    {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"12.05.2013 14:03:09", QDateTime(QDate(2013, 5, 12), QTime(14, 3, 9))},
        {"5/12/2013 2:03:09 PM", QDateTime(QDate(2013, 5, 12), QTime(14, 3, 9))},
        {"5/12/2013 12:10 am", QDateTime(QDate(2013, 5, 12), QTime(0, 10))},
        {"2013-05-12T14:03:09", QDateTime(QDate(2013, 5, 12), QTime(14, 3, 9))},
        {"12.05.2013", QDateTime(QDate(2013, 5, 12), QTime(0, 0))},
        // Two-digit years, as short date forms wrote them, belong to the nearby century.
        {"12.05.13 14:03:09", QDateTime(QDate(2013, 5, 12), QTime(14, 3, 9))},
        {"5/12/13", QDateTime(QDate(2013, 5, 12), QTime(0, 0))},
        {"5/12/99", QDateTime(QDate(1999, 5, 12), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        bool ok = false;
        EXPECT_EQ(lrvzq::DateText::parseDateTime(c.text, &ok), c.expected) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    // Starts true, so the check passes only if the parser clears it.
    bool ok = true;
    lrvzq::DateText::parseDateTime("not a date", &ok);
    EXPECT_FALSE(ok);
}

} // namespace
