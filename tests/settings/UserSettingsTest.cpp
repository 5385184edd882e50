/*
 * Checks how UserSettings reads and writes user.ini through a registry of keys that carry a type,
 * a default and sometimes a range. A table of stored texts shows when a value counts and when the
 * default is used. Further tests cover margins, window geometry, encrypted text, remembered
 * folders and the font text with its colour forms. Most of them write a small ini file or use the
 * setters, then compare what the getters return.
 */
#include "settings/UserSettings.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

using namespace lrvzq;

namespace {

// One stored text (or none) and what the registry reads from it.
struct RegistryCase
{
    const SettingKey *key;
    const char *stored; // nullptr = key missing
    const char *expected;
};

// GoogleTest finds this overload through the argument's type and prints a failing case as
// "section/key <- text" instead of raw bytes.
void PrintTo(const RegistryCase &c, std::ostream *os)
{
    *os << c.key->section << "/" << c.key->key << " <- " << (c.stored ? c.stored : "(missing)");
}

class RegistryRead : public ::testing::TestWithParam<RegistryCase>
{
protected:
    test::TempWorkdir dir;
    // Uses dir, so it has to be declared after it: members are initialised in the order of
    // declaration.
    QString userdir = dir.mkdir("alice/");
};

// Picks the getter by the key's type, so that one table of expected texts can serve all types.
QString readAsText(const UserSettings &s, const SettingKey &key)
{
    switch (key.type) {
    case SettingType::Bool:
        return s.readBool(key) ? "1" : "0";
    case SettingType::Int:
        return QString::number(s.readInt(key));
    default:
        return s.readText(key);
    }
}

TEST_P(RegistryRead, YieldsValueOrDefault)
{
    const RegistryCase &c = GetParam();
    // A null text writes no file at all, while "" writes the key with nothing behind the equals
    // sign. Both have to give the default.
    if (c.stored)
        dir.writeFile("alice/user.ini", QByteArray("[") + c.key->section + "]\r\n" + c.key->key
                                            + "=" + c.stored + "\r\n");
    EXPECT_EQ(readAsText(UserSettings(userdir), *c.key), QString::fromUtf8(c.expected));
}

using namespace UserKeys;
// A value out of range gives the default and is not moved to the nearest limit: printBottom "-3"
// reads as 2 and compressionlevel "5" as 0. For a switch any number but 0 counts as on, so
// autosave "7" reads as 1, while "yes" is no number and gives the default.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryRead,
    ::testing::Values(
        // missing file: every default of the registry
        RegistryCase{&autoload, nullptr, "0"}, RegistryCase{&autosave, nullptr, "0"},
        RegistryCase{&showentrycount, nullptr, "1"}, RegistryCase{&tooltips, nullptr, "1"},
        RegistryCase{&printcaptions, nullptr, "1"}, RegistryCase{&emptyline, nullptr, "1"},
        RegistryCase{&newpagenewentry, nullptr, "1"}, RegistryCase{&compressionlevel, nullptr, "0"},
        RegistryCase{&designName, nullptr, "RazazEvazoz Izerovu"},
        RegistryCase{&langcode, nullptr, "en_UK"}, RegistryCase{&updateInterval, nullptr, "0"},
        RegistryCase{&printBottom, nullptr, "2"}, RegistryCase{&printLeft, nullptr, "1"},
        RegistryCase{&defaultSaveDialog2, nullptr, "1"},
        RegistryCase{&lastDiaryYear, nullptr, "2010"},
        RegistryCase{&defaultFont, nullptr, "Tahoma,8,0000,clWindowText"},
        // stored values
        RegistryCase{&autoload, "1", "1"}, RegistryCase{&showentrycount, "0", "0"},
        RegistryCase{&autosave, "7", "1"}, RegistryCase{&compressionlevel, "4", "4"},
        // unparsable or out of range: the default
        RegistryCase{&autoload, "yes", "0"}, RegistryCase{&tooltips, "", "1"},
        RegistryCase{&compressionlevel, "5", "0"}, RegistryCase{&compressionlevel, "-1", "0"},
        RegistryCase{&compressionlevel, "two", "0"}, RegistryCase{&updateInterval, "3", "0"},
        RegistryCase{&printTop, "99", "1"}, RegistryCase{&printBottom, "-3", "2"},
        RegistryCase{&lastTab, "x", "0"}));

TEST(UserSettings, KeysMatchWithoutRegardToCase)
{
    test::TempWorkdir dir;
    dir.writeFile("bob/user.ini", "[general]\nAUTOLOAD=1\n[dd]\nNAME=Blue Book\n");
    // The folder is given without a slash at its end, which the class has to cope with.
    UserSettings s(dir.path() + "bob");
    EXPECT_TRUE(s.readBool(UserKeys::autoload));
    EXPECT_EQ(s.designName(), "Blue Book");
}

TEST(UserSettings, RegistryHasEveryFixedKeyOnce)
{
    QSet<QString> seen;
    for (const SettingKey &k : userIniRegistry()) {
        // Lower case on both parts, because lookups ignore case: two entries differing only in
        // case would share one line of the file.
        const QString id
            = QString::fromLatin1(k.section).toLower() + "/" + QString::fromLatin1(k.key).toLower();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
        if (k.type == SettingType::Int && k.hasRange()) {
            // The default replaces values out of range, so it must itself lie within the range.
            EXPECT_GE(k.defaultInt(), k.minimum) << id.toStdString();
            EXPECT_LE(k.defaultInt(), k.maximum) << id.toStdString();
        }
    }
}

TEST(UserSettings, PrintMarginsRoundTrip)
{
    test::TempWorkdir dir;
    UserSettings s(dir.mkdir("u/"));
    EXPECT_EQ(s.printMargins(), (PrintMargins{1, 1, 1, 2}));
    // Four different numbers, so that two swapped margins can't go unnoticed.
    ASSERT_TRUE(s.writePrintMargins({0, 5, 3, 4}));
    EXPECT_EQ(s.printMargins(), (PrintMargins{0, 5, 3, 4}));
}

TEST(UserSettings, WindowGeometryTakesCurrentValuesForMissingKeys)
{
    test::TempWorkdir dir;
    dir.writeFile("u/user.ini", "[windowsstates]\nmain1X=40\nmain1state=9\n");
    UserSettings s(dir.path() + "u");
    const WindowGeometry g = s.windowGeometry("main1", {0, 1, 2, 300, 200});
    // X comes from the file. State 9 is not a valid state and gives way to the current 0, and the
    // keys not stored take the current 2, 300 and 200.
    EXPECT_EQ(g, (WindowGeometry{0, 40, 2, 300, 200}));
    // Negative positions must survive, as a window may start left of or above the screen's origin.
    ASSERT_TRUE(s.writeWindowGeometry("overview1", {2, -5, 6, 700, 500}));
    EXPECT_EQ(s.windowGeometry("overview1", {}), (WindowGeometry{2, -5, 6, 700, 500}));
}

TEST(UserSettings, EncryptedTextIsNotStoredInClear)
{
    test::TempWorkdir dir;
    UserSettings s(dir.mkdir("u/"));
    ASSERT_TRUE(s.writeEncrypted(UserKeys::onlineMail, "me@example.org"));
    // Looks at the raw bytes of the file, since the getter decrypts and would hide a text stored
    // in clear.
    EXPECT_FALSE(test::TempWorkdir::readFile(s.path()).contains("me@example.org"));
    EXPECT_EQ(s.readEncrypted(UserKeys::onlineMail), "me@example.org");
}

TEST(UserSettings, FoldersDefaultToTheUserDirectory)
{
    test::TempWorkdir dir;
    UserSettings s(dir.mkdir("u/"));
    EXPECT_EQ(s.recallFolder("adddir"), dir.path() + "u/");
    ASSERT_TRUE(s.rememberFolder("/media/pics/", "adddir"));
    EXPECT_EQ(s.recallFolder("adddir"), "/media/pics/");
    // Each key remembers its own folder, so setting "adddir" leaves "picdir" at the user's
    // directory.
    EXPECT_EQ(s.recallFolder("picdir"), dir.path() + "u/");
}

// --- font text ---------------------------------------------------------------------------------

struct FontCase
{
    const char *text;
    const char *family;
    int size;
    const char *styles; // BIUS
    QRgb rgb;
};

class FontTextRoundTrip : public ::testing::TestWithParam<FontCase>
{
};

TEST_P(FontTextRoundTrip, ParsesAndWritesBackUnchanged)
{
    const FontCase &c = GetParam();
    FontText f;
    ASSERT_TRUE(parseFontText(c.text, &f));
    EXPECT_EQ(f.family, c.family);
    EXPECT_EQ(f.pointSize, c.size);
    const QString styles
        = QString("%1%2%3%4").arg(f.bold).arg(f.italic).arg(f.underline).arg(f.strikeOut);
    EXPECT_EQ(styles, c.styles);
    // Masks out the alpha byte, which QRgb carries and the expected values leave out.
    EXPECT_EQ(f.color().rgb() & 0xFFFFFF, c.rgb);
    EXPECT_EQ(formatFontText(f), c.text);
    const QFont qf = f.font();
    EXPECT_EQ(qf.bold(), f.bold);
    EXPECT_EQ(qf.underline(), f.underline);
    EXPECT_EQ(qf.pointSize(), c.size);
}

// A colour number is written as $00 followed by blue, green and red, the reverse of QRgb:
// $00FF8000 has blue FF, green 80 and red 00, which gives 0x0080FF. Named colours are written back
// as names.
INSTANTIATE_TEST_SUITE_P(
    Forms, FontTextRoundTrip,
    ::testing::Values(FontCase{"Tahoma,8,0000,clWindowText", "Tahoma", 8, "0000", 0x000000},
                      FontCase{"Arial,12,1010,$000000FF", "Arial", 12, "1010", 0xFF0000},
                      FontCase{"Times New Roman,10,0101,$00FF8000", "Times New Roman", 10, "0101",
                               0x0080FF},
                      FontCase{"DejaVu Sans,14,1111,clNavy", "DejaVu Sans", 14, "1111", 0x000080}));

TEST(FontText, UnchangedColourKeepsItsName)
{
    FontText f;
    ASSERT_TRUE(parseFontText("Tahoma,8,0000,clWindowText", &f));
    QFont qf("Arial", 11);
    qf.setItalic(true);
    f.setFont(qf);
    // Black is what clWindowText already stands for, so the name is kept. Only a really different
    // colour is written as a number, with 12 34 56 turned round to 563412.
    f.setColor(Qt::black);
    EXPECT_EQ(formatFontText(f), "Arial,11,0100,clWindowText");
    f.setColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(formatFontText(f), "Arial,11,0100,$00563412");
}

class FontTextInvalid : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FontTextInvalid, FailsToParseAndDefaultFontFallsBack)
{
    EXPECT_FALSE(parseFontText(GetParam(), nullptr));
    test::TempWorkdir dir;
    dir.writeFile("u/user.ini", QByteArray("[defaultfont]\nfont=") + GetParam() + "\n");
    // Starts as true, so that the check below proves the call set it to false.
    bool ok = true;
    const FontText f = UserSettings(dir.path() + "u").defaultFont(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(formatFontText(f), "Tahoma,8,0000,clWindowText");
}

// Among the cases are missing fields, three style digits instead of four, a missing comma, a size
// of 0, an unknown colour name, digits that aren't hexadecimal and a colour number whose first
// byte isn't 00.
INSTANTIATE_TEST_SUITE_P(Table, FontTextInvalid,
                         ::testing::Values("Tahoma", "Tahoma,8", "Tahoma,8,000,clRed",
                                           "Tahoma,8,00000clRed", "Tahoma,big,0000,clRed",
                                           "Tahoma,8,0000,clNoSuchColour",
                                           "Tahoma,8,0000,$GG0000FF", "Tahoma,8,0000,$FF000008",
                                           "Tahoma,0,0000,clRed"));

TEST(FontText, StoredDefaultFontIsRead)
{
    test::TempWorkdir dir;
    UserSettings s(dir.mkdir("u/"));
    FontText f;
    ASSERT_TRUE(parseFontText("Arial,12,1010,$000000FF", &f));
    ASSERT_TRUE(s.writeDefaultFont(f));
    bool ok = false;
    EXPECT_EQ(s.defaultFont(&ok), f);
    EXPECT_TRUE(ok);
    // The flag is optional, and the stored $000000FF comes back as red.
    EXPECT_EQ(s.defaultFont().color(), QColor(Qt::red));
}

} // namespace
