// Importing the predecessor's day archives: what is written, what is left alone, passwords
// (including one that only the CRC shows to be wrong), a second import, and hostile member tables.
#include "tests/importer/LegacyTestSupport.h"

#include "importer/LegacyImport.h"
#include "importer/ui/StdinPassword.h"

#include <QFileInfo>

#include <unistd.h>

using namespace lrvzq;
using namespace lrvzq::test;
using legacyimport::DayStatus;

namespace {

// Imports the fixture's day archives into a fresh account and checks the written entries and
// attachments, and that the source folder keeps its bytes. Tests go through importAll, which
// answers password questions from a script and records in asked the days that were asked about.
// Its sorted day list fixes the order of the outcomes: s.days[0] to s.days[2] are 5.3., 6.3. and
// 7.3.2009, and s.days[3] is holiday. LegacyHostile replaces the archives with one hostile archive
// per case. The remaining tests cover day names, the password line on standard input and the
// command-line tool.
class LegacyImport : public LegacyFixture
{
protected:
    // Grows across runs, since importAll does not clear it; a test that imports twice has to empty
    // it in between.
    QStringList asked;

    // The answers are used up from the front, one per question; std::nullopt stands for a user who
    // declines.
    legacyimport::Summary importAll(QList<std::optional<QString>> answers = {})
    {
        legacyimport::LegacyImporter importer(store(), dataDir);
        // The lambda owns a copy of the answers and is mutable so that takeFirst can shorten it
        // from one question to the next.
        importer.setPasswordAsker(
            [this, answers](const QString &day) mutable -> std::optional<SecretString> {
                asked.append(day);
                // A question beyond the script counts as declined; takeFirst must not be called on
                // an empty list.
                if (answers.isEmpty())
                    return std::nullopt;
                const std::optional<QString> a = answers.takeFirst();
                return a ? std::optional<SecretString>(*a) : std::nullopt;
            });
        QStringList days = legacyimport::listDays(dataDir);
        // Plain string order is enough here: the days differ in their first digit, and digits sort
        // before the "h" of holiday. The tests index s.days by this order.
        days.sort();
        return importer.run(days);
    }
};

TEST_F(LegacyImport, ListsDayArchivesOnly)
{
    // By date, whatever the directory order; names that are no date last.
    EXPECT_EQ(legacyimport::listDays(dataDir),
              (QStringList{"5.3.2009", "6.3.2009", "7.3.2009", "holiday"}));
    EXPECT_TRUE(legacyimport::isDataFolder(dataDir));
    EXPECT_FALSE(legacyimport::isDataFolder(workingdir));
    // A day left as ".zip" by an older version's interrupted import is offered, and read there.
    QFile::copy(dataDir + QStringLiteral("6.3.2009.lrv"), dataDir + QStringLiteral("9.3.2009.zip"));
    // The listing above left out notes.zip, so the ending alone does not make a day; here the name
    // is a date.
    EXPECT_TRUE(legacyimport::listDays(dataDir).contains(QStringLiteral("9.3.2009")));
    EXPECT_EQ(legacyimport::archivePath(dataDir, QStringLiteral("9.3.2009")),
              dataDir + QStringLiteral("9.3.2009.zip"));
}

TEST_F(LegacyImport, ImportsDaysWithAttachmentsAndLeavesTheSourceAlone)
{
    // Compares paths and SHA-1 sums, so an added, removed, renamed or altered file in the source
    // shows up.
    const auto source = snapshot(dataDir);
    // One answer is enough: 5.3. and 6.3. open with the account's own password, and 7.3. alone
    // needs another.
    const legacyimport::Summary s = importAll({QStringLiteral("Alt-Pw")});
    EXPECT_EQ(snapshot(dataDir), source);
    EXPECT_EQ(asked, QStringList{QStringLiteral("7.3.2009")});
    ASSERT_EQ(s.days.size(), 4);
    EXPECT_EQ(s.count(DayStatus::Imported), 3);
    EXPECT_EQ(s.count(DayStatus::Skipped), 1);
    EXPECT_EQ(s.count(DayStatus::Failed), 0);
    EXPECT_EQ(s.days[3].name, QStringLiteral("holiday"));
    EXPECT_EQ(s.days[3].status, DayStatus::Skipped);
    // Two is the number of names in adds.lrv. The archive also holds unlisted.bin, which must be
    // neither counted nor extracted.
    EXPECT_EQ(s.days[0].attachments, 2);

    for (int day : {5, 6, 7}) {
        const EntryReadResult r = store().readEntry(QDate(2009, 3, day), 0);
        ASSERT_TRUE(r.ok()) << day << r.error.toStdString();
        EXPECT_EQ(r.body, mainText(day));
        // Entries from day archives get version 2 ("1.2"), while those from XML exports get 3
        // ("1.3").
        EXPECT_EQ(r.info.filever_int, 2);
        EXPECT_EQ(r.info.filever, QStringLiteral("1.2"));
        EXPECT_EQ(r.info.addindex, -1);
        EXPECT_EQ(r.info.quest, QStringLiteral("Haustier?"));
        EXPECT_EQ(r.info.comment, QStringLiteral("Lorvenda ZQ - Importierter Tagebucheintrag"));
        EXPECT_TRUE(r.info.title.isEmpty());
    }
    const QString attachments = store().attachmentFolderPath(QDate(2009, 3, 5), 0);
    // The fixture's adds.lrv ends its lines with CR LF. A CR left on a name would match no member,
    // so this list also proves the line ends are cut off.
    EXPECT_EQ(filesBelow(attachments),
              (QStringList{QString::fromUtf8("Foto Köln.jpg"), "liste.txt"}));
    EXPECT_EQ(QFileInfo(attachments + QString::fromUtf8("Foto Köln.jpg")).size(), 70000);
    EXPECT_EQ(TempWorkdir::readFile(attachments + QStringLiteral("liste.txt")), "Milch\nBrot\n");
    expectVerifyPasses();

    // Again: every day is already there.
    const auto account = snapshot(user.userdir);
    asked.clear();
    const legacyimport::Summary again = importAll({QStringLiteral("Alt-Pw")});
    EXPECT_EQ(again.count(DayStatus::Imported), 0);
    // The three days imported before plus holiday, which is skipped in both runs.
    EXPECT_EQ(again.count(DayStatus::Skipped), 4);
    EXPECT_EQ(snapshot(user.userdir), account);
}

TEST_F(LegacyImport, ADayWithEntriesGetsTheNextNumber)
{
    OpenedDiary state;
    QString error;
    // The two own entries take the numbers 0 and 1, so the imported one must become 2 and its
    // attachments must go to the folder of number 2.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(store().addEntry(QDate(2009, 3, 5), "own " + QByteArray::number(i),
                                     EntryInfo::DefaultBackground, -1, state, &error));
    const legacyimport::Summary s = importAll();
    EXPECT_EQ(s.days[0].status, DayStatus::Imported);
    EXPECT_EQ(s.days[0].entry, 2);
    EXPECT_EQ(store().readEntry(QDate(2009, 3, 5), 2).body, mainText(5));
    EXPECT_EQ(filesBelow(store().attachmentFolderPath(QDate(2009, 3, 5), 2)).size(), 2);
}

TEST_F(LegacyImport, ADeclinedPasswordIsAskedForOnce)
{
    // A second archive under the same foreign password. Declining at 7.3. has to hold for the rest
    // of the run, so 8.3. fails without another question.
    writeZip(dataDir + QStringLiteral("8.3.2009.lrv"), "Alt-Pw", {{"main.lrv", mainText(8)}});
    const legacyimport::Summary s = importAll({std::nullopt});
    EXPECT_EQ(asked, QStringList{QStringLiteral("7.3.2009")});
    EXPECT_EQ(s.count(DayStatus::Imported), 2);
    EXPECT_EQ(s.count(DayStatus::Failed), 2);
    EXPECT_EQ(store().countEntriesOfDay(QDate(2009, 3, 7)), 0);
    // A failed day must not leave an empty day folder behind either.
    EXPECT_FALSE(store().dayFolderExists(QDate(2009, 3, 8)));
}

TEST_F(LegacyImport, APasswordThatPassesTheCheckByteIsRefusedByTheCrc)
{
    // The traditional encryption checks one byte: about one wrong password in 256 passes it.
    const QByteArray path = QFile::encodeName(dataDir + QStringLiteral("7.3.2009.lrv"));
    QString lucky;
    // With one hit in about 256, 20000 candidates give some 78 on average, so finding none is
    // practically impossible.
    for (int i = 0; i < 20000 && lucky.isEmpty(); ++i) {
        const QByteArray candidate = "wrong" + QByteArray::number(i);
        zip_t *zip = zip_open(path.constData(), ZIP_RDONLY, nullptr);
        ASSERT_NE(zip, nullptr);
        // Opening tests the check byte only; no data is read here, so the CRC has not yet had its
        // say.
        if (zip_file_t *f = zip_fopen_encrypted(zip, "main.lrv", 0, candidate.constData())) {
            lucky = QString::fromLatin1(candidate);
            zip_fclose(f);
        }
        zip_discard(zip);
    }
    ASSERT_FALSE(lucky.isEmpty());
    // The lucky password opens the member but yields wrong bytes. The CRC mismatch must lead to a
    // second question for the same day, which the right password then answers.
    const legacyimport::Summary s = importAll({lucky, QStringLiteral("Alt-Pw")});
    EXPECT_EQ(asked, (QStringList{"7.3.2009", "7.3.2009"}));
    EXPECT_EQ(s.days[2].status, DayStatus::Imported);
    EXPECT_EQ(store().readEntry(QDate(2009, 3, 7), 0).body, mainText(7));
}

struct HostileCase
{
    // Becomes part of the test's name, so it is limited to letters, digits and underscores.
    const char *name;
    QByteArray member; // "@" stands for the test's temporary folder
    bool symlink;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class LegacyHostile : public LegacyImport, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(LegacyHostile, AMemberThatIsNoPlainFileNameWritesNothing)
{
    QByteArray member = GetParam().member;
    // Puts the absolute path inside the temporary folder, where the snapshot would notice a file
    // written to it.
    member.replace('@', QFile::encodeName(t.path()));
    // Clears the fixture's archives so that the hostile one is the only day and s.days has one
    // element.
    for (const QString &f : QDir(dataDir).entryList(QDir::Files))
        QFile::remove(dataDir + f);
    // adds.lrv names a good file before the hostile one: the day must be refused as a whole, with
    // liste.txt not written either.
    writeZip(dataDir + QStringLiteral("5.3.2009.lrv"), "Geheim1",
             {{"main.lrv", mainText(5)},
              {"adds.lrv", "liste.txt\n" + member + "\n"},
              {"liste.txt", "harmless"},
              {member, GetParam().symlink ? QFile::encodeName(t.path()) + "target" : "evil", true,
               GetParam().symlink}});
    // Covers the whole temporary folder, account and source included, so that a file climbing out
    // through ".." is seen as well.
    const auto before = snapshot(t.path());
    const legacyimport::Summary s = importAll();
    ASSERT_EQ(s.days.size(), 1);
    EXPECT_EQ(s.days[0].status, DayStatus::Failed);
    EXPECT_TRUE(s.days[0].reason.contains(QString::fromUtf8(member)))
        << s.days[0].reason.toStdString();
    EXPECT_EQ(snapshot(t.path()), before);
    // Needed beside the snapshot, which lists files and would miss an empty folder.
    EXPECT_FALSE(store().dayFolderExists(QDate(2009, 3, 5)));
    // The link case has the plain name "lnk"; what gives it away is its stored file type, so the
    // name check is not expected to refuse it.
    EXPECT_TRUE(GetParam().symlink || !legacyimport::isPlainMemberName(QString::fromUtf8(member)));
}

// The backslash cases matter on Linux too: there a backslash is an ordinary character in a file
// name, yet such members must be refused.
INSTANTIATE_TEST_SUITE_P(Tables, LegacyHostile,
                         ::testing::Values(HostileCase{"parent", "../evil.txt", false},
                                           HostileCase{"deep_parent", "../../../evil.txt", false},
                                           HostileCase{"dotdot", "..", false},
                                           HostileCase{"absolute", "@abs.txt", false},
                                           HostileCase{"backslash", "sub\\evil.txt", false},
                                           HostileCase{"backslash_parent", "..\\evil.txt", false},
                                           HostileCase{"slash", "sub/evil.txt", false},
                                           HostileCase{"link", "lnk", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LegacyDayName, DayFirst)
{
    EXPECT_EQ(legacyimport::parseDayName(QStringLiteral("5.3.2009")), QDate(2009, 3, 5));
    EXPECT_EQ(legacyimport::parseDayName(QStringLiteral("31.12.1999")), QDate(1999, 12, 31));
    // Refused are, among others, a day the month does not have, a two-digit year, a trailing part
    // and a path in front of a valid date.
    for (const char *bad : {"31.2.2009", "holiday", "5.3.09", "5.3.2009.x", "", "../5.3.2009"})
        EXPECT_FALSE(legacyimport::parseDayName(QLatin1String(bad)).isValid()) << bad;
}

TEST(LegacyStdin, ThePasswordLineTheDiaryWrites)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // What the diary's launch writes: the password, a line break, then the end of input.
    const QByteArray line = QString::fromUtf8("Gehéim 1\n").toUtf8();
    // So short a line fits into the pipe's buffer, so the write returns although nobody is reading
    // yet.
    ASSERT_EQ(::write(fds[1], line.constData(), size_t(line.size())), line.size());
    ::close(fds[1]);
    EXPECT_EQ(legacy::readPasswordFromStdin(fds[0]), QString::fromUtf8("Gehéim 1"));
    ::close(fds[0]);

    // Nothing arrives: the importer does not wait beyond its bound.
    ASSERT_EQ(::pipe(fds), 0);
    // The write end is still open, so no end of input arrives and the bound of 100 alone ends the
    // wait.
    EXPECT_TRUE(legacy::readPasswordFromStdin(fds[0], 100).isEmpty());
    ::close(fds[0]);
    ::close(fds[1]);
}

class LegacyCli : public LegacyFixture
{
};

TEST_F(LegacyCli, ImportsWhatThePasswordOpensAndSaysWhatItLeftOut)
{
    const auto source = snapshot(dataDir);
    // The tool gets a single password line, so the archive under "Alt-Pw" cannot be opened and is
    // reported as failed.
    const ToolRun r = runLrvzq(
        {QStringLiteral("--workdir"), workingdir, "import", "legacy", "--user", "anna", dataDir},
        "Geheim1\n");
    // One failed day is enough for exit code 1, even though two others were imported.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("imported\t5.3.2009\t2009-03-05\t1\t2\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("imported\t6.3.2009\t2009-03-06\t1\t0\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("failed\t7.3.2009\t")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("skipped\tholiday\t")));
    // The totals go to standard error, which leaves standard output to the tab-separated line per
    // day.
    EXPECT_EQ(r.err, QStringLiteral("2 days imported, 1 skipped, 1 failed\n"));
    EXPECT_EQ(snapshot(dataDir), source);
    expectVerifyPasses();
}

} // namespace
