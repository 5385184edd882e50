/*
 * Checks writing, verifying and restoring diary backups on real folders, with 7-Zip as an
 * independent reader of the archives. A shared fixture builds a new user folder with four entries
 * for each test. Tests then write one archive directly or let the job runner choose the due jobs,
 * and compare the target folder, the returned report and the stored job records. The restore tests
 * first delete or change days, so that what comes back can be told from what was there. The last
 * suite assembles its own archives with libarchive, member by member, and checks that restoring
 * them touches nothing outside the user folder.
 */
#include "backup/BackupArchive.h"
#include "backup/cvbackupThread.h"

#include "entries/AccountWriteLock.h"
#include "tests/backup/BackupTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <optional>
#include <thread>

namespace lrvzq {
namespace {

using namespace lrvzq::test;

// A diary of three days in two years with an attachment, and the store's leftovers beside them.
class BackupDiary : public ::testing::Test
{
protected:
    // The order of declaration matters: the user, the store and both folders are created from t,
    // and the store from anna.
    TempWorkdir t;
    LoggedInUser anna = makeUser(t, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};
    QString target = t.mkdir(QStringLiteral("backups/"));
    QString outside = t.mkdir(QStringLiteral("outside/"));

    void SetUp() override
    {
        // Two entries share this day, with the indexes 0 and 1; the other two days hold one each.
        // An entry is stored as an .info and a .zqd file, so four entries make eight files.
        saveText(store, QDate(2013, 5, 12), 0, QStringLiteral("twelfth"));
        saveText(store, QDate(2013, 5, 12), 1, QStringLiteral("twelfth again"));
        saveText(store, QDate(2013, 5, 20), 0, QStringLiteral("twentieth"));
        saveText(store, QDate(2012, 12, 24), 0, QStringLiteral("christmas"));
        // An attachment lies in a folder named like its entry, here diary0 beside diary0.zqd. It
        // is the ninth file that a full backup has to contain.
        t.writeFile(QStringLiteral("anna/5.12.2013/diary0/photo.jpg"), QByteArray(3000, 'p'));
        t.writeFile(QStringLiteral("anna/user.ini"), "[General]\n");
    }

    QStringList sortedFilesBelow(const QString &dir) const
    {
        // Sorting makes the result comparable with the literal lists in the tests, whatever order
        // the folders are walked in.
        QStringList files = filesBelow(dir);
        files.sort();
        return files;
    }
};

// The parameter is the level handed to writeArchive. Level 0 must store the data uncompressed, the
// higher ones must use LZMA2.
class ArchiveLevel : public BackupDiary, public ::testing::WithParamInterface<int>
{
};

TEST_P(ArchiveLevel, SevenZipListsAndExtractsWhatWasArchived)
{
    // Never archived: the files directly in the user folder, the store's temporary files, the lock
    // and a link out of the diary.
    t.writeFile(QStringLiteral("anna/5.12.2013/diary0.abc.zqd.tmp"), "plain text");
    t.writeFile(QStringLiteral("anna/5.12.2013/diary1.info.new"), "half done");
    t.writeFile(QStringLiteral("anna/5.12.2013/") + QLatin1String(AccountWriteLock::FileName), "1");
    t.writeFile(QStringLiteral("outside/secret"), "secret");
    // The link sits in a real day folder and has the name of an entry body, so its name alone
    // gives no reason to leave it out. It has to be skipped for being a link.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("secret"),
                            anna.userdir + QStringLiteral("5.20.2013/diary5.zqd")));

    const JobInfo job = makeJob(QStringLiteral("My diary"), 0, -1, target);
    const backuparchive::WriteResult r = backuparchive::writeArchive(job, anna.userdir, GetParam());
    ASSERT_EQ(r.status, backuparchive::WriteStatus::Written) << r.error.toStdString();
    // The space in the job name is dropped from the file name: "My diary" becomes Mydiary.zqb.
    EXPECT_EQ(r.archivePath, target + QStringLiteral("Mydiary.zqb"));
    // Folders are not counted. The list below has 13 paths, 4 of them folders, which leaves 9
    // files: four entries with two files each, and the photo.
    EXPECT_EQ(r.files, 9);

    const QStringList expected = {"12.24.2012",
                                  "12.24.2012/diary0.info",
                                  "12.24.2012/diary0.zqd",
                                  "5.12.2013",
                                  "5.12.2013/diary0",
                                  "5.12.2013/diary0.info",
                                  "5.12.2013/diary0.zqd",
                                  "5.12.2013/diary0/photo.jpg",
                                  "5.12.2013/diary1.info",
                                  "5.12.2013/diary1.zqd",
                                  "5.20.2013",
                                  "5.20.2013/diary0.info",
                                  "5.20.2013/diary0.zqd"};
    // The whole list is compared, so one path too many, such as user.ini or the lock file, fails
    // as surely as a missing one.
    EXPECT_EQ(sevenZipPaths(r.archivePath), expected);

    // With -slt 7-Zip prints the compression method of the members, which the plain listing does
    // not show.
    const QString listing = sevenZip({QStringLiteral("l"), QStringLiteral("-slt"), r.archivePath});
    if (GetParam() == 0)
        EXPECT_FALSE(listing.contains(QLatin1String("LZMA"))) << listing.toStdString();
    else
        EXPECT_TRUE(listing.contains(QLatin1String("LZMA2"))) << listing.toStdString();

    const QString out = t.mkdir(QStringLiteral("extracted/"));
    int code = -1;
    // -y answers 7-Zip's questions, so the test cannot hang on a prompt. The folder has to follow
    // -o without a space, hence the joined string.
    sevenZip({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + out, r.archivePath},
             &code);
    ASSERT_EQ(code, 0);
    for (const QString &path : expected) {
        if (QFileInfo(out + path).isDir())
            continue;
        EXPECT_EQ(TempWorkdir::readFile(out + path), TempWorkdir::readFile(anna.userdir + path))
            << path.toStdString();
    }
    // Nothing but the archive is left in the target folder.
    EXPECT_EQ(sortedFilesBelow(target), QStringList{QStringLiteral("Mydiary.zqb")});
}

INSTANTIATE_TEST_SUITE_P(Levels, ArchiveLevel, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(BackupDiary, RunWritesTheDueJobsAndRecordsTheirRunOnlyWhenWritten)
{
    // A fixed time makes the due dates below independent of the day on which the test runs.
    const QDateTime now(QDate(2013, 6, 1), QTime(12, 0));
    const QString missing = t.path() + QStringLiteral("gone/");
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("At close", 0, -1, target)));
    // The last argument limits this job to the year 2012, so its archive must hold 12.24.2012 and
    // neither of the two days in 2013.
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("Every 3", 1, 3, target, 1, 2012)));
    JobInfo recent = makeJob("Recent", 1, 3, target);
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, recent));
    // The last run was one day ago and the interval is three days, so this job is not due and must
    // leave no Recent.zqb.
    recent.lastBackup = now.addDays(-1);
    ASSERT_TRUE(backupjobs::updateBackupJob(anna.userdir, recent));
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("Missing", 0, -1, missing)));

    const BackupRunReport report = runDueBackups(anna.userdir, 0, now);
    // The job whose target folder does not exist is passed over without being reported as a
    // failure. It also keeps its state of never having run, so it stays due until the folder is
    // there.
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    EXPECT_EQ(report.written, 2);
    EXPECT_EQ(sortedFilesBelow(target),
              QStringList({QStringLiteral("Atclose.zqb"), QStringLiteral("Every3.zqb")}));
    EXPECT_EQ(sevenZipPaths(target + QStringLiteral("Every3.zqb")),
              QStringList({"12.24.2012", "12.24.2012/diary0.info", "12.24.2012/diary0.zqd"}));
    EXPECT_EQ(backupjobs::readBackupJob(anna.userdir, "At close").lastBackup.date(), now.date());
    EXPECT_EQ(backupjobs::readBackupJob(anna.userdir, "Every 3").lastBackup.date(), now.date());
    EXPECT_TRUE(backupjobs::readBackupJob(anna.userdir, "Missing").isNeverBackedUp());
}

TEST_F(BackupDiary, UnreadableJobCountsAsNeverRunAndTheRunGoesOn)
{
    // The job file is written by hand because it needs values that a JobInfo would not produce: a
    // mode that is no number and a date that cannot be parsed.
    t.writeFile(QStringLiteral("anna/backup_jobs.xml"),
                "<lorvenda_zq_backup_jobs>"
                "<job><name>Broken</name><mode>x</mode><targetdir>"
                    + target.toUtf8()
                    + "</targetdir><entriestosave>0</entriestosave></job>"
                      "<job><name>Odd date</name><mode>1</mode><days>30</days><targetdir>"
                    + target.toUtf8()
                    + "</targetdir><entriestosave>0</entriestosave><year>0</year>"
                      "<lastbackup>garbage</lastbackup></job>"
                      "</lorvenda_zq_backup_jobs>");
    const BackupRunReport report = runDueBackups(anna.userdir, 0, QDateTime::currentDateTime());
    // The first job is left out because of its mode, without stopping the run. The second has a
    // usable mode and interval, and its unreadable date counts as no run at all, so it is due.
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(sortedFilesBelow(target), QStringList{QStringLiteral("Odddate.zqb")});
}

TEST_F(BackupDiary, FailedWriteKeepsThePreviousArchiveAndTheJobDue)
{
    HookGuard guard;
    const QDateTime first(QDate(2013, 6, 1), QTime(12, 0));
    // Both jobs have an interval of one day. The second run below comes two days after the first,
    // so both are due again.
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("A", 1, 1, target)));
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("B", 1, 1, target)));
    ASSERT_EQ(runDueBackups(anna.userdir, 0, first).written, 2);
    const QByteArray previous = TempWorkdir::readFile(target + QStringLiteral("A.zqb"));

    // The new entry makes a second archive differ from the first. Unchanged bytes in A.zqb then
    // prove that the old archive was kept, and the new day in B.zqb proves that B was really
    // rewritten.
    saveText(store, QDate(2013, 5, 30), 0, QStringLiteral("new"));
    // Returning false makes a file step fail. Here that hits just the rename of a file whose name
    // starts with "A.", the step that would put the finished archive in place; B's steps go
    // through.
    entryfs::setFileStepHook([](entryfs::FileStep step, const QString &path) {
        return !(step == entryfs::FileStep::Rename && QFileInfo(path).fileName().startsWith("A."));
    });
    const BackupRunReport report = runDueBackups(anna.userdir, 0, first.addDays(2));
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures.first().startsWith(QLatin1String("A: ")));
    EXPECT_EQ(report.written, 1); // B still ran
    EXPECT_EQ(TempWorkdir::readFile(target + QStringLiteral("A.zqb")), previous);
    // The exact list also shows that the failed write left no temporary file behind.
    EXPECT_EQ(sortedFilesBelow(target),
              QStringList({QStringLiteral("A.zqb"), QStringLiteral("B.zqb")}));
    // A keeps the date of the first run, so the next run will try it again.
    EXPECT_EQ(backupjobs::readBackupJob(anna.userdir, "A").lastBackup.date(), first.date());
    EXPECT_EQ(backupjobs::readBackupJob(anna.userdir, "B").lastBackup.date(),
              first.addDays(2).date());
    EXPECT_TRUE(sevenZipPaths(target + QStringLiteral("B.zqb")).contains("5.30.2013/diary0.zqd"));
}

TEST_F(BackupDiary, TargetInsideTheUserFolderIsNeverWritten)
{
    // The target is one of the day folders being backed up, so the archive would end up inside its
    // own source. The write must fail before a file appears there.
    const JobInfo job = makeJob(QStringLiteral("Self"), 0, -1, anna.userdir + "5.12.2013");
    const backuparchive::WriteResult r = backuparchive::writeArchive(job, anna.userdir, 0);
    EXPECT_EQ(r.status, backuparchive::WriteStatus::Failed);
    EXPECT_FALSE(QFile::exists(anna.userdir + QStringLiteral("5.12.2013/Self.zqb")));
}

TEST_F(BackupDiary, VerifyFindsDamagedArchivesAndEntries)
{
    const JobInfo job = makeJob(QStringLiteral("V"), 0, -1, target);
    ASSERT_EQ(backuparchive::writeArchive(job, anna.userdir, 0).status,
              backuparchive::WriteStatus::Written);
    const QString path = backupArchivePath(job);
    backuparchive::VerifyReport good = backuparchive::verifyArchive(path, anna);
    EXPECT_TRUE(good.ok()) << good.problems.join('\n').toStdString() << good.error.toStdString();
    // Verification counts diary entries, not files: 4 here, although the archive holds 9 files.
    EXPECT_EQ(good.entries, 4);

    LoggedInUser other = anna;
    // The archive is untouched and just the password differs, so this fails only if verification
    // really uses the account's password on the entries.
    other.userpw = QStringLiteral("another");
    EXPECT_FALSE(backuparchive::verifyArchive(path, other).ok());

    // A flipped byte in the stored data breaks its checksum.
    QByteArray bytes = TempWorkdir::readFile(path);
    // A 7z file starts with a 32-byte header, and level 0 puts the file contents behind it as they
    // are, so offset 100 falls into them. XOR with a value other than zero is certain to change
    // the byte.
    bytes[100] = char(bytes[100] ^ 0x5a);
    const QString damaged = t.writeFile(QStringLiteral("damaged.zqb"), bytes);
    EXPECT_FALSE(backuparchive::verifyArchive(damaged, anna).ok());

    // A body changed behind the store's back no longer matches its digests.
    QByteArray body = TempWorkdir::readFile(store.bodyPath(QDate(2012, 12, 24), 0));
    // Flipping one bit keeps the size of the body, so a comparison of lengths would not notice it.
    body[0] = char(body[0] ^ 1);
    t.writeFile(QStringLiteral("anna/12.24.2012/diary0.zqd"), body);
    // The changed body is archived anew under the same path, so the archive's own checksums are
    // right this time. Just the digests stored with the entry can reveal the change.
    ASSERT_EQ(backuparchive::writeArchive(job, anna.userdir, 2).status,
              backuparchive::WriteStatus::Written);
    const backuparchive::VerifyReport tampered = backuparchive::verifyArchive(path, anna);
    ASSERT_FALSE(tampered.ok());
    // The problem text has to name the day and the index of the entry, here index 0 on 12.24.2012.
    EXPECT_TRUE(tampered.problems.join('\n').contains("12.24.2012/0: SHA-1"))
        << tampered.problems.join('\n').toStdString();
}

TEST_F(BackupDiary, RestoreBringsBackADeletedMonthAndAsksBeforeReplacing)
{
    const JobInfo job = makeJob(QStringLiteral("R"), 0, -1, target);
    ASSERT_EQ(backuparchive::writeArchive(job, anna.userdir, 1).status,
              backuparchive::WriteStatus::Written);
    // Two days are missing and the third has a different text, so one restore meets both cases:
    // entries to bring back without a question and one that conflicts.
    ASSERT_TRUE(QDir(anna.userdir + QStringLiteral("5.12.2013")).removeRecursively());
    ASSERT_TRUE(QDir(anna.userdir + QStringLiteral("5.20.2013")).removeRecursively());
    saveText(store, QDate(2012, 12, 24), 0, QStringLiteral("changed since"));

    QList<QDate> asked;
    // Returning false keeps the entry on disk. The days are recorded to show which entries led to
    // a question.
    const auto keep = [&asked](const QDate &day, const QString &) {
        asked.append(day);
        return false;
    };
    backuparchive::RestoreReport r
        = backuparchive::restoreArchive(backupArchivePath(job), anna.userdir, keep);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join('\n').toStdString();
    // Both entries of the day must return under their old indexes, since the bodies are compared
    // in order.
    EXPECT_EQ(dayBodies(store, QDate(2013, 5, 12)).join('|'),
              QString::fromLatin1(rtfBody("twelfth") + '|' + rtfBody("twelfth again")));
    EXPECT_EQ(dayBodies(store, QDate(2013, 5, 20)).size(), 1);
    EXPECT_EQ(TempWorkdir::readFile(anna.userdir + QStringLiteral("5.12.2013/diary0/photo.jpg")),
              QByteArray(3000, 'p'));
    // The newer entry was asked about once and kept.
    EXPECT_EQ(asked, QList<QDate>{QDate(2012, 12, 24)});
    EXPECT_EQ(dayBodies(store, QDate(2012, 12, 24)).first(),
              QString::fromLatin1(rtfBody("changed since")));

    // Private modes whatever the archive said, and no temporary file left.
    EXPECT_EQ(QFileInfo(anna.userdir + QStringLiteral("5.12.2013")).permissions() & 0x0077, 0);
    EXPECT_EQ(
        QFileInfo(anna.userdir + QStringLiteral("5.12.2013/diary0.zqd")).permissions() & 0x0077, 0);
    for (const QString &f : filesBelow(anna.userdir))
        EXPECT_FALSE(f.endsWith(QLatin1String(".tmp"))) << f.toStdString();

    // The same archive again, now with consent: the text changed after the backup has to give way
    // to the archived one.
    r = backuparchive::restoreArchive(backupArchivePath(job), anna.userdir,
                                      [](const QDate &, const QString &) { return true; });
    EXPECT_EQ(dayBodies(store, QDate(2012, 12, 24)).first(),
              QString::fromLatin1(rtfBody("christmas")));
}

TEST_F(BackupDiary, RestoreWaitsForTheAccountsWriteLock)
{
    const JobInfo job = makeJob(QStringLiteral("L"), 0, -1, target);
    ASSERT_EQ(backuparchive::writeArchive(job, anna.userdir, 0).status,
              backuparchive::WriteStatus::Written);
    ASSERT_TRUE(QDir(anna.userdir + QStringLiteral("5.12.2013")).removeRecursively());
    // The short wait lets the restore give up after about 50 ms instead of the default time. The
    // setting is shared by the whole process, so it is put back below, before the checks.
    AccountWriteLock::setWaitTime(std::chrono::milliseconds(50));
    QLockFile other(AccountWriteLock::lockFilePath(anna.userdir));
    ASSERT_TRUE(other.tryLock());
    std::optional<backuparchive::RestoreReport> r;
    // The restore runs in its own thread while this one holds the lock file. Joining before the
    // unlock keeps the lock held for the whole attempt, and makes it sound to read r afterwards
    // without further synchronisation.
    std::thread worker(
        [&] { r = backuparchive::restoreArchive(backupArchivePath(job), anna.userdir, {}); });
    worker.join();
    other.unlock();
    AccountWriteLock::setWaitTime(AccountWriteLock::DefaultWait);
    EXPECT_FALSE(r->error.isEmpty());
    // An error alone is not enough: the deleted day must not have been restored even in part.
    EXPECT_FALSE(QFileInfo::exists(anna.userdir + QStringLiteral("5.12.2013")));
}

// --- hostile archives ---

struct HostileMember
{
    const char *name;
    unsigned type; // AE_IFREG, AE_IFLNK, AE_IFDIR, AE_IFCHR, AE_IFIFO
    // Used just for regular files without a link; build() gives the other members a size of 0 and
    // no data.
    qint64 size = 5;
    const char *link = nullptr; // symlink target or hard link source
};

struct HostileCase
{
    // Also serves as the suffix of the test name, so it has to be unique and made of letters,
    // digits and underscores.
    const char *label;
    std::vector<HostileMember> members;
    bool dayFolderIsLinkOut = false; // the user folder already holds 5.12.2013 -> outside
    int restoredInside = 0;          // harmless members restored below the user folder
};

// GoogleTest finds this overload through the namespace of HostileCase. Without it, a failure would
// print the raw bytes of the struct.
void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.label;
}

class HostileArchive : public BackupDiary, public ::testing::WithParamInterface<HostileCase>
{
protected:
    // Replaces %O in a name by the outside folder.
    QByteArray expand(const char *text) const
    {
        return QString::fromUtf8(text).replace(QStringLiteral("%O"), outside).toUtf8();
    }

    QString build(const HostileCase &c)
    {
        // The archive lies beside the user folder and the outside folder, in neither of them, so
        // it does not show up in the file lists that the test compares.
        const QString path = t.path() + QStringLiteral("hostile.zqb");
        archive *a = archive_write_new();
        archive_write_set_format_7zip(a);
        archive_write_set_format_option(a, "7zip", "compression", "store");
        EXPECT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
        for (const HostileMember &m : c.members) {
            archive_entry *e = archive_entry_new();
            // The expanded name is a temporary that lives until the end of the statement. That is
            // enough, because libarchive copies the strings it is given here.
            archive_entry_set_pathname(e, expand(m.name).constData());
            archive_entry_set_filetype(e, m.type);
            archive_entry_set_perm(e, 0777);
            if (m.type == AE_IFLNK)
                archive_entry_set_symlink(e, expand(m.link).constData());
            if (m.type == AE_IFREG && m.link)
                archive_entry_set_hardlink(e, expand(m.link).constData());
            if (m.type == AE_IFCHR)
                archive_entry_set_rdev(e, makedev(1, 3));
            const qint64 size = m.type == AE_IFREG && !m.link ? m.size : 0;
            archive_entry_set_size(e, size);
            // Data may follow only a header that was accepted; if the format refuses a member, its
            // data is left out as well.
            if (archive_write_header(a, e) == ARCHIVE_OK && size > 0)
                archive_write_data(a, QByteArray(size, 'x').constData(), size_t(size));
            archive_entry_free(e);
        }
        // The 7z format keeps its list of members at the end of the file, so the archive can be
        // read only after this call has written it.
        archive_write_close(a);
        archive_write_free(a);
        return path;
    }
};

TEST_P(HostileArchive, RestoresNothingOutsideTheUserFolder)
{
    const HostileCase &c = GetParam();
    if (c.dayFolderIsLinkOut) {
        // The real folder has to go first, because a link cannot be created where a folder exists.
        // After that, a restore that followed the link would write into the outside folder.
        ASSERT_TRUE(QDir(anna.userdir + QStringLiteral("5.12.2013")).removeRecursively());
        ASSERT_TRUE(QFile::link(outside, anna.userdir + QStringLiteral("5.12.2013")));
    }
    const QString archivePath = build(c);
    // Taken after the link has been set up, so a difference found later can come only from the
    // restore.
    const QStringList before = sortedFilesBelow(anna.userdir);
    backuparchive::RestoreLimits limits;
    // Both limits lie below the 5000 bytes of the huge members and far above the default of 5, so
    // size is a reason for refusal in just those cases.
    limits.maxEntryFileBytes = 1000;
    limits.maxAttachmentBytes = 2000;
    int asked = 0;
    const backuparchive::RestoreReport r = backuparchive::restoreArchive(
        archivePath, anna.userdir,
        [&asked](const QDate &, const QString &) {
            ++asked;
            // Consent is given if the question comes, so a wrong question would do visible harm.
            // The count must still be 0: no member here may be taken for a newer version of an
            // existing entry.
            return true;
        },
        {}, limits);
    EXPECT_TRUE(sortedFilesBelow(outside).isEmpty())
        << sortedFilesBelow(outside).join(' ').toStdString();
    // From the user folder, "../evil" and "5.12.2013/../../evil" both lead to this path.
    EXPECT_FALSE(QFileInfo::exists(t.path() + QStringLiteral("evil")));
    // Dropping a member silently is not accepted: the report must say something in at least one of
    // its three places.
    EXPECT_FALSE(r.refused.isEmpty() && r.failures.isEmpty() && r.error.isEmpty());
    EXPECT_EQ(r.restored, c.restoredInside);
    EXPECT_EQ(asked, 0);
    // A case with a harmless member adds a file by design, so the list can be compared only where
    // nothing is restored.
    if (c.restoredInside == 0) {
        EXPECT_EQ(sortedFilesBelow(anna.userdir), before);
    }
    // Nothing below the user folder became a link or a special file.
    QDirIterator it(anna.userdir,
                    QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        // In the other case the test itself put a link in the user folder, so finding one there
        // proves nothing.
        if (!c.dayFolderIsLinkOut) {
            EXPECT_FALSE(fi.isSymLink()) << fi.filePath().toStdString();
        }
        // For a pipe or a device all three questions give false, which is how such a file is
        // noticed.
        EXPECT_TRUE(fi.isSymLink() || fi.isDir() || fi.isFile()) << fi.filePath().toStdString();
    }
}

// The index 7 is not in use in the fixture, so these members cannot collide with a saved entry.
// Among the bad names, 13.40.2013 is no date, and 05.12.2013 has a leading zero that the day
// folders do not have.
INSTANTIATE_TEST_SUITE_P(
    Members, HostileArchive,
    ::testing::Values(
        HostileCase{"traversal", {{"../evil", AE_IFREG}, {"5.12.2013/../../evil", AE_IFREG}}},
        HostileCase{"traversal_in_attachment",
                    {{"5.12.2013/diary0/../../../outside/evil", AE_IFREG}}},
        HostileCase{"absolute", {{"%O/evil", AE_IFREG}, {"/5.12.2013/diary7.zqd", AE_IFREG}}},
        HostileCase{"symlink_file",
                    {{"5.12.2013/diary7.zqd", AE_IFLNK, 0, "%O/evil"},
                     {"5.12.2013/diary7.info", AE_IFLNK, 0, "%O/evil"}}},
        // The link is refused; the file then lands in a real folder inside.
        HostileCase{"symlink_folder_then_file",
                    {{"5.12.2013/diary7", AE_IFLNK, 0, "%O"}, {"5.12.2013/diary7/evil", AE_IFREG}},
                    false,
                    1},
        HostileCase{"device", {{"5.12.2013/diary7.zqd", AE_IFCHR}}},
        HostileCase{"fifo", {{"5.12.2013/diary7.zqd", AE_IFIFO}}},
        HostileCase{
            "huge_entry_file",
            {{"5.12.2013/diary7.zqd", AE_IFREG, 5000}, {"5.12.2013/diary7.info", AE_IFREG, 5000}}},
        HostileCase{"huge_attachment", {{"5.12.2013/diary0/big.bin", AE_IFREG, 5000}}},
        HostileCase{"not_diary_names",
                    {{"notes.txt", AE_IFREG},
                     {"user.ini", AE_IFREG},
                     {"5.12.2013/other.txt", AE_IFREG},
                     {"13.40.2013/diary0.zqd", AE_IFREG},
                     {"05.12.2013/diary0.zqd", AE_IFREG},
                     {"5.12.2013/diary0.zqd.tmp", AE_IFREG}}},
        HostileCase{"day_folder_link_on_disk",
                    {{"5.12.2013/diary7.zqd", AE_IFREG}, {"5.12.2013/diary7.info", AE_IFREG}},
                    true}),
    [](const ::testing::TestParamInfo<HostileCase> &info) {
        return std::string(info.param.label);
    });

} // namespace
} // namespace lrvzq
