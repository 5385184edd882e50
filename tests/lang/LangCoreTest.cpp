/*
 * Checks text lookup in language files, the XML settings class beneath it, the choice of language
 * code, the seeding of shipped files and the parsing of the download list. A typical test creates
 * a LangFixture, writes a language file, sets the mode or code through the static LangContext and
 * then asks for texts. Keys added in development mode reach the disk when releaseLanguageFile() is
 * called, so tests release before they reread a file. Most cases that touch files use temporary
 * folders and compare contents, times or permissions afterwards.
 */
#include "tests/lang/LangTestSupport.h"

#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/TXMLIniFile.h"
#include "lang/Translate.h"
#include "startup/Startup.h"

#include "platform/IniFile.h"
#include "tests/platform/UmaskGuard.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

using namespace lrvzq;
using lrvzq::test::LangFixture;
using lrvzq::test::TempWorkdir;

namespace {

// One section with a plain text, a text equal to the "not set" marker, a key with a capital letter
// and a text with entities, followed by an empty section. Tests rely on the order of the keys, and
// some compare the file with these exact bytes.
const QByteArray kSample
    = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<ini>\n"
                        "  <section name=\"dlg\">\n"
                        "    <ident name=\"caption\">Anmeldung</ident>\n"
                        "    <ident name=\"marked\">no value was set until now</ident>\n"
                        "    <ident name=\"Upper\">Gross</ident>\n"
                        "    <ident name=\"amp\">A &amp; B &lt;c&gt;</ident>\n"
                        "  </section>\n"
                        "  <section name=\"other\"/>\n"
                        "</ini>\n");

struct LookupCase
{
    // Becomes the last part of the test name, so it has to be unique and made of characters that
    // are valid in an identifier.
    const char *label;
    const char *section;
    const char *key;
    bool devMode;
    // "Default" means that the lookup fell back to the text passed by the caller, which is that
    // word in every case.
    const char *expected;
};

class LookupTable : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(LookupTable, ReturnsStoredTextOrDefault)
{
    LangFixture fx;
    fx.writeLang(QStringLiteral("en_UK"), kSample);
    const LookupCase &c = GetParam();
    // The mode is set after the fixture is built and before the first lookup, since it decides how
    // a missing or marked text is treated.
    LangContext::setLangDevMode(c.devMode);
    EXPECT_EQ(translate(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                        QStringLiteral("Default")),
              QString::fromUtf8(c.expected));
    releaseLanguageFile();
}

// The marker text counts as missing only in development mode: "marked" returns the stored marker
// with false and "Default" with true. Section and key names are compared with case, so "upper"
// does not find "Upper". Empty names and a quote inside a name must end in the default as well,
// not in an error or a wrong match.
INSTANTIATE_TEST_SUITE_P(
    Lang, LookupTable,
    ::testing::Values(LookupCase{"present", "dlg", "caption", false, "Anmeldung"},
                      LookupCase{"presentDev", "dlg", "caption", true, "Anmeldung"},
                      LookupCase{"missingKey", "dlg", "nothere", false, "Default"},
                      LookupCase{"missingSection", "nosuch", "caption", false, "Default"},
                      LookupCase{"markerOutsideDev", "dlg", "marked", false,
                                 "no value was set until now"},
                      LookupCase{"markerInDev", "dlg", "marked", true, "Default"},
                      LookupCase{"caseMatters", "dlg", "upper", false, "Default"},
                      LookupCase{"sectionCase", "DLG", "caption", false, "Default"},
                      LookupCase{"entities", "dlg", "amp", false, "A & B <c>"},
                      LookupCase{"emptySection", "", "caption", true, "Default"},
                      LookupCase{"emptyKey", "dlg", "", true, "Default"},
                      LookupCase{"quoteInName", "dl\"g", "caption", false, "Default"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(LangDevMode, AddsMissingKeyAsLastIdentAndMissingSectionAsLastSection)
{
    LangFixture fx;
    const QString file = fx.writeLang(QStringLiteral("en_UK"), kSample);
    LangContext::setLangDevMode(true);
    EXPECT_EQ(translate("dlg", "newkey", "New text"), QStringLiteral("New text"));
    EXPECT_EQ(translate("fresh", "title", "Fresh"), QStringLiteral("Fresh"));
    // The key exists but holds the marker, so development mode replaces its text where it stands:
    // it keeps second place in the order checked below, while "newkey" goes to the end.
    EXPECT_EQ(translate("dlg", "marked", "Marked default"), QStringLiteral("Marked default"));
    releaseLanguageFile();

    // A separate object reads the file from disk, so the checks see what was really written at
    // release and not what the lookup keeps in memory.
    TXMLIniFile reread(file);
    EXPECT_EQ(reread.ReadSection("dlg"),
              (QStringList{"caption", "marked", "Upper", "amp", "newkey"}));
    EXPECT_EQ(reread.ReadString("dlg", "newkey", {}), QStringLiteral("New text"));
    EXPECT_EQ(reread.ReadString("dlg", "marked", {}), QStringLiteral("Marked default"));
    EXPECT_EQ(reread.ReadSections(), (QStringList{"dlg", "other", "fresh"}));
    EXPECT_EQ(reread.ReadString("fresh", "title", {}), QStringLiteral("Fresh"));
}

// Without a file, development mode starts from an empty one and collects each looked-up default in
// call order. Nothing else may get in: one section, two keys.
TEST(LangDevMode, MissingFileComesIntoBeingWithExactlyTheLookedUpTexts)
{
    LangFixture fx;
    LangContext::setLangDevMode(true);
    translate("a", "k1", "one");
    translate("a", "k2", "two");
    releaseLanguageFile();
    TXMLIniFile created(fx.langDir + "en_UK.xml");
    EXPECT_EQ(created.ReadSectionValues("a"), (QStringList{"k1=one", "k2=two"}));
    EXPECT_EQ(created.ReadSections(), QStringList{"a"});
}

TEST(LangFiles, FileIsWrittenOnlyWhenAKeyWasAdded)
{
    LangFixture fx;
    const QString file = fx.writeLang(QStringLiteral("en_UK"), kSample);
    // A date far in the past serves as a trap: any write, even one with identical content, would
    // move the modification time to the present.
    const QDateTime old(QDate(2001, 1, 1), QTime(12, 0));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    LangContext::setLangDevMode(true);
    // The key is present, so even development mode has nothing to add and the release must not
    // write.
    translate("dlg", "caption", "x");
    releaseLanguageFile();
    LangContext::setLangDevMode(false);
    // Here the key is missing, but outside development mode a lookup only returns the default and
    // leaves the file alone.
    translate("dlg", "nothere", "y");
    releaseLanguageFile();
    EXPECT_EQ(QFileInfo(file).lastModified(), old);
    EXPECT_EQ(TempWorkdir::readFile(file), kSample);
}

// A released file is kept in memory and reused while the file on disk is unchanged; any change
// on disk, even one of the same size, is read again.
enum class DiskChange { InPlaceSameSize, RenamedOverSameTime };

class ChangedOnDisk : public ::testing::TestWithParam<DiskChange>
{
};

TEST_P(ChangedOnDisk, IsReadAgainAfterRelease)
{
    LangFixture fx;
    const QString file = fx.writeLang(QStringLiteral("en_UK"), kSample);
    LangContext::setLangDevMode(true);
    ASSERT_EQ(translate("dlg", "caption", "x"), "Anmeldung");
    translate("dlg", "added", "y"); // written back at release, then kept
    releaseLanguageFile();
    // The answer "y" and not "z" shows that the key added before the release is found again, so
    // the default of this call is ignored.
    EXPECT_EQ(translate("dlg", "added", "z"), "y");
    releaseLanguageFile();

    QByteArray changed = TempWorkdir::readFile(file);
    // Old and new word both have nine letters, so the size of the file cannot reveal the change.
    changed.replace("Anmeldung", "Anmeldunx");
    if (GetParam() == DiskChange::InPlaceSameSize) {
        QFile f(file);
        // The file keeps its identity and its size; what changes is its content and the time of
        // writing. The block closes it, which flushes the data before the next lookup.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(changed), changed.size());
    } else {
        // The replacement gets the time of the old file and already has its size, so neither gives
        // the change away. What remains is that another file now stands under the name.
        const QDateTime time = QFileInfo(file).lastModified();
        const QString other = fx.work.writeFile(QStringLiteral("other.xml"), changed);
        QFile o(other);
        ASSERT_TRUE(o.open(QIODevice::ReadWrite));
        ASSERT_TRUE(o.setFileTime(time, QFileDevice::FileModificationTime));
        o.close();
        // The system call replaces an existing target in one step, whereas QFile::rename refuses
        // to overwrite one.
        ASSERT_EQ(
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    }
    EXPECT_EQ(translate("dlg", "caption", "x"), "Anmeldunx");
    // The added key was in the text read back from disk, so it has to survive the reload too.
    EXPECT_EQ(translate("dlg", "added", "z"), "y");
}

INSTANTIATE_TEST_SUITE_P(LangFiles, ChangedOnDisk,
                         ::testing::Values(DiskChange::InPlaceSameSize,
                                           DiskChange::RenamedOverSameTime));

// The order matters: the file is loaded while its folder exists, the folder then goes, and only
// the added key makes the release try to write. The second release fails in the same way, with a
// loadMessages() in between, and still the reporter is called just once. The report has to name
// the file.
TEST(LangFiles, WriteFailureIsReportedOncePerRun)
{
    LangFixture fx;
    fx.writeLang(QStringLiteral("en_UK"), kSample);
    QStringList reports;
    LangContext::setWriteFailureReporter([&](const QString &m) { reports << m; });
    LangContext::setLangDevMode(true);
    translate("dlg", "caption", "x");                  // the file is now cached
    ASSERT_TRUE(QDir(fx.langDir).removeRecursively()); // nowhere to write it back
    translate("dlg", "added", "y");
    releaseLanguageFile();
    loadMessages();
    translate("dlg", "another", "z");
    releaseLanguageFile();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(fx.langDir + "en_UK.xml"));
}

// The ident element is still open when the section ends, so the parser rejects the file.
// Development mode would normally add the missing key, but writing here would replace the user's
// damaged text with an almost empty file. The lookup gives the default instead and the bytes stay.
TEST(LangFiles, UnparsableFileStaysByteIdentical)
{
    LangFixture fx;
    const QByteArray broken
        = QByteArrayLiteral("<ini><section name=\"dlg\"><ident name=\"x\">Text</section>");
    const QString file = fx.writeLang(QStringLiteral("en_UK"), broken);
    LangContext::setLangDevMode(true);
    EXPECT_EQ(translate("dlg", "x", "Default"), QStringLiteral("Default"));
    loadMessages();
    releaseLanguageFile();
    {
        // The same rule holds without the lookup layer: a value set on an object whose file could
        // not be parsed must not reach the disk, even after the object is gone.
        TXMLIniFile direct(file);
        direct.WriteString("s", "k", "v");
    }
    EXPECT_EQ(TempWorkdir::readFile(file), broken);
}

// Both references drop out, which turns "x&e;&a;y" into "xy". Expanding the first would bring the
// content of a local file into a text, and expanding the second would add ten letters; nested
// declarations of that kind can grow without bound.
TEST(LangFiles, EntityDeclarationsAreNotExpanded)
{
    LangFixture fx;
    fx.writeLang(
        QStringLiteral("en_UK"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE ini [<!ENTITY e SYSTEM \"file:///etc/hostname\">"
        "<!ENTITY a \"aaaaaaaaaa\">]>\n"
        "<ini><section name=\"s\"><ident name=\"k\">x&e;&a;y</ident></section></ini>");
    EXPECT_EQ(translate("s", "k", "d"), QStringLiteral("xy"));
    releaseLanguageFile();
}

TEST(TXMLIniFileOps, SectionOperations)
{
    TempWorkdir work;
    const QString file = work.path() + "design.xml";
    {
        TXMLIniFile ini(file);
        ini.WriteString("a", "one", "1");
        ini.WriteString("a", "two", "2");
        ini.WriteString("b", "x", "3");
        ini.WriteInteger("b", "n", 42);
        // DeleteKey empties the value but keeps the key, hence "one=" in the list below.
        // EraseSection removes the section as a whole, and a section that does not exist is simply
        // ignored.
        ini.DeleteKey("a", "one");
        EXPECT_EQ(ini.ReadSectionValues("a"), (QStringList{"one=", "two=2"}));
        ini.EraseSection("b");
        ini.EraseSection("missing");
        ASSERT_TRUE(ini.UpdateFile());
    }
    TXMLIniFile again(file);
    EXPECT_EQ(again.ReadSections(), QStringList{"a"});
    // The key is still there with an empty text, so the result is empty and not "def". A default
    // is used only for a key that is absent, as the last check shows with 7.
    EXPECT_EQ(again.ReadString("a", "one", "def"), QString());
    EXPECT_EQ(again.ReadInteger("a", "two", 0), 2);
    EXPECT_EQ(again.ReadInteger("a", "missing", 7), 7);
}

// Of several language switches the last one wins, and the result takes precedence over the code
// stored in user.ini: the stored de_DE is returned at first, and en_UK after the switches are
// applied. It also stays in force when another user's folder becomes current.
TEST(LangCode, GerThenEngEndsInEnglishWhoeverLogsIn)
{
    LangFixture fx;
    ASSERT_TRUE(IniFile(fx.userDir + "user.ini").writeString("General", "langcode", "de_DE"));
    EXPECT_EQ(getLangCode(), QStringLiteral("de_DE"));
    const CommandLineOptions opts = parseCommandLine({"lorvenda_zq", "-GER", "-ENG"});
    LangContext::setDefaultLangCode(opts.defaultLangCode);
    EXPECT_EQ(getLangCode(), QStringLiteral("en_UK"));
    LangContext::setUserDir(fx.work.mkdir("work/bob/"));
    EXPECT_EQ(getLangCode(), QStringLiteral("en_UK"));

    // With -GER alone the code is German again, and the lookup now reads de_DE.xml, which shows
    // that the code really selects the file.
    LangContext::setDefaultLangCode(parseCommandLine({"x", "-GER"}).defaultLangCode);
    fx.writeLang("de_DE",
                 "<ini><section name=\"s\"><ident name=\"k\">Deutsch</ident></section></ini>");
    EXPECT_EQ(translate("s", "k", "English"), QStringLiteral("Deutsch"));
    releaseLanguageFile();
}

TEST(LangCode, ChangeIsWrittenOnlyToCurrentUsersIni)
{
    LangFixture fx;
    const QString bob = fx.work.mkdir("work/bob/");
    // The second account stores a different language, so a write to the wrong file or a read of
    // its own setting would show up.
    ASSERT_TRUE(IniFile(bob + "user.ini").writeString("General", "langcode", "en_UK"));
    const QByteArray bobBefore = TempWorkdir::readFile(bob + "user.ini");
    fx.writeLang("de_DE", "<ini/>");

    ASSERT_TRUE(changeLanguage("de_DE"));
    EXPECT_EQ(IniFile(fx.userDir + "user.ini").readString("General", "langcode"),
              QStringLiteral("de_DE"));
    EXPECT_EQ(TempWorkdir::readFile(bob + "user.ini"), bobBefore);
    // For the rest of the run every account sees the picked language.
    LangContext::setUserDir(bob);
    // The stored code of this account is en_UK, yet the language picked during this run comes
    // first.
    EXPECT_EQ(getLangCode(), QStringLiteral("de_DE"));
}

// Before anyone logs in there is no user folder: no user.ini of the current directory is read or
// written.
TEST(LangCode, WithoutUserNoSettingsFileOfTheCurrentDirectory)
{
    LangFixture fx;
    // With an empty folder, a path built by plain joining would be just "user.ini" and would thus
    // point into the current directory. The file placed there holds de_DE as bait.
    LangContext::setUserDir(QString());
    const QString cwd = fx.work.mkdir("cwd/");
    fx.work.writeFile("cwd/user.ini", "[General]\r\nlangcode=de_DE\r\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd));
    // Results are gathered in variables and checked only after the current directory is back,
    // because that directory belongs to the whole process and later tests depend on it.
    const QString read = getLangCode();
    // The bait is removed between the read and the write, so a user.ini found afterwards could
    // come only from setLangCode().
    QFile::remove(cwd + "user.ini");
    const bool set = setLangCode("fr_FR");
    const bool written = QFileInfo::exists(cwd + "user.ini");
    QDir::setCurrent(before);
    EXPECT_EQ(read, QStringLiteral("en_UK"));
    EXPECT_TRUE(set);
    EXPECT_FALSE(written);
    EXPECT_EQ(getLangCode(), QStringLiteral("fr_FR")); // the choice holds for this run
}

// The code becomes part of a file name, so it is checked on each way in: when it is set, when it
// is read from user.ini and when it is given as the default. A refused setting does not even
// create user.ini, and a bad stored or default code falls back to en_UK.
TEST(LangCode, EmptyOrUnsafeCodesAreNeverStoredOrUsed)
{
    LangFixture fx;
    const QString ini = fx.userDir + "user.ini";
    EXPECT_FALSE(setLangCode(QString()));
    EXPECT_FALSE(setLangCode("../evil"));
    EXPECT_FALSE(QFileInfo::exists(ini));
    ASSERT_TRUE(IniFile(ini).writeString("General", "langcode", "../../etc/passwd"));
    EXPECT_EQ(getLangCode(), QStringLiteral("en_UK"));
    LangContext::setDefaultLangCode("/abs");
    EXPECT_EQ(getLangCode(), QStringLiteral("en_UK"));
}

struct PathCase
{
    const char *value;
    // An empty text means that the value is refused and the built-in path for the language is used
    // instead.
    const char *expected; // relative to the languages folder
};

class HeaderPaths : public ::testing::TestWithParam<PathCase>
{
};

// The same value is used for both header entries. For "flags\x.png" the flag is "flags/x.png" and
// the help folder "flags/x.png/", since a help folder always ends in a slash here. For "../x.png"
// both are refused and become "flags/en_UK.png" and "help/en_UK/".
TEST_P(HeaderPaths, FlagAndHelpDirStayInsideLanguagesFolder)
{
    LangFixture fx;
    const QString v = QString::fromUtf8(GetParam().value);
    fx.writeLang("en_UK",
                 QStringLiteral("<ini><section name=\"general\"><ident name=\"flag\">%1</ident>"
                                "<ident name=\"helpdir\">%1</ident></section></ini>")
                     .arg(v.toHtmlEscaped())
                     .toUtf8());
    const QString expected = QString::fromUtf8(GetParam().expected);
    EXPECT_EQ(getLangFlagFile(), fx.langDir + (expected.isEmpty() ? "flags/en_UK.png" : expected));
    QString help = expected.isEmpty() ? QStringLiteral("help/en_UK/") : expected;
    if (!help.endsWith('/'))
        help += '/';
    EXPECT_EQ(getHelpDir(), fx.langDir + help);
}

// Backslashes count as separators and are turned round. Refused are paths that climb out, also
// after first going down ("help/../../x" goes one level down and two up), absolute paths, network
// shares and paths with a drive letter.
INSTANTIATE_TEST_SUITE_P(Lang, HeaderPaths,
                         ::testing::Values(PathCase{"flags/x.png", "flags/x.png"},
                                           PathCase{"flags\\x.png", "flags/x.png"},
                                           PathCase{"../x.png", ""}, PathCase{"help/../../x", ""},
                                           PathCase{"/etc/passwd", ""},
                                           PathCase{"\\\\server\\share", ""},
                                           PathCase{"C:\\x.png", ""}));

TEST(LangList, ListsLanguagesWithHeaderDefaults)
{
    LangFixture fx;
    fx.writeLang("de_DE", "<ini><section name=\"general\"><ident name=\"name\">Deutsch</ident>"
                          "<ident name=\"author\">A</ident></section></ini>");
    fx.writeLang("xx_XX", "<ini/>");
    // Only language files may be listed, so this text file must not raise the count to three.
    fx.work.writeFile("lang/readme.txt", "x");
    QStringList names;
    QList<langInfo> langs = listLanguages(&names);
    // The list is sorted by code because its order is not part of what is tested, while the checks
    // below use fixed positions.
    std::sort(langs.begin(), langs.end(),
              [](const langInfo &a, const langInfo &b) { return a.langCode < b.langCode; });
    ASSERT_EQ(langs.size(), 2);
    EXPECT_EQ(langs[0].langDisplayName, QStringLiteral("Deutsch"));
    EXPECT_EQ(langs[0].langFileName, QStringLiteral("de_DE.xml"));
    EXPECT_EQ(langs[1].langDisplayName, QStringLiteral("unknown language"));
    EXPECT_EQ(names.size(), 2);
    // The name in this header is the author and not the language. The file gives no version, so
    // "1.0.0" stands in; an empty file gets "unknown" as its author.
    const tLangAuthorInfo h = getLangFileHeader("de_DE");
    EXPECT_EQ(h.name, QStringLiteral("A"));
    EXPECT_EQ(h.version_str, QStringLiteral("1.0.0"));
    EXPECT_EQ(getLangFileHeader("xx_XX").name, QStringLiteral("unknown"));
}

struct OrdinalCase
{
    int number;
    const char *english;
};

class Ordinals : public ::testing::TestWithParam<OrdinalCase>
{
};

TEST_P(Ordinals, EnglishSuffixes)
{
    LangFixture fx;
    // No language file exists in this fixture, so the messages load with their built-in texts and
    // the English endings apply.
    loadMessages();
    EXPECT_EQ(ordinalSuffix(GetParam().number), QString::fromUtf8(GetParam().english));
}

// The last digit decides between st, nd and rd, unless the last two digits are 11, 12 or 13, which
// take th. So 21 gives "21st", but 111 ends in 11 and gives "111th". Zero takes th like the
// remaining digits.
INSTANTIATE_TEST_SUITE_P(Lang, Ordinals,
                         ::testing::Values(OrdinalCase{1, "1st"}, OrdinalCase{2, "2nd"},
                                           OrdinalCase{3, "3rd"}, OrdinalCase{4, "4th"},
                                           OrdinalCase{11, "11th"}, OrdinalCase{12, "12th"},
                                           OrdinalCase{13, "13th"}, OrdinalCase{21, "21st"},
                                           OrdinalCase{22, "22nd"}, OrdinalCase{23, "23rd"},
                                           OrdinalCase{101, "101st"}, OrdinalCase{111, "111th"},
                                           OrdinalCase{112, "112th"}, OrdinalCase{0, "0th"}));

TEST(Ordinals, GermanUsesAPeriod)
{
    LangFixture fx;
    fx.copyShipped();
    // The code has to be set before loadMessages(), which fills the messages from the file of the
    // language in force at that moment.
    LangContext::setDefaultLangCode("de_DE");
    loadMessages();
    EXPECT_EQ(ordinalSuffix(1), QStringLiteral("1."));
    EXPECT_EQ(ordinalSuffix(22), QStringLiteral("22."));
    EXPECT_EQ(msg(MSG_PROGRESSFOR, "a.txt"), QStringLiteral("Fortschritt für \"a.txt\"..."));
}

TEST(Catalogue, HasAllEntriesWithDistinctKeys)
{
    QSet<QString> keys;
    // The ids run from 0 up to MSG_COUNT without gaps. Two messages sharing a key would collapse
    // in the set and make it smaller than 112; such a pair would also share one translation.
    for (int i = 0; i < MSG_COUNT; ++i)
        keys.insert(QString::fromLatin1(messageKey(MessageId(i))));
    EXPECT_EQ(MSG_COUNT, 112);
    EXPECT_EQ(keys.size(), 112);
    EXPECT_EQ(messageDefault(MSG_MONTH5), QStringLiteral("Mai"));
    EXPECT_EQ(messageDefault(WEBCOPY_DLG_TIMELABEL), QStringLiteral("Estimated time left :"));
}

TEST(Seeding, CopiesMissingAndKeepsNewerUserFiles)
{
    LangFixture fx;
    const QString shipped = fx.work.mkdir("shipped/");
    fx.work.writeFile("shipped/en_UK.xml", "<ini><section name=\"s\"><ident name=\"a\">A</ident>"
                                           "<ident name=\"b\">B</ident></section></ini>");
    fx.work.writeFile("shipped/flags/en_UK.png", "png");
    fx.work.writeFile("shipped/help/en_UK/2.html", "<p>2</p>");
    // The first run meets a languages folder without these files, so everything is copied,
    // including the nested folders for flags and help.
    ASSERT_TRUE(seedLanguagesDir(shipped, fx.langDir));
    EXPECT_EQ(TempWorkdir::readFile(fx.langDir + "flags/en_UK.png"), QByteArray("png"));
    EXPECT_EQ(TempWorkdir::readFile(fx.langDir + "help/en_UK/2.html"), QByteArray("<p>2</p>"));

    // The user's copy is newer and has its own text for "a": kept, "c" from the update added.
    fx.writeLang("en_UK",
                 "<ini><section name=\"s\"><ident name=\"a\">Mine</ident></section></ini>");
    QFile f(fx.langDir + "en_UK.xml");
    f.open(QIODevice::ReadWrite);
    // One day in the future makes the user's copy clearly newer than the shipped file, whatever
    // the resolution of file times.
    f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(seedLanguagesDir(shipped, fx.langDir));
    TXMLIniFile merged(fx.langDir + "en_UK.xml");
    // A newer language file is merged key by key: "a" keeps the user's text, and "b", which the
    // user's copy lacked, is taken from the shipped file.
    EXPECT_EQ(merged.ReadString("s", "a", {}), QStringLiteral("Mine"));
    EXPECT_EQ(merged.ReadString("s", "b", {}), QStringLiteral("B"));
}

// Book designs go the same way; a folder seeded from itself (the portable layout) stays as it is.
TEST(Seeding, TreeCopiesMissingFilesAndNeverItself)
{
    LangFixture fx;
    const QString shipped = fx.work.mkdir("dBooks/");
    fx.work.writeFile("dBooks/design.xml", "<ini/>");
    fx.work.writeFile("dBooks/default/quit.png", "png");
    const QString target = fx.work.path() + "common/Diaries/";
    // The target does not exist yet, so the call also has to create the folders on the way down to
    // "default".
    ASSERT_TRUE(seedTree(shipped, target));
    EXPECT_EQ(TempWorkdir::readFile(target + "default/quit.png"), QByteArray("png"));
    fx.work.writeFile("common/Diaries/design.xml", "<ini>mine</ini>");
    QFile f(target + "design.xml");
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(seedTree(shipped, target));
    // Unlike a language file, a newer file in a plain tree is not merged; it is left byte for byte
    // as the user has it.
    EXPECT_EQ(TempWorkdir::readFile(target + "design.xml"), QByteArray("<ini>mine</ini>"));

    // Copying a file onto itself could empty it, so source and target being the same folder must
    // count as success without touching the content.
    ASSERT_TRUE(seedTree(shipped, shipped));
    EXPECT_EQ(TempWorkdir::readFile(shipped + "default/quit.png"), QByteArray("png"));
}

// The languages folder below the user's data home is the user's own: folders 0700 and copies 0600
// whatever the umask.
TEST(Seeding, CopiesArePrivateWhateverTheUmask)
{
    // With a mask of 0 nothing is taken away from the requested permissions, so a plain copy could
    // end up open to everyone. The expected modes can then come only from the seeding itself.
    const test::UmaskGuard permissive(0);
    LangFixture fx;
    const QString shipped = fx.work.mkdir("shipped/");
    fx.work.writeFile("shipped/en_UK.xml", "<ini><section name=\"s\"/></ini>");
    fx.work.writeFile("shipped/flags/en_UK.png", "png");
    // This folder does not exist before the call, so its mode and that of "flags" are set by the
    // seeding and not by the fixture.
    const QString target = fx.work.path() + "common/Languages/";
    ASSERT_TRUE(seedLanguagesDir(shipped, target));
    for (const QString &dir : {target, target + "flags/"})
        EXPECT_EQ(test::modeOf(QFile::encodeName(dir).constData()), 0700) << dir.toStdString();
    for (const QString &file : {target + "en_UK.xml", target + "flags/en_UK.png"})
        EXPECT_EQ(test::modeOf(QFile::encodeName(file).constData()), 0600) << file.toStdString();
}

// A language file that cannot be written whole (a full disk) stays as it was and the write fails.
TEST(TXMLIniFileOps, UpdateThatDoesNotFitKeepsTheOldFile)
{
    TempWorkdir work;
    const QByteArray old = "<ini><section name=\"s\"><ident name=\"k\">old</ident></section></ini>";
    const QString file = work.writeFile("de_DE.xml", old);
    TXMLIniFile ini(file);
    // 5000 characters cannot fit under the limit of 1024 bytes set next, while the old file is far
    // smaller. The file has been given to the object and the value set before the limit applies,
    // so only the writing is hit.
    ini.WriteString("s", "k", QString(5000, QLatin1Char('x')));
    const test::FileSizeLimit limit(1024);
    // If the limit could not be set, the write would succeed and the test would say nothing about
    // a full disk.
    ASSERT_TRUE(limit.active());
    QString error;
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_EQ(error, file);
    EXPECT_EQ(TempWorkdir::readFile(file), old);
    // Hidden files are listed as well, so a half-written temporary file left behind in the folder
    // would be noticed.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("de_DE.xml")});
}

// Element names that start with a digit are not well-formed XML, so the list needs a parser that
// accepts them; the number becomes the id. An entry without a language code is still listed. The
// file name is the last part of the address, but an address with ".." in it yields an empty name,
// so there is nothing to save under.
TEST(DownloadList, ReadsNumberedEntries)
{
    QList<langInfoDB> list;
    ASSERT_TRUE(parseLanguageDownloadList(
        "<langs><1><langname>Français</langname><langcode>fr_FR</langcode><version>1.1</version>"
        "<author>P</author><dlurl>https://h/x/fr_FR.xml</dlurl><www>https://p</www></1>"
        "<2><langname>Evil</langname><dlurl>https://h/../../x.sh</dlurl></2></langs>",
        &list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].langName, QStringLiteral("Français"));
    EXPECT_EQ(downloadFileName(list[0].dlURL), QStringLiteral("fr_FR.xml"));
    EXPECT_EQ(downloadFileName(list[1].dlURL), QString());
}

} // namespace
