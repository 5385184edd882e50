/*
 * Tests the dictionary core without a window: package headers, listing, loading and removing
 * dictionaries, checking words, the word lists of a user and the splitting of text into words. The
 * usual path is to write a package into a temporary folder, list that folder, pick an entry by its
 * id and hand it to an engine, so the package has to exist before the listing is made. Damaged
 * packages take the same path, which shows whether they are refused at the header or at the load.
 * The word list files are compared byte by byte.
 */
#include "spelling/Dictionaries.h"
#include "spelling/DictionaryPackage.h"
#include "spelling/LanguageIds.h"
#include "spelling/SpellEngine.h"
#include "spelling/SpellWalk.h"
#include "spelling/WordLists.h"

#include "tests/spelling/SpellFixtures.h"
#include "tests/support/TempWorkdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// gtest builds a new fixture object for each test, so a test starts with its own folders and sees
// no files from the one before.
class SpellingCore : public ::testing::Test
{
protected:
    // Has to stay the first member: the two paths below are made through it, and members are
    // initialised in the order of their declaration.
    TempWorkdir work;
    QString dicDir = work.mkdir(QStringLiteral("dics/"));
    QString userdir = work.mkdir(QStringLiteral("users/anna/"));

    // Writes a good German package into dicDir and returns its full path. A failed write is
    // recorded with EXPECT_TRUE and the test goes on, because ASSERT_TRUE cannot be used in a
    // function that returns a value.
    QString package(const QString &name)
    {
        const QString path = dicDir + name;
        EXPECT_TRUE(writeLatin1GermanPackage(path));
        return path;
    }
    // Lists both sources anew on each call, so files added or removed since the last call count.
    // The id is the file name for a package, such as de_small.oxt, and has the prefix system: for
    // a system dictionary. An id that is not listed fails the test, but the caller still gets d
    // back.
    dicInfo find(const QString &id)
    {
        dicInfo d;
        EXPECT_TRUE(findDictionary(listDictionaries(dicDir, {kSystemDir}), id, &d))
            << id.toStdString();
        return d;
    }
};

TEST_F(SpellingCore, HeaderComesFromTheXmlMembersWithoutLoadingTheDictionary)
{
    const QString path = package(QStringLiteral("de_small.oxt"));
    DictionaryHeader h;
    QString error;
    ASSERT_TRUE(readPackageHeader(path, &h, &error)) << error.toStdString();
    EXPECT_EQ(h.displayName, QStringLiteral("Small German")); // the English one, not the first
    EXPECT_EQ(h.version, QStringLiteral("2.1"));
    EXPECT_EQ(h.identifier, QStringLiteral("org.example.dict.de"));
    EXPECT_EQ(h.publisher, QStringLiteral("Example Publisher"));
    EXPECT_EQ(h.locale, QStringLiteral("de-DE"));
    EXPECT_EQ(h.languageId, 1031);
    EXPECT_EQ(h.languageName, QStringLiteral("Deutsch (Deutschland)"));
    EXPECT_TRUE(h.supportsSpelling);
    EXPECT_TRUE(h.supportsHyphenation);
    EXPECT_EQ(h.affMember, QStringLiteral("dicts/de_small.aff"));
    // Takes only the path, so it reads the header by itself. The lines are joined with CR LF and
    // there is none after the last.
    EXPECT_EQ(describeDictionary(path),
              QStringLiteral("Name: Small German\r\nVersion: 2.1\r\nIdentifier: org.example.dict.de"
                             "\r\nPublisher: Example Publisher\r\nLanguage: Deutsch (Deutschland)"
                             "\r\nSupports Spelling: Yes\r\nSupports Hyphenation: Yes"));
}

// With names in fr and de but none in en, the order in the XML decides: fr stands first, so
// Allemand is taken.
TEST_F(SpellingCore, DisplayNameFallsBackToTheFirstWhenNoneIsEnglish)
{
    DictionaryHeader h;
    ASSERT_TRUE(
        parseDescriptionXml(descriptionXml({{QStringLiteral("fr"), QStringLiteral("Allemand")},
                                            {QStringLiteral("de"), QStringLiteral("Deutsch")}}),
                            &h));
    EXPECT_EQ(h.displayName, QStringLiteral("Allemand"));
}

// Hyphen and underscore count as the same separator. de-BE is cut to de and gives 1031, while
// xx-YY and the empty locale match nothing and end at 1033.
TEST(LanguageIds, TableThenTwoLettersThenUsEnglish)
{
    EXPECT_EQ(languageIdForLocale(QStringLiteral("de-DE")), 1031);
    EXPECT_EQ(languageIdForLocale(QStringLiteral("en_GB")), 2057);
    EXPECT_EQ(languageIdForLocale(QStringLiteral("de-AT")), 3079);
    EXPECT_EQ(languageIdForLocale(QStringLiteral("de-BE")), 1031); // not in the table: "de"
    EXPECT_EQ(languageIdForLocale(QStringLiteral("en-PH")), 1033);
    EXPECT_EQ(languageIdForLocale(QStringLiteral("xx-YY")), 1033);
    EXPECT_EQ(languageIdForLocale(QString()), 1033);
}

// Packages that must not be listed, or not load, each for its own reason.
struct HostilePackage
{
    // Also becomes the last part of the gtest name, so it has to be unique and made of letters,
    // digits or underscores.
    const char *name;
    ZipMembers members;
    // Decides what the test expects: true means that the package is listed and fails only in
    // load(), false that it does not appear in the list at all.
    bool headerReads; // the header is fine, the dictionary is not
};

// SpellingCore already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class HostilePackages : public SpellingCore, public ::testing::WithParamInterface<HostilePackage>
{
};

// The entity b stands for ten times a, and a for ten letters, so the name would grow to 100
// characters. That is small, so the test stays quick even with a parser that expands it.
QByteArray billionLaughs()
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
           "<description><display-name><name lang=\"en\">&b;</name></display-name></description>";
}

// aff and dic are only the locations written into dictionaries.xcu. The members themselves are
// x.aff and x.dic whatever is passed, so a case can point to a place outside the package while
// proper files lie inside it.
ZipMembers withXcu(const QString &aff, const QString &dic, const QByteArray &affBytes,
                   const QByteArray &dicBytes)
{
    return {{QStringLiteral("description.xml"),
             descriptionXml({{QStringLiteral("en"), QStringLiteral("X")}})},
            {QStringLiteral("dictionaries.xcu"),
             dictionariesXcu(QStringLiteral("%origin%/") + aff, QStringLiteral("%origin%/") + dic,
                             QStringLiteral("de-DE"))},
            {QStringLiteral("x.aff"), affBytes},
            {QStringLiteral("x.dic"), dicBytes}};
}

// The good package beside the bad one shows that a refused package neither stops the listing nor
// spoils the engine for the next load.
TEST_P(HostilePackages, AreRefusedWithAReason)
{
    const HostilePackage &c = GetParam();
    const QString path = dicDir + QStringLiteral("bad.oxt");
    ASSERT_TRUE(writeZip(path, c.members));
    package(QStringLiteral("good.oxt"));
    DictionaryHeader h;
    QString error;
    const bool header = readPackageHeader(path, &h, &error);
    EXPECT_EQ(header, c.headerReads) << error.toStdString();
    const QList<dicInfo> list = listDictionaries(dicDir, {});
    // Two entries if the bad header reads, otherwise just good.oxt. bad.oxt is listed ahead of
    // good.oxt, so first() is the bad one and last() the good one.
    ASSERT_EQ(list.size(), c.headerReads ? 2 : 1);
    EXPECT_EQ(list.last().dicFileName, QStringLiteral("good.oxt")); // after an unreadable one
    if (c.headerReads) {
        SpellEngine engine;
        EXPECT_FALSE(engine.load(list.first(), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(engine.isLoaded());
        // The same engine is used again on purpose: a failed load must leave it able to take
        // another dictionary.
        EXPECT_TRUE(engine.load(list.last(), &error)) << error.toStdString();
    }
}

// The first three cases fail at the header, the other four at the load. OversizedXml puts
// kMaxPackageXmlSize spaces between tags of 13 and 14 bytes, so the member is 27 bytes over the
// limit. In TraversalLocation and AbsoluteLocation just the location of the aff file is bad, so
// that alone has to cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Packages, HostilePackages,
    ::testing::Values(
        HostilePackage{
            "NoDescription",
            {{QStringLiteral("dictionaries.xcu"),
              dictionariesXcu(QStringLiteral("%origin%/x.aff"), QStringLiteral("%origin%/x.dic"),
                              QStringLiteral("de-DE"))}},
            false},
        HostilePackage{"EntitiesInADtd",
                       {{QStringLiteral("description.xml"), billionLaughs()},
                        {QStringLiteral("dictionaries.xcu"), QByteArray("<x/>")}},
                       false},
        HostilePackage{"OversizedXml",
                       {{QStringLiteral("description.xml"),
                         "<description>" + QByteArray(kMaxPackageXmlSize, ' ') + "</description>"},
                        {QStringLiteral("dictionaries.xcu"), QByteArray("<x/>")}},
                       false},
        HostilePackage{"TraversalLocation",
                       withXcu(QStringLiteral("../../../etc/x.aff"), QStringLiteral("x.dic"),
                               "SET UTF-8\n", "1\nwort\n"),
                       true},
        HostilePackage{"AbsoluteLocation",
                       withXcu(QStringLiteral("/etc/x.aff"), QStringLiteral("x.dic"), "SET UTF-8\n",
                               "1\nwort\n"),
                       true},
        HostilePackage{"DicIsNotADictionary",
                       withXcu(QStringLiteral("x.aff"), QStringLiteral("x.dic"), "SET UTF-8\n",
                               "<html>not a word list</html>"),
                       true},
        HostilePackage{"UnknownEncoding",
                       withXcu(QStringLiteral("x.aff"), QStringLiteral("x.dic"),
                               "SET NO-SUCH-CHARSET\n", "1\nwort\n"),
                       true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SpellingCore, NotAZipIsNotListed)
{
    // Begins with the signature of a zip entry but has no directory behind it, so a look at the
    // first bytes is not enough to refuse it. The name a.oxt puts it ahead of the good b.oxt.
    work.writeFile(QStringLiteral("dics/a.oxt"), "PK\x03\x04 truncated");
    package(QStringLiteral("b.oxt"));
    QStringList names;
    const QList<dicInfo> list = listDictionaries(dicDir, {}, &names);
    ASSERT_EQ(list.size(), 1);
    // The names run parallel to the list: a skipped file must not leave a name behind, or the
    // indexes would no longer match.
    EXPECT_EQ(names, QStringList{QStringLiteral("Deutsch (Deutschland)")});
}

TEST_F(SpellingCore, SystemDictionariesAreListedAfterThePackages)
{
    package(QStringLiteral("de_small.oxt"));
    const QList<dicInfo> list = listDictionaries(dicDir, {kSystemDir});
    // One package and at least two system dictionaries. It is a lower bound because the number of
    // system dictionaries depends on the machine.
    ASSERT_GE(list.size(), 3);
    EXPECT_FALSE(list.first().isSystem());
    dicInfo de = find(QStringLiteral("system:de_DE"));
    EXPECT_TRUE(de.isSystem());
    EXPECT_EQ(de.languageId, 1031);
    EXPECT_EQ(de.dicDisplayName, QStringLiteral("Deutsch (Deutschland) [de_DE]"));
    QString error;
    // Only packages can be removed. The call has to fail and leave the file of the system
    // dictionary in place.
    EXPECT_FALSE(removePackage(de, dicDir, &error));
    EXPECT_TRUE(QFile::exists(de.path));
}

// The same German words through a UTF-8 dictionary and an ISO-8859-1 one.
class Encodings : public SpellingCore, public ::testing::WithParamInterface<const char *>
{
};

// The parameter is a dictionary id. Both dictionaries have to give the same answers, so the caller
// need not know in which encoding the words are stored.
TEST_P(Encodings, UmlautsAndSharpSAreCheckedAndSuggested)
{
    package(QStringLiteral("de_small.oxt"));
    SpellEngine engine;
    QString error;
    ASSERT_TRUE(engine.load(find(QString::fromLatin1(GetParam())), &error)) << error.toStdString();
    EXPECT_TRUE(engine.isCorrect(QStringLiteral("Grüße")));
    EXPECT_TRUE(engine.isCorrect(QStringLiteral("Straße")));
    EXPECT_TRUE(engine.isCorrect(QStringLiteral("schön")));
    EXPECT_FALSE(engine.isCorrect(QStringLiteral("Grüsse")));
    EXPECT_FALSE(engine.isCorrect(QStringLiteral("Strasze")));
    EXPECT_FALSE(engine.isCorrect(QStringLiteral("€uro"))); // not in ISO-8859-1 at all
    EXPECT_TRUE(engine.suggestions(QStringLiteral("Grüsse")).contains(QStringLiteral("Grüße")));
    EXPECT_TRUE(engine.suggestions(QStringLiteral("schoen")).contains(QStringLiteral("schön")));
    EXPECT_EQ(engine.languageId(), 1031);
}

// Without a name generator gtest numbers the cases 0 and 1. The ids themselves could not serve as
// names, since a test name may not hold a colon, a hyphen or a dot.
INSTANTIATE_TEST_SUITE_P(Dictionaries, Encodings,
                         ::testing::Values("system:de_DE", "de_small.oxt"));

// The name after SET is brought to one spelling, so ISO8859-1 gains its hyphen and
// microsoft-cp1251 becomes windows-1251. Comment lines are passed over, a CR at the end is
// dropped, and a file without SET counts as ISO-8859-1.
TEST_F(SpellingCore, EncodingNamesOfAffFiles)
{
    EXPECT_EQ(SpellEngine::affEncoding("# c\nSET ISO8859-1\n"), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(SpellEngine::affEncoding("SET UTF-8\r\n"), QStringLiteral("UTF-8"));
    EXPECT_EQ(SpellEngine::affEncoding("SET microsoft-cp1251\n"), QStringLiteral("windows-1251"));
    EXPECT_EQ(SpellEngine::affEncoding("TRY abc\n"), QStringLiteral("ISO-8859-1"));
    package(QStringLiteral("de_small.oxt"));
    SpellEngine engine;
    ASSERT_TRUE(engine.load(find(QStringLiteral("de_small.oxt"))));
    EXPECT_EQ(engine.encoding(), QStringLiteral("ISO-8859-1"));
}

TEST_F(SpellingCore, WordListsAreUtf16WithMarkAndCrLfAndKeepEachEntryOnce)
{
    ASSERT_TRUE(addIgnoredWord(userdir, 1031, QStringLiteral("Grüsse")));
    ASSERT_TRUE(addIgnoredWord(userdir, 1031, QStringLiteral("grüsse"))); // same, other case
    ASSERT_TRUE(addIgnoredWord(userdir, 1031, QStringLiteral("Lorvenda")));
    // Grüsse and CR LF are 8 units, Lorvenda and CR LF are 10, so 18 units of 2 bytes after the 2
    // bytes of the mark. The length has to be given: the high byte of a Latin letter is zero and
    // would end the array early. The cast takes the byte order of the machine, which must be
    // little-endian to match the mark FF FE.
    const QByteArray expected
        = QByteArray("\xFF\xFE", 2)
          + QByteArray(reinterpret_cast<const char *>(u"Grüsse\r\nLorvenda\r\n"), 18 * 2);
    EXPECT_EQ(TempWorkdir::readFile(userdir + QStringLiteral("1031_ignore.dat")), expected);
    EXPECT_EQ(readIgnoreList(userdir, 1031),
              (QStringList{QStringLiteral("Grüsse"), QStringLiteral("Lorvenda")}));

    ASSERT_TRUE(addReplacement(userdir, 1033, QStringLiteral("teh"), QStringLiteral("the")));
    // The key is compared without case, so the second call reports success but the first entry
    // stays as it is: the, not THE. The file holds 9 units, teh,the and CR LF.
    ASSERT_TRUE(addReplacement(userdir, 1033, QStringLiteral("TEH"), QStringLiteral("THE")));
    EXPECT_EQ(TempWorkdir::readFile(userdir + QStringLiteral("1033_replace.dat")),
              QByteArray("\xFF\xFE", 2)
                  + QByteArray(reinterpret_cast<const char *>(u"teh,the\r\n"), 9 * 2));
    ASSERT_EQ(readReplacements(userdir, 1033).size(), 1);
    EXPECT_EQ(readReplacements(userdir, 1033).first().second, QStringLiteral("the"));
}

TEST_F(SpellingCore, AFailedWordListWriteIsReported)
{
    // A folder of that name makes opening the file for writing fail, whatever rights the test runs
    // with.
    QDir().mkpath(userdir + QStringLiteral("1031_ignore.dat")); // a folder where the file goes
    QString error;
    EXPECT_FALSE(addIgnoredWord(userdir, 1031, QStringLiteral("Wort"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Without a user folder nothing is written or read in the current folder.
    EXPECT_FALSE(addIgnoredWord(QString(), 1031, QStringLiteral("Wort"), &error));
    // An empty folder joined to the file name would give the bare name, which means a file in the
    // current folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("1031_ignore.dat")));
    EXPECT_TRUE(readIgnoreList(QString(), 1031).isEmpty());
}

struct WalkCase
{
    const char *name;
    // Ends at the first zero unit, since fromUtf16 gets no length. The case Empty therefore gives
    // an empty string.
    const char16_t *text;
    QStringList words;
};

class Walk : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(Walk, SplitsAtTheSeparators)
{
    const QString text = QString::fromUtf16(GetParam().text);
    QStringList words;
    // Each search starts at the end of the last word, and an invalid span ends the loop. nextWord
    // has to move forward each time, or the loop would not end.
    for (WordSpan w = nextWord(text, 0); w.isValid(); w = nextWord(text, w.end())) {
        // The position refers to the whole text, also where a quote is cut off: in the
        // ApostrophesAndDigits text, quoted starts at 7, after the apostrophe at 6.
        EXPECT_EQ(text.mid(w.position, w.word.size()), w.word);
        words.append(w.word);
    }
    EXPECT_EQ(words, GetParam().words);
}

// AllSeparators has 34 one-character words with exactly one separator between neighbours, so a
// character missing from the set would join two words and fail the case. U+2029 is the paragraph
// separator and U+FFFC the character Qt puts in the text for an embedded object. An apostrophe
// counts inside a word but not at its edges.
INSTANTIATE_TEST_SUITE_P(
    Texts, Walk,
    ::testing::Values(
        WalkCase{"LineBreak", u"Ende\nAnfang", {QStringLiteral("Ende"), QStringLiteral("Anfang")}},
        WalkCase{"ParagraphSeparator",
                 u"Ende\u2029Anfang",
                 {QStringLiteral("Ende"), QStringLiteral("Anfang")}},
        WalkCase{"AllSeparators",
                 u"a<b>c!d.e,f;g:h/i\\j|k[l]m{n}o(p)q+r_s=t~u&v$w%x^y*z?0#1-2@3\"4`5\t6\r7",
                 QString::fromLatin1(
                     "a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7")
                     .split(QLatin1Char(' '))},
        WalkCase{"ApostrophesAndDigits",
                 u"don't 'quoted' 3rd 2024",
                 {QStringLiteral("don't"), QStringLiteral("quoted"), QStringLiteral("3rd"),
                  QStringLiteral("2024")}},
        WalkCase{"LastWordWithoutBreak", u"Grüße", {QStringLiteral("Grüße")}},
        WalkCase{"PictureBetweenWords",
                 u"Bild\uFFFCText",
                 {QStringLiteral("Bild"), QStringLiteral("Text")}},
        WalkCase{"NoWordCharacters", u" .,;-- \n\t'' ", {}}, WalkCase{"Empty", u"", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The refusals come first, each for one reason: a name with a path, a wrong extension, a file that
// is no package. The bool allows an existing package to be replaced; without it the second
// installation as de.oxt fails.
TEST_F(SpellingCore, InstallChecksThePackageAndItsNameThenCopiesIt)
{
    const QString source = work.path() + QStringLiteral("download.oxt");
    ASSERT_TRUE(writeLatin1GermanPackage(source));
    QString error;
    EXPECT_FALSE(installPackage(source, dicDir, QStringLiteral("../evil.oxt"), false, &error));
    EXPECT_FALSE(installPackage(source, dicDir, QStringLiteral("a.txt"), false, &error));
    const QString broken = work.writeFile(QStringLiteral("broken.oxt"), "not a zip");
    EXPECT_FALSE(installPackage(broken, dicDir, QStringLiteral("broken.oxt"), false, &error));
    ASSERT_TRUE(installPackage(source, dicDir, QStringLiteral("de.oxt"), false, &error))
        << error.toStdString();
    EXPECT_FALSE(installPackage(source, dicDir, QStringLiteral("de.oxt"), false, &error));
    EXPECT_TRUE(installPackage(source, dicDir, QStringLiteral("de.oxt"), true, &error));
    // One file is left after six calls, so the refused ones put nothing into the folder and the
    // replacement made no second copy.
    EXPECT_EQ(QDir(dicDir).entryList(QDir::Files), QStringList{QStringLiteral("de.oxt")});
    const dicInfo d = find(QStringLiteral("de.oxt"));
    EXPECT_TRUE(removePackage(d, dicDir, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dicDir + QStringLiteral("de.oxt")));
}

} // namespace
