/*
 * Tests the move of a working directory on real files in a temporary folder, from the check of the
 * target to the record of the new place. A move is built from the directories and a target,
 * prepared, and then run to its end, while a step hook lets a test look or interfere before a
 * given step. The parameterised tests stop the move at every step, by abort and by failure, and
 * expect the old place unchanged and the target gone. Further tests cover the targets to refuse,
 * the account and size figures and the text for sizes.
 */
#include "workdir/WorkdirMove.h"

#include "entries/AccountWriteLock.h"
#include "platform/IniFile.h"
#include "tests/support/TempWorkdir.h"
#include "tests/workdir/FolderSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <thread>

using namespace lrvzq;
using namespace lrvzq::workdir;
using lrvzq::test::TempWorkdir;

namespace {

// A working directory with two accounts, the global files beside them and an empty folder, and a
// program directory beside it.
class MoveFixture : public ::testing::Test
{
protected:
    TempWorkdir t;
    DirectorySet dirs;
    // Not created by SetUp, so a test can tell from its existence whether the move left anything
    // behind.
    QString target;

    void SetUp() override
    {
        dirs.curdir = t.mkdir(QStringLiteral("prog/"));
        dirs.workingdir = t.mkdir(QStringLiteral("work/"));
        target = t.path() + QStringLiteral("new/");
        t.writeFile(QStringLiteral("work/lorvenda_zq.ini"), "[general]\nlastUser=anna\n");
        t.writeFile(QStringLiteral("work/autologin.ini"), "[login]\n");
        t.writeFile(QStringLiteral("work/anna/user.ini"), "[Voices]\nselVoice=x\n");
        t.writeFile(QStringLiteral("work/anna/5.12.2013/diary0.zqd"), QByteArray(700000, 'a'));
        t.writeFile(QStringLiteral("work/anna/5.12.2013/diary0.info"), "info");
        t.writeFile(QStringLiteral("work/anna/5.12.2013/diary0/photo.jpg"), QByteArray(3000, 'p'));
        t.writeFile(QStringLiteral("work/bert/user.ini"), "[Voices]\n");
        t.writeFile(QStringLiteral("work/bert/1.2.2020/diary0.zqd"), "bert's entry");
        t.mkdir(QStringLiteral("work/anna/empty/"));
    }

    // The number of files SetUp writes; the empty folder does not count. The step numbers in the
    // interruption tests build on it, so a file added above changes this value and the range of
    // steps.
    static constexpr int kFiles = 8;

    // Resolves the directories from the program folder alone, as a new start would, so the answer
    // comes from the disk and not from the fixture's own workingdir.
    QString recordedDir() const
    {
        DirectorySet next;
        next.curdir = dirs.curdir;
        EXPECT_TRUE(resolveWorkingDirectories(next));
        return next.workingdir;
    }
};

TEST_F(MoveFixture, MovesBothAccountsAndTheNextStartUsesTheNewPlace)
{
    const auto before = test::folderSnapshot(dirs.workingdir);
    WorkdirMove move(dirs, target);
    QString error;
    ASSERT_TRUE(move.prepare(&error)) << error.toStdString();
    ASSERT_EQ(move.sources().size(), kFiles);
    const WorkdirMove::Result result = move.runToEnd();

    ASSERT_TRUE(result.moved) << result.message.toStdString();
    EXPECT_EQ(result.filesCopied, kFiles);
    EXPECT_TRUE(result.keptSources.isEmpty());
    // The maps compare relative paths as well as digests, so a missing, extra or altered file
    // would each show up.
    EXPECT_EQ(test::folderSnapshot(target), before);
    EXPECT_FALSE(QFileInfo::exists(dirs.workingdir)) << "emptied old place is removed";
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("anna/empty")))
        << "empty folders stay behind";
    EXPECT_EQ(recordedDir(), target);
    // The lock file must neither be copied nor left in the new account folder.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("anna/") + AccountWriteLock::FileName));
}

TEST_F(MoveFixture, EveryAccountIsLockedWhileItIsCopied)
{
    // Both attempts below are expected to time out, so the wait is cut to 50 ms. The setting is
    // static and is put back after the move.
    AccountWriteLock::setWaitTime(std::chrono::milliseconds(50));
    WorkdirMove move(dirs, target);
    QString error;
    ASSERT_TRUE(move.prepare(&error));
    QStringList heldBySomeoneElse;
    move.setStepHook([&](int step) {
        // At step 0 nothing has been copied yet, so this also shows that bert is locked from the
        // start and not just when his files come up.
        if (step != 0)
            return;
        for (const char *account : {"anna", "bert"}) {
            // The attempt is made from a second thread so that it competes with the move's own
            // lock. Joining at once keeps two threads from appending to the list together.
            std::thread other([&] {
                AccountWriteLock lock(dirs.workingdir + QLatin1String(account));
                if (!lock.acquire())
                    heldBySomeoneElse.append(QLatin1String(account));
            });
            other.join();
        }
    });
    EXPECT_TRUE(move.runToEnd().moved);
    AccountWriteLock::setWaitTime(AccountWriteLock::DefaultWait);
    EXPECT_EQ(heldBySomeoneElse, (QStringList{QStringLiteral("anna"), QStringLiteral("bert")}));
}

TEST_F(MoveFixture, MovingToTheProgramsUsersFolderRemovesNewpathIni)
{
    // Written first so that there is a file to remove. The portable folder is found without
    // newpath.ini, and a leftover entry would still point to the old place.
    IniFile ini(dirs.curdir + QStringLiteral("newpath.ini"));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("general"), QStringLiteral("workingDir"), dirs.workingdir));
    WorkdirMove move(dirs, portableWorkingDir(dirs.curdir));
    QString error;
    ASSERT_TRUE(move.prepare(&error)) << error.toStdString();
    ASSERT_TRUE(move.runToEnd().moved);
    EXPECT_FALSE(QFileInfo::exists(dirs.curdir + QStringLiteral("newpath.ini")));
    EXPECT_EQ(recordedDir(), dirs.curdir + QStringLiteral("users/")); // the portable layout
}

// Abort or break the move before each of its steps: every copy, the verification and the write
// of newpath.ini. The old place must stay complete and in use, and the target keep no copy.
enum class Fault { Abort, Failure };

// Each case is a step number and the kind of fault to cause just before that step.
class MoveInterrupted : public MoveFixture,
                        public ::testing::WithParamInterface<std::tuple<int, Fault>>
{
};

TEST_P(MoveInterrupted, LeavesTheOldWorkingDirectoryCompleteAndInUse)
{
    const auto [faultStep, fault] = GetParam();
    const auto before = test::folderSnapshot(dirs.workingdir);
    WorkdirMove move(dirs, target);
    QString error;
    ASSERT_TRUE(move.prepare(&error));
    // Steps 0 to 7 copy the eight files, step 8 verifies them and step 9 writes newpath.ini. The
    // hook below relies on this order.
    ASSERT_EQ(move.stepCount(), kFiles + 2);
    move.setStepHook([&](int step) {
        if (step != faultStep)
            return;
        // An abort only sets the flag; the move has to notice it by itself, whatever step it is
        // at.
        if (fault == Fault::Abort) {
            move.progress().abortCurrentAction = true;
        } else if (step < kFiles) {
            // For a copy, the step number is also the file's index in targets(). A folder at that
            // path blocks the file.
            QDir().mkpath(move.targets().at(step)); // the copy cannot be renamed into place
        } else if (step == kFiles) {
            // All copies exist by now, so any index would do. One extra byte changes both size and
            // digest.
            QFile copy(move.targets().at(3));
            ASSERT_TRUE(copy.open(QIODevice::Append));
            copy.write("x"); // the copy no longer matches
        } else {
            // A folder with something in it takes the file's name, so it can be neither opened as
            // a file nor replaced by one.
            QDir().mkpath(dirs.curdir + QStringLiteral("newpath.ini/held")); // cannot be written
        }
    });
    const WorkdirMove::Result result = move.runToEnd();

    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.aborted, fault == Fault::Abort);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(test::folderSnapshot(dirs.workingdir), before);
    EXPECT_FALSE(QFileInfo::exists(target)) << "copies and created folders are removed";
    // Asks for a file and not for mere existence, because the failure at the last step leaves a
    // folder of that name.
    EXPECT_FALSE(QFileInfo(dirs.curdir + QStringLiteral("newpath.ini")).isFile());
    EXPECT_FALSE(
        QFileInfo::exists(dirs.workingdir + QStringLiteral("anna/") + AccountWriteLock::FileName));
}

// Range leaves out its upper end, so this gives steps 0 to 9, and with two faults 20 cases. The 10
// must stay equal to kFiles + 2.
INSTANTIATE_TEST_SUITE_P(EveryStep, MoveInterrupted,
                         ::testing::Combine(::testing::Range(0, 10),
                                            ::testing::Values(Fault::Abort, Fault::Failure)));

// Targets the move must refuse, by real path and by file identity.
struct TargetCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    const char *target; // relative to the temporary root; "@" links, see below
    TargetProblem expected;
};

class TargetCheck : public MoveFixture, public ::testing::WithParamInterface<TargetCase>
{
};

TEST_P(TargetCheck, RefusesTheWorkingDirectoryItsInsideAndWhatContainsIt)
{
    // The links stand beside the working directory, so their paths look unrelated to it and only
    // resolving them shows where they lead.
    ASSERT_TRUE(QFile::link(dirs.workingdir, t.path() + QStringLiteral("worklink")));
    ASSERT_TRUE(QFile::link(dirs.workingdir + QStringLiteral("anna"),
                            t.path() + QStringLiteral("annalink")));
    t.writeFile(QStringLiteral("afile"), "x");
    const QString target = t.path() + QLatin1String(GetParam().target);
    EXPECT_EQ(checkTarget(dirs.workingdir, target, dirs.curdir), GetParam().expected);
}

// The empty target is the temporary root itself, which contains work/. "annalink/deeper" does not
// exist yet, so the check has to resolve the part that does. "work2/" begins with the same letters
// as "work" but is a folder of its own, which a plain comparison of prefixes would get wrong.
INSTANTIATE_TEST_SUITE_P(
    Targets, TargetCheck,
    ::testing::Values(TargetCase{"SameWithSlash", "work/", TargetProblem::Same},
                      TargetCase{"SameWithoutSlash", "work", TargetProblem::Same},
                      TargetCase{"SameWithDots", "prog/../work/./", TargetProblem::Same},
                      TargetCase{"SameThroughLink", "worklink", TargetProblem::Same},
                      TargetCase{"InsideAccount", "work/anna/new/", TargetProblem::Inside},
                      TargetCase{"InsideThroughLink", "annalink/deeper", TargetProblem::Inside},
                      TargetCase{"ContainsIt", "", TargetProblem::Contains},
                      TargetCase{"AFile", "afile", TargetProblem::NotFolder},
                      TargetCase{"NewFolder", "elsewhere/deep/", TargetProblem::None},
                      TargetCase{"Sibling", "work2/", TargetProblem::None}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MoveFixture, AProgramFolderThatCannotTakeNewpathIniRefusesTheMove)
{
    // A folder that does not exist cannot take the file under any user, whereas a missing write
    // permission would not stop root.
    const QString missingProgramDir = t.path() + QStringLiteral("gone/");
    EXPECT_EQ(checkTarget(dirs.workingdir, target, missingProgramDir),
              TargetProblem::ProgramDirReadOnly);
    DirectorySet readOnly = dirs;
    readOnly.curdir = missingProgramDir;
    WorkdirMove move(readOnly, target);
    QString error;
    EXPECT_FALSE(move.prepare(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("newpath.ini")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MoveFixture, InformationCountsAccountsAndTheFilesInTheirFolders)
{
    // Neither of these two folders may be counted as an account.
    t.mkdir(QStringLiteral("work/dBooks/"));
    t.mkdir(QStringLiteral("work/lang/"));
    // The expected sum is anna's entry, info file, photo and user.ini (700000 + 4 + 3000 + 20),
    // then bert's user.ini and entry (9 + 12), 703045 bytes in all.
    const WorkdirInfo info = collectInfo(dirs.workingdir);
    EXPECT_EQ(info.accounts, 2);
    // Files right in the working directory are not counted.
    EXPECT_EQ(info.totalBytes, qint64(700000 + 4 + 3000 + 20 + 9 + 12));
    EXPECT_EQ(collectInfo(dirs.workingdir).totalBytes, info.totalBytes);
}

TEST(SizeText, DividesByThousandTwentyFourWithoutTrailingZeros)
{
    EXPECT_EQ(sizeText(1024), QString());
    // 1536 / 1024 = 1.5. The terabyte case below shows that a whole number is written without a
    // decimal point.
    EXPECT_EQ(sizeText(1536), QStringLiteral("1.5KByte"));
    EXPECT_EQ(sizeText(1024.0 * 1024 * 2.25), QStringLiteral("2.25MB"));
    EXPECT_EQ(sizeText(1024.0 * 1024 * 1024 * 1024 * 3), QStringLiteral("3TB"));
}

} // namespace
