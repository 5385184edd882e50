/*
 * Checks the backup job file and the rules that decide when and where a job writes. The fixture
 * tests store jobs in a temporary user folder, either through the backupjobs functions or as
 * hand-written XML, and read them back by name. The remaining tests need no job file: they call
 * the functions for archive names, due dates, refused names and targets, size texts and the year
 * filter directly.
 */
#include "backup/BackupJobs.h"
#include "backup/BackupArchive.h"

#include "lang/Messages.h"
#include "tests/backup/BackupTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

using test::TempWorkdir;

// The defaults describe a job that is due at every close and saves all entries, so a test names
// just the fields it looks at.
JobInfo job(const QString &name, int mode = 0, int days = -1, const QString &target = "/tmp/x/",
            int entries = 0, int year = 0)
{
    return test::makeJob(name, mode, days, target, entries, year);
}

class BackupJobsFile : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString user = t.mkdir(QStringLiteral("anna/"));

    // Puts raw XML between the root tags, which allows content that addBackupJob is not asked to
    // write here, such as tags in other cases or jobs without a name. Nothing is escaped, so the
    // caller passes well-formed elements.
    void writeJobs(const QByteArray &jobs)
    {
        t.writeFile(QStringLiteral("anna/backup_jobs.xml"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<lorvenda_zq_backup_jobs>"
                        + jobs + "</lorvenda_zq_backup_jobs>\n");
    }
};

TEST_F(BackupJobsFile, AddedJobsReadBackInOrderAndNeverRan)
{
    EXPECT_FALSE(backupjobs::hasBackupJobs(user));
    // The name holds & and < to show that it survives being written as XML and read back.
    JobInfo first = job(QStringLiteral("Daily & <all>"), 0, -1, QStringLiteral("/b/"), 0);
    first.lastBackup = QDateTime::currentDateTime(); // ignored by add
    ASSERT_TRUE(backupjobs::addBackupJob(user, first));
    ASSERT_TRUE(backupjobs::addBackupJob(
        user, job(QStringLiteral("Year"), 1, 3, QStringLiteral("/c/"), 1, 2012)));
    EXPECT_TRUE(backupjobs::hasBackupJobs(user));
    EXPECT_EQ(backupjobs::listBackupJobs(user),
              QStringList({QStringLiteral("Daily & <all>"), QStringLiteral("Year")}));

    const JobInfo year = backupjobs::readBackupJob(user, QStringLiteral("Year"));
    EXPECT_EQ(year.mode, 1);
    EXPECT_EQ(year.days, 3);
    EXPECT_EQ(year.targetDir, QStringLiteral("/c/"));
    EXPECT_EQ(year.entriesToSave, 1);
    EXPECT_EQ(year.year, 2012);
    EXPECT_TRUE(year.isNeverBackedUp());
    EXPECT_TRUE(backupjobs::readBackupJob(user, QStringLiteral("Daily & <all>")).isNeverBackedUp());

    // The text itself is checked too, because reading it back with the same functions would not
    // reveal a changed declaration or element order.
    const QByteArray xml = TempWorkdir::readFile(backupjobs::jobsFilePath(user));
    EXPECT_TRUE(xml.contains("standalone=\"yes\"")) << xml.constData();
    EXPECT_TRUE(xml.contains("<lorvenda_zq_backup_jobs>"));
    // Four-digit year, so that the marker never reads as 1999.
    EXPECT_TRUE(xml.contains("1899")) << xml.constData();
    // indexOf finds the first match, so both comparisons look at the first job in the file.
    EXPECT_LT(xml.indexOf("<name>"), xml.indexOf("<mode>"));
    EXPECT_LT(xml.indexOf("<year>"), xml.indexOf("<lastbackup>"));
    // The mask 0x0077 covers Qt's permission bits for group and others; none may be set, so the
    // file belongs to its owner alone.
    EXPECT_EQ(QFile::permissions(backupjobs::jobsFilePath(user)) & 0x0077, 0);
}

TEST_F(BackupJobsFile, UpdateAndDeleteActOnTheFirstJobOfTheName)
{
    // Two jobs share the name A and differ in mode and days, which tells them apart later. The
    // mixed tag cases must all be read, and the nameless job is skipped, so four elements list as
    // A, A, B.
    writeJobs("<job><name>A</name><mode>0</mode></job>"
              "<job><NAME>A</NAME><mode>1</mode><days>9</days></job>"
              "<job><mode>0</mode></job>" // no name: ignored
              "<Job><Name>B</Name><Mode>1</Mode><DAYS>2</DAYS></Job>");
    EXPECT_EQ(backupjobs::listBackupJobs(user),
              QStringList({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(backupjobs::readBackupJob(user, QStringLiteral("B")).days, 2);

    // Mode 0 identifies the first of the two; the second has mode 1.
    JobInfo a = backupjobs::readBackupJob(user, QStringLiteral("A"));
    EXPECT_EQ(a.mode, 0);
    a.lastBackup = QDateTime(QDate(2013, 5, 12), QTime(22, 0));
    a.targetDir = QStringLiteral("/new/");
    ASSERT_TRUE(backupjobs::updateBackupJob(user, a));
    const JobInfo back = backupjobs::readBackupJob(user, QStringLiteral("A"));
    EXPECT_EQ(back.targetDir, QStringLiteral("/new/"));
    // The time of day is not stored.
    EXPECT_EQ(back.lastBackup, QDateTime(QDate(2013, 5, 12), QTime(0, 0)));

    // a still carries 22:00 while the file holds midnight, so the job is found by its name and not
    // by comparing all fields. With the first A gone, the same name now finds the one with 9 days,
    // and three listed jobs become two.
    ASSERT_TRUE(backupjobs::deleteBackupJob(user, a));
    EXPECT_EQ(backupjobs::readBackupJob(user, QStringLiteral("A")).days, 9);
    EXPECT_EQ(backupjobs::listBackupJobs(user).size(), 2);
}

TEST_F(BackupJobsFile, MissingOrBrokenFileIsNeitherChangedNorReplaced)
{
    // With no file there is nothing to change: both calls fail, and neither may create one.
    EXPECT_FALSE(backupjobs::updateBackupJob(user, job(QStringLiteral("A"))));
    EXPECT_FALSE(backupjobs::deleteBackupJob(user, job(QStringLiteral("A"))));
    EXPECT_FALSE(QFile::exists(backupjobs::jobsFilePath(user)));

    // The elements are never closed, so the file cannot be parsed. Adding must then fail and leave
    // the bytes alone, since writing a new file would lose whatever jobs the old one held.
    t.writeFile(QStringLiteral("anna/backup_jobs.xml"), "<lorvenda_zq_backup_jobs><job>");
    EXPECT_FALSE(backupjobs::addBackupJob(user, job(QStringLiteral("A"))));
    EXPECT_EQ(TempWorkdir::readFile(backupjobs::jobsFilePath(user)),
              QByteArray("<lorvenda_zq_backup_jobs><job>"));
    EXPECT_TRUE(backupjobs::listBackupJobs(user).isEmpty());
}

struct DateCase
{
    const char *text;
    QDate expected; // invalid: never backed up
    // What readBackupJob reports through ok. The never-ran marker is readable, so this is false
    // just for text that is no date.
    bool readable;
};

class LastBackupText : public BackupJobsFile, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(LastBackupText, IsReadLeniently)
{
    // The default locale applies to the whole process. It is German just for this read and goes
    // back to C before the first check, so a failing check cannot leave it changed for other
    // tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    writeJobs(QByteArray("<job><name>A</name><mode>1</mode><days>1</days><entriestosave>0"
                         "</entriestosave><year>0</year><lastbackup>")
              + GetParam().text + "</lastbackup></job>");
    // Starts as false, so the readable rows pass only if the call really sets it.
    bool ok = false;
    const JobInfo a = backupjobs::readBackupJob(user, QStringLiteral("A"), &ok);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ok, GetParam().readable);
    if (GetParam().expected.isValid())
        EXPECT_EQ(a.lastBackup.date(), GetParam().expected);
    else
        EXPECT_TRUE(a.isNeverBackedUp());
    EXPECT_EQ(a.mode, 1); // the rest of the job still reads
}

// Two-digit years go both ways: 12.05.13 is 2013, but 29.12.99 is the short form of the marker
// 29.12.1899 and must mean "never ran", not a run in 1999.
INSTANTIATE_TEST_SUITE_P(
    Dates, LastBackupText,
    ::testing::Values(DateCase{"12.05.2013", QDate(2013, 5, 12), true},
                      DateCase{"12.05.13", QDate(2013, 5, 12), true}, // older short format
                      DateCase{"2013-05-12", QDate(2013, 5, 12), true},
                      DateCase{"29.12.1899", QDate(), true}, DateCase{"29.12.99", QDate(), true},
                      DateCase{"next tuesday", QDate(), false}));

TEST(BackupArchiveName, DropsForbiddenCharactersAndReplacesTheExtension)
{
    EXPECT_EQ(backupArchiveFileName(QStringLiteral("My diary")), QStringLiteral("Mydiary.zqb"));
    // Whatever follows the last dot counts as an extension and is replaced, so "Week.2" and
    // "Week.1" share one archive.
    EXPECT_EQ(backupArchiveFileName(QStringLiteral("Week.2")), QStringLiteral("Week.zqb"));
    EXPECT_EQ(backupArchiveFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")),
              QStringLiteral("abcdefghij.zqb"));
    EXPECT_EQ(backupArchiveFileName(QStringLiteral(" :*")), QStringLiteral(".zqb"));
    // Dropping the slashes leaves "....etc"; replacing "etc" gives "....zqb". No separator
    // remains, so a name cannot lead out of the target folder.
    EXPECT_EQ(backupArchiveFileName(QStringLiteral("../../etc")), QStringLiteral("....zqb"));
    // The target has no final slash here; the path gets one.
    EXPECT_EQ(backupArchivePath(job(QStringLiteral("x"), 0, -1, QStringLiteral("/b"))),
              QStringLiteral("/b/x.zqb"));
}

TEST(BackupDue, FollowsModeIntervalAndStoredDay)
{
    const QDateTime now(QDate(2013, 5, 13), QTime(8, 0));
    JobInfo daily = job(QStringLiteral("d"), 1, 1);
    EXPECT_TRUE(isJobDue(daily, now)); // never ran
    // Ran yesterday at 22:00, stored as yesterday's midnight.
    daily.lastBackup = QDateTime(QDate(2013, 5, 12), QTime(0, 0));
    // Days are what counts: from the 12th to the 13th is one day, which meets the interval of 1
    // although the run at 22:00 was only ten hours ago.
    EXPECT_TRUE(isJobDue(daily, now));
    JobInfo every3 = job(QStringLiteral("e"), 1, 3);
    every3.lastBackup = QDateTime(QDate(2013, 5, 11), QTime(0, 0));
    // From the 11th to the 13th is two days, short of 3; one day later the interval is reached.
    EXPECT_FALSE(isJobDue(every3, now));
    EXPECT_TRUE(isJobDue(every3, now.addDays(1)));
    // Mode 0 is due without an interval, while mode -1 is not due even though the job never ran.
    EXPECT_TRUE(isJobDue(job(QStringLiteral("c"), 0), now));
    EXPECT_FALSE(isJobDue(job(QStringLiteral("x"), -1), now));
}

TEST(BackupNames, EmptyTakenAndClashingNamesAreRefused)
{
    // refusedJobName returns the reason for refusing; an empty text means that the name is
    // accepted.
    const QStringList taken = {QStringLiteral("My diary"), QStringLiteral("Week")};
    EXPECT_FALSE(refusedJobName(QString(), taken).isEmpty());
    EXPECT_FALSE(refusedJobName(QStringLiteral("  "), taken).isEmpty());
    // Not empty as typed, but no character of it survives in the archive name.
    EXPECT_FALSE(refusedJobName(QStringLiteral("::"), taken).isEmpty());
    EXPECT_FALSE(refusedJobName(QStringLiteral("Week"), taken).isEmpty());
    EXPECT_FALSE(refusedJobName(QStringLiteral("Mydiary"), taken).isEmpty()); // same archive
    EXPECT_FALSE(refusedJobName(QStringLiteral("Week.1"), taken).isEmpty());  // Week.zqb too
    // Names are compared with case, so "week" does not clash with "Week".
    EXPECT_TRUE(refusedJobName(QStringLiteral("week"), taken).isEmpty());
    EXPECT_TRUE(refusedJobName(QStringLiteral("Other"), taken).isEmpty());
}

TEST(BackupTarget, FolderInsideTheUsersOwnFolderIsRefused)
{
    TempWorkdir t;
    const QString user = t.mkdir(QStringLiteral("anna/"));
    t.mkdir(QStringLiteral("backups/"));
    // A link to anna's folder has a different path text, so the check must follow links to see
    // that both are one folder.
    ASSERT_TRUE(QFile::link(user, t.path() + QStringLiteral("link")));
    EXPECT_FALSE(refusedTargetDir(user, user).isEmpty());
    // This day folder does not exist; a target inside the user's folder is refused all the same.
    EXPECT_FALSE(refusedTargetDir(user + QStringLiteral("5.12.2013/"), user).isEmpty());
    EXPECT_FALSE(refusedTargetDir(t.path() + QStringLiteral("link/"), user).isEmpty());
    EXPECT_FALSE(refusedTargetDir(QString(), user).isEmpty());
    EXPECT_TRUE(refusedTargetDir(t.path() + QStringLiteral("backups"), user).isEmpty());
    // "anna2" begins with "anna" but is a sibling, so the comparison must end at a separator.
    EXPECT_TRUE(refusedTargetDir(t.path() + QStringLiteral("anna2/"), user).isEmpty());
    EXPECT_EQ(withFinalSeparator(QStringLiteral("/b")), QStringLiteral("/b/"));
    EXPECT_EQ(withFinalSeparator(QStringLiteral("/b/")), QStringLiteral("/b/"));
}

TEST(BackupFileSize, UsesTheNextUnitAboveOneKilobyte)
{
    // Puts the messages back to their initial state, in case an earlier test in this process
    // changed them.
    resetMessages();
    // 1536 / 1024 = 1.5 and 3145728 / 1048576 = 3, without trailing zeros. Exactly 1024 is not
    // above the limit and gives the "unknown" text; 1100 / 1024 = 1.074 is cut to two decimals.
    EXPECT_EQ(formatFileSize(1536), QStringLiteral("1.5 KByte"));
    EXPECT_EQ(formatFileSize(3145728), QStringLiteral("3 MB"));
    EXPECT_EQ(formatFileSize(1024), msg(MSG_COMMENT_UNKNOWN));
    EXPECT_EQ(formatFileSize(1100), QStringLiteral("1.07 KByte"));
}

TEST(BackupYearFilter, ComparesTheParsedYear)
{
    TempWorkdir t;
    const QString user = t.mkdir(QStringLiteral("anna/"));
    // Day folders are named month.day.year. "notes.2012" is no date and "13.1.2012" has no valid
    // month, so neither is selected although both end in 2012.
    for (const char *d :
         {"12.24.2012", "1.1.2012", "5.12.2013", "2.1.2013", "notes.2012", "13.1.2012"})
        t.mkdir(QStringLiteral("anna/%1/").arg(QLatin1String(d)));
    JobInfo y = job(QStringLiteral("y"), 0, -1, QStringLiteral("/b/"), 1, 2012);
    EXPECT_EQ(backuparchive::selectedDayFolders(user, y),
              QStringList({QStringLiteral("1.1.2012"), QStringLiteral("12.24.2012")}));
    y.year = 12; // the day 12 of 5.12.2013 is no year
    EXPECT_TRUE(backuparchive::selectedDayFolders(user, y).isEmpty());
    // With 0 the year is ignored: the four real dates are selected, and the two invalid names
    // still are not.
    y.entriesToSave = 0;
    EXPECT_EQ(backuparchive::selectedDayFolders(user, y).size(), 4);
}

} // namespace
} // namespace lrvzq
