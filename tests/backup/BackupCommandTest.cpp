/*
 * Drives the backup commands of the lrvzq tool in process, over a temporary working directory. The
 * fixture has the tool create an account with two entries and adds one job directly to the job
 * file; tests then go through run(), which supplies the working directory and the password. An
 * archive written by "backup run" is what verify and restore read later, so those tests run the
 * backup first.
 */
#include "cli/CommandLine.h"

#include "backup/BackupJobs.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/CliRun.h"

#include <QDir>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

using namespace lrvzq::test;

// A working directory with "anna" (password "secret1"), two entries and one job at every close.
class BackupCli : public ::testing::Test
{
protected:
    // Members are initialised in this order: the folders are made inside t, and userDir is built
    // from wd.
    TempWorkdir t;
    QString wd = t.mkdir(QStringLiteral("wd/"));
    QString target = t.mkdir(QStringLiteral("backups/"));
    QString userDir = wd + QStringLiteral("anna/");

    void SetUp() override
    {
        const QString text = t.writeFile(QStringLiteral("a.txt"), "hello");
        ASSERT_EQ(run({"user", "add", "anna"}, "secret1\n").exitCode, 0);
        for (const char *day : {"2013-05-12", "2013-05-20"})
            ASSERT_EQ(
                run({"entry", "add", "--user", "anna", "--date", day, text}, "secret1\n").exitCode,
                0);
        // "user add" has to come first, because the job file lies in anna's own folder.
        ASSERT_TRUE(backupjobs::addBackupJob(userDir, makeJob("Daily", 0, -1, target)));
    }

    // The default input is anna's password; a test of a wrong password passes its own line.
    CliRun run(const QStringList &args, const QByteArray &input = "secret1\n")
    {
        return runLrvzqInProcess(QStringList{QStringLiteral("--workdir"), wd} + args, input);
    }
};

TEST_F(BackupCli, RunVerifyAndDamageFound)
{
    const CliRun ran = run({"backup", "run", "--user", "anna"});
    ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    const QString archive = target + QStringLiteral("Daily.zqb");
    // Two days with one entry each give six member paths, just as the three days in BackupUiTest
    // give nine.
    EXPECT_EQ(sevenZipPaths(archive).size(), 6);
    EXPECT_TRUE(run({"backup", "list", "--user", "anna"}).out.contains(archive));

    const CliRun good = run({"backup", "verify", "--user", "anna", "--job", "Daily"});
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
    EXPECT_TRUE(good.out.contains(QLatin1String("2 entries"))) << good.out.toStdString();

    QByteArray bytes = TempWorkdir::readFile(archive);
    // XOR with 0x20 flips one bit, so the byte differs whatever it was, and the archive keeps its
    // length.
    bytes[64] = char(bytes[64] ^ 0x20);
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Without --job, verify still reaches the damaged archive. Damage exits with 1, while bad
    // usage exits with 2.
    const CliRun bad = run({"backup", "verify", "--user", "anna"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.contains(QLatin1String("DAMAGED"))) << bad.out.toStdString();
}

TEST_F(BackupCli, RestoreKeepsNewerFilesAndDryRunChangesNothing)
{
    ASSERT_EQ(run({"backup", "run", "--user", "anna", "--job", "Daily"}).exitCode, 0);
    // One day is now missing and the other still present, so the dry run has to report both
    // "restore" and "exists".
    ASSERT_TRUE(QDir(userDir + QStringLiteral("5.12.2013")).removeRecursively());

    const CliRun dry = run({"backup", "restore", "--user", "anna", "--job", "Daily", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0);
    EXPECT_TRUE(dry.out.contains(QLatin1String("restore\t5.12.2013/diary0.zqd")))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QLatin1String("exists\t5.20.2013/diary0.zqd")));
    EXPECT_FALSE(QFileInfo::exists(userDir + QStringLiteral("5.12.2013")));

    const CliRun restored = run({"backup", "restore", "--user", "anna", "--job", "Daily"});
    EXPECT_EQ(restored.exitCode, 0) << restored.out.toStdString() << restored.err.toStdString();
    const CliRun listed = run({"entry", "list", "--user", "anna"});
    EXPECT_TRUE(listed.out.contains(QLatin1String("2013-05-12"))) << listed.out.toStdString();
    // Listing shows that the day is back; verify shows that its file also reads under the
    // password.
    EXPECT_EQ(run({"entry", "verify", "--user", "anna"}).exitCode, 0);
}

TEST_F(BackupCli, RefusesBadUsageAndWrongPassword)
{
    // restore insists on --job, although verify works without it.
    EXPECT_EQ(run({"backup", "restore", "--user", "anna"}).exitCode, 2);
    EXPECT_EQ(run({"backup", "dance", "--user", "anna"}).exitCode, 2);
    EXPECT_EQ(run({"backup", "verify", "--user", "anna", "--job", "Nope"}).exitCode, 2);
    // The wrong password must stop the run before anything is written, hence the check for a
    // missing archive.
    EXPECT_EQ(run({"backup", "run", "--user", "anna"}, "wrong\n").exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Daily.zqb")));
}

} // namespace
} // namespace lrvzq
