// Importing "Digitales Tagebuch" exports: the fixture folder (three files, 50 entries, one file
// with a bad date), what the written entries hold, a second import, a write failure half-way and
// hostile or odd export documents.
#include "tests/importer_ext/DtbTestSupport.h"

#include "entries/EntryFileOps.h"
#include "importer_ext/DtbImport.h"
#include "platform/CodePage.h"

#include <QTextDocument>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Imports XML exports into a fresh account and checks what is stored, counted and reported. A file
// is taken whole or not at all: a bad entry or a failed write leaves none of its entries behind,
// while other files of the folder still go in. Entries already present are counted as duplicates,
// which makes a second import harmless to the account. DtbParse feeds single documents to the
// parser without a store, and DtbCli repeats the folder import through the command-line tool,
// checking exit codes and output.
class DtbImport : public DtbFixture
{
};

TEST_F(DtbImport, ListsExportFilesWithoutConfig)
{
    const QString dir = t.mkdir(QStringLiteral("list/"));
    // The configuration file is left out whatever the case of its name; folder.xml below is left
    // out for being a folder.
    t.writeFile(QStringLiteral("list/CONFIG.XML"), "<a/>");
    t.writeFile(QStringLiteral("list/a.xml"), "<a/>");
    t.writeFile(QStringLiteral("list/b.txt"), "x");
    t.mkdir(QStringLiteral("list/folder.xml/"));
    EXPECT_EQ(dtbimport::listExportFiles(dir), QStringList{QStringLiteral("a.xml")});
    QStringList fixture = dtbimport::listExportFiles(exportDir());
    // Sorted here so that the test does not depend on the order in which the files are listed.
    fixture.sort();
    EXPECT_EQ(fixture, (QStringList{"broken.xml", "diary2013.xml", "diary2014.xml"}));
}

TEST_F(DtbImport, ImportsTheFolderAndWritesNothingOfTheBrokenFile)
{
    const dtbimport::Summary s = importFixture();
    ASSERT_EQ(s.files.size(), 3);
    EXPECT_EQ(s.filesImported(), 2);
    EXPECT_EQ(s.filesFailed(), 1);
    // Twenty entries from each of the two good files; the ten of broken.xml are missing.
    EXPECT_EQ(s.entriesWritten(), 40);
    const dtbimport::FileOutcome &broken = s.files[0];
    EXPECT_EQ(broken.name, QStringLiteral("broken.xml"));
    EXPECT_FALSE(broken.ok);
    // Entries are counted from 1 in messages: five good ones come before the bad one.
    EXPECT_TRUE(broken.error.contains(QStringLiteral("entry 6"))) << broken.error.toStdString();
    EXPECT_EQ(broken.written, 0);
    // broken.xml's days (July 2014) stay empty although its first five entries are valid.
    EXPECT_EQ(store().countDayFolders(), 14);
    EXPECT_FALSE(store().dayFolderExists(QDate(2014, 7, 1)));

    // Three a day in document order, with titles, umlauts and CR LF lines in the code page.
    const QDate day(2013, 5, 2);
    ASSERT_EQ(store().countEntriesOfDay(day), 3);
    for (int n = 0; n < 3; ++n) {
        const EntryReadResult r = store().readEntry(day, n);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // Day 1 took numbers 1 to 3, so the entries 0 to 2 of day 2 carry 4 to 6.
        EXPECT_EQ(r.info.title, QString::fromUtf8("Tag 2 – Käsespätzle Nr. %1").arg(4 + n));
        EXPECT_EQ(r.info.filever_int, 3);
        EXPECT_EQ(r.info.filever, QStringLiteral("1.3"));
        EXPECT_EQ(r.info.addindex, -1);
        EXPECT_EQ(r.info.comment, QStringLiteral("Lorvenda ZQ - Importierter Tagebucheintrag"));
        EXPECT_EQ(r.info.usrname, QStringLiteral("anna"));
        // Imported entries carry no time of last saving.
        EXPECT_FALSE(r.info.lastSaved.isValid());
        // The stored body has CR LF line ends, and its last line is closed as well.
        EXPECT_EQ(CodePage::decode(r.body),
                  QString::fromUtf8("Grüße aus Köln, Eintrag %1.\r\nÄrger über die Straßenbahn, "
                                    "Öl und Übermut.\r\n\r\nZweiter Absatz mit ß.\r\n")
                      .arg(4 + n));
    }
    // The Latin-1 file reads the same text.
    const EntryReadResult latin = store().readEntry(QDate(2014, 6, 1), 0);
    ASSERT_TRUE(latin.ok());
    // A plain hyphen here, where the other file has an en dash: Latin-1 has no such character.
    EXPECT_EQ(latin.info.title, QString::fromUtf8("Tag 1 - Käsespätzle Nr. 1"));
    EXPECT_TRUE(CodePage::decode(latin.body).startsWith(QString::fromUtf8("Grüße aus Köln")));
    expectVerifyPasses();
}

TEST_F(DtbImport, SecondImportAddsNothingAndCountsWhatWasPresent)
{
    ASSERT_EQ(importFixture().entriesWritten(), 40);
    const auto before = filesBelow(user.userdir);
    const dtbimport::Summary again = importFixture();
    // The broken file fails again; the two good ones still count as imported although they add
    // nothing.
    EXPECT_EQ(again.entriesWritten(), 0);
    EXPECT_EQ(again.duplicates(), 40);
    EXPECT_EQ(again.filesImported(), 2);
    EXPECT_EQ(filesBelow(user.userdir), before);
}

TEST_F(DtbImport, ImportedEntriesFollowTheDaysEntries)
{
    // Entries 0 and 1 of the day exist: the file's entries of that day become 2, 3 and 4.
    OpenedDiary state;
    QString error;
    // These two take numbers 0 and 1 on a day for which the file brings three entries, so the day
    // ends with five.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(store().addEntry(QDate(2013, 5, 1), "own", EntryInfo::DefaultBackground, -1,
                                     state, &error));
    const dtbimport::FileOutcome f
        = dtbimport::importExportFile(store(), exportDir() + QStringLiteral("diary2013.xml"));
    ASSERT_TRUE(f.ok) << f.error.toStdString();
    EXPECT_EQ(store().countEntriesOfDay(QDate(2013, 5, 1)), 5);
    EXPECT_EQ(store().readEntry(QDate(2013, 5, 1), 2).info.title,
              QString::fromUtf8("Tag 1 – Käsespätzle Nr. 1"));
    EXPECT_EQ(store().readEntry(QDate(2013, 5, 1), 4).info.title,
              QString::fromUtf8("Tag 1 – Käsespätzle Nr. 3"));
}

TEST_F(DtbImport, AWriteFailingHalfWayTakesBackWhatTheFileWrote)
{
    HookGuard guard;
    int writes = 0;
    // Returning false makes a step fail. Other kinds of step pass without being counted, and of
    // the file writes the 15th alone fails, so anything written afterwards works again.
    entryfs::setFileStepHook([&writes](entryfs::FileStep step, const QString &) {
        return step != entryfs::FileStep::WriteFile || ++writes != 15;
    });
    const dtbimport::FileOutcome f
        = dtbimport::importExportFile(store(), exportDir() + QStringLiteral("diary2013.xml"));
    entryfs::setFileStepHook({});
    EXPECT_FALSE(f.ok);
    // Makes sure the failure came after a good number of writes, since otherwise there would be
    // nothing to take back.
    EXPECT_GT(writes, 10);
    QStringList captions;
    diaryResults results;
    store().listAllEntries(&captions, &results);
    // The captions are joined for the failure message, to show which entries were left over.
    EXPECT_TRUE(results.isEmpty()) << captions.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DtbImport, TextTheCodePageCannotHoldIsStoredAsRtf)
{
    const QString text = QString::fromUtf8("Käse € 😀 東京\nzweite Zeile");
    QString error;
    // The emoji and the Japanese characters have no place in an 8-bit Western code page, so the
    // whole text becomes RTF.
    const QByteArray body = dtbimport::bodyFromText(text, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(body.startsWith("{\\rtf"));
    QTextDocument doc;
    // Reads the RTF back through the entry loader. The emoji is a surrogate pair in a QString, so
    // both halves have to survive the way there and back.
    ASSERT_TRUE(entrybody::loadInto(&doc, body, EntryInfo::DefaultBackground, &error));
    EXPECT_EQ(doc.toPlainText(), text);
    // Text that fits stays 8-bit lines.
    EXPECT_EQ(dtbimport::bodyFromText(QString::fromUtf8("Grüße\nx"), &error), "Gr\xfc\xdf"
                                                                              "e\r\nx\r\n");
}

struct ParseCase
{
    const char *name;
    QByteArray xml;
    bool ok;
    // Zero for a refused document, even if valid entries come before the bad one: nothing of a
    // faulty file is handed on.
    int entries;
    // A piece of text the error must contain, such as the number of the bad entry.
    const char *errorPart;
};

class DtbParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(DtbParse, Document)
{
    const ParseCase &c = GetParam();
    const dtbimport::ParseResult r = dtbimport::parseExport(c.xml);
    EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
    EXPECT_EQ(r.entries.size(), c.entries);
    EXPECT_TRUE(r.error.contains(QLatin1String(c.errorPart))) << r.error.toStdString();
    // Replacement characters would mean that Latin-1 bytes were decoded as UTF-8, and "lol" that
    // an entity had been expanded. Refused documents have no entries, so this looks at the
    // accepted ones.
    for (const dtbimport::ExportEntry &e : r.entries) {
        EXPECT_FALSE(e.text.contains(QChar::ReplacementCharacter));
        EXPECT_FALSE(e.text.contains(QStringLiteral("lol")));
    }
}

// A QByteArray rather than a plain literal, so that + can join it with the tags around it.
const QByteArray kEntry = "<e><DateTime>2013-05-12T10:00:00</DateTime><Title>T</Title>"
                          "<Text>x</Text></e>";

// latin1_declared and invalid_utf8 hold the same umlaut bytes and differ in the declared encoding:
// the first is accepted, the second refused. Both documents with a DOCTYPE must fail because of
// the document type itself, whatever their entities would yield. bad_date and truncated start with
// a complete entry that must not be returned.
INSTANTIATE_TEST_SUITE_P(
    Documents, DtbParse,
    ::testing::Values(
        ParseCase{"plain", "<r>" + kEntry + kEntry + "</r>", true, 2, ""},
        ParseCase{"missing_title_and_text",
                  "<r><e><DateTime>2013-05-12T10:00:00.123+02:00</DateTime></e></r>", true, 1, ""},
        ParseCase{"latin1_declared",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><e><DateTime>"
                  "2013-05-12T10:00:00</DateTime><Text>Gr\xfc\xdf"
                  "e</Text></e></r>",
                  true, 1, ""},
        ParseCase{"bad_date", "<r>" + kEntry + "<e><DateTime>12.05.2013</DateTime></e></r>", false,
                  0, "entry 2"},
        ParseCase{"no_date", "<r><e><Title>T</Title></e></r>", false, 0, "entry 1"},
        ParseCase{"invalid_utf8",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><e><DateTime>"
                  "2013-05-12T10:00:00</DateTime><Text>Gr\xfc\xdf"
                  "e</Text></e></r>",
                  false, 0, "XML"},
        ParseCase{"billion_laughs",
                  "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY lol \"lol\"><!ENTITY l2 "
                  "\"&lol;&lol;&lol;&lol;\">]><r><e><DateTime>2013-05-12T10:00:00</DateTime>"
                  "<Text>&l2;</Text></e></r>",
                  false, 0, "document type"},
        ParseCase{"external_entity",
                  "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM "
                  "\"file:///etc/passwd\">]><r><e><DateTime>2013-05-12T10:00:00</DateTime>"
                  "<Text>&x;</Text></e></r>",
                  false, 0, "document type"},
        ParseCase{"undeclared_entity",
                  "<r><e><DateTime>2013-05-12T10:00:00</DateTime><Text>&x;</Text></e></r>", false,
                  0, ""},
        ParseCase{"truncated", "<r>" + kEntry + "<e><DateTime>2013", false, 0, "XML"},
        ParseCase{"empty", "", false, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DtbDateTime, XmlSchemaDateTimes)
{
    // Without a zone the time is taken as local time.
    EXPECT_EQ(dtbimport::parseExportDateTime(QStringLiteral("2013-05-12T23:59:59")),
              QDateTime(QDate(2013, 5, 12), QTime(23, 59, 59)));
    const QDateTime utc = dtbimport::parseExportDateTime(QStringLiteral("2013-05-12T10:00:00Z"));
    // Compared in UTC so that the result does not depend on the time zone of the machine running
    // the test.
    EXPECT_EQ(utc.toUTC(), QDateTime(QDate(2013, 5, 12), QTime(10, 0), Qt::UTC));
    const QDateTime east
        = dtbimport::parseExportDateTime(QStringLiteral("2013-05-12T10:00:00+02:00"));
    // Two hours east of UTC, 10:00 is 08:00 UTC.
    EXPECT_EQ(east.toUTC(), QDateTime(QDate(2013, 5, 12), QTime(8, 0), Qt::UTC));
    // The parser wants a real date with a time: 30 February, a bare date, hour 24 and an offset of
    // 15 hours are refused.
    for (const char *bad : {"2013-02-30T10:00:00", "2013-05-12", "2013-05-12T24:00:00",
                            "2013-05-12T10:00:00+15:00", "12.05.2013 10:00", ""})
        EXPECT_FALSE(dtbimport::parseExportDateTime(QLatin1String(bad)).isValid()) << bad;
}

} // namespace

namespace {

class DtbCli : public DtbFixture
{
protected:
    // The password goes to the tool's standard input and needs its line break; source may be a
    // file or a folder.
    ToolRun import(const QString &source, const QByteArray &password = "Geheim1\n")
    {
        return runLrvzq(
            {QStringLiteral("--workdir"), workingdir, "import", "dtb", "--user", "anna", source},
            password);
    }
};

TEST_F(DtbCli, ImportsAFileOrAFolderAndReportsEachFile)
{
    ToolRun r = import(exportDir() + QStringLiteral("diary2013.xml"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The last two fields are the entries written and those already present; the next run turns 20
    // and 0 into 0 and 20.
    EXPECT_EQ(r.out, QStringLiteral("imported\tdiary2013.xml\t20\t0\n"));
    // The folder: the same file again adds nothing, the broken one fails, the exit code says so.
    r = import(exportDir());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("imported\tdiary2013.xml\t0\t20\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("imported\tdiary2014.xml\t20\t0\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("failed\tbroken.xml\tentry 6 has no valid date")));
    // diary2013.xml counts among the 2 files although all its entries were already there.
    EXPECT_EQ(r.err, QStringLiteral("20 entries imported from 2 files, 20 already present and left "
                                    "out, 1 files failed\n"));
    expectVerifyPasses();
    const ToolRun list = runLrvzq(
        {QStringLiteral("--workdir"), workingdir, "entry", "list", "--user", "anna"}, "Geheim1\n");
    // The list prints one line per entry: 20 from the first run and 20 from the second.
    EXPECT_EQ(list.out.count(QLatin1Char('\n')), 40);
}

TEST_F(DtbCli, WrongPasswordOrMissingSourceWritesNothing)
{
    // A refused login ends with 1; a source that does not exist and a missing --user, below, end
    // with 2.
    EXPECT_EQ(import(exportDir(), "falsch\n").exitCode, 1);
    EXPECT_EQ(import(t.path() + QStringLiteral("nowhere.xml")).exitCode, 2);
    EXPECT_EQ(runLrvzq({QStringLiteral("--workdir"), workingdir, "import", "dtb", exportDir()},
                       "Geheim1\n")
                  .exitCode,
              2);
    // Checked after all three runs, so none of them may have created a day folder.
    EXPECT_EQ(store().countDayFolders(), 0);
}

} // namespace
