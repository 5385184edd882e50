/*
 * Checks the worker thread that copies attachments, through the CopyProgress object it shares with
 * its caller. A test resets the progress, sets sources and targets, starts the thread, waits for
 * the finished flag and then for the thread itself before it looks at the results. Pause and abort
 * are requested by setting flags in the same object. The tests cover what is left on disk after
 * success, abort and failure, the permissions of new files and folders, and links that lead out of
 * the account.
 */
#include "attachments/copythread.h"

#include "tests/platform/UmaskGuard.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempWorkdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace lrvzq;

namespace {

// Content that repeats every 251 bytes: with seed 3, bytes 0 and 251 are both 3. A lost or
// misplaced stretch shows up unless its length is a multiple of 251.
QByteArray pattern(qint64 size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char(seed + i % 251);
    return b;
}

// Waits for the worker the way the waiting window does: by the finished flag.
bool waitFinished(CopyProgress &p, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!p.finishedCurrentAction && t.elapsed() < ms)
        QThread::msleep(5);
    // Still false after a timeout, so the caller's assertion fails instead of hanging. The worker
    // sets the flag before its thread has ended, which is why the tests call wait() afterwards.
    return p.finishedCurrentAction;
}

// Polls any condition. It is tested once more after the time is up, so a change during the last
// sleep still counts.
bool waitUntil(const std::function<bool()> &cond, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QThread::msleep(2);
    return cond();
}

// Owns the progress object and the worker that refers to it. The worker is declared last and so
// destroyed first, while the progress still exists.
class CopyThread : public ::testing::Test
{
protected:
    test::TempWorkdir dir;
    CopyProgress progress;

    void TearDown() override
    {
        // A failed ASSERT leaves the test early, perhaps with the worker paused. It is released,
        // told to abort and waited for, because destroying a running QThread ends the program.
        if (worker) {
            progress.PausedCurrentAction = false;
            progress.abortCurrentAction = true;
            worker->wait();
        }
    }
    // Source and target belong together by index. The reset clears all flags, so tests that need
    // pause or abort set before the thread runs do these steps themselves.
    copythread *start(const QStringList &src, const QStringList &dst, const QString &delFolder = {})
    {
        progress.reset();
        worker = std::make_unique<copythread>(progress);
        worker->source = src;
        worker->target = dst;
        worker->delFolder = delFolder;
        worker->start();
        return worker.get();
    }
    QStringList filesIn(const QString &folder) const
    {
        // Hidden files are included so that a temporary file left behind is noticed even if its
        // name begins with a dot.
        QStringList l = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        l.sort();
        return l;
    }
    std::unique_ptr<copythread> worker;
};

TEST_F(CopyThread, CopiesEveryFileAndCreatesFolders)
{
    const QString a = dir.writeFile("src/a.txt", "alpha");
    // Three full blocks and 17 bytes, so the last read is a short one.
    const QString big = dir.writeFile("src/big.bin", pattern(3 * copythread::BlockSize + 17, 3));
    const QString missing = dir.path() + "src/gone.txt";
    const QString out = dir.path() + "out/deep/";
    start({a, missing, big}, {out + "a.txt", out + "gone.txt", out + "big.bin"});
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_FALSE(progress.abortCurrentAction);
    EXPECT_FALSE(progress.failed);
    EXPECT_EQ(progress.percentTotal, 100.0);
    EXPECT_EQ(progress.filesDone, 3); // a vanished source is skipped but counts
    EXPECT_EQ(filesIn(out), (QStringList{"a.txt", "big.bin"}));
    EXPECT_EQ(test::TempWorkdir::readFile(out + "big.bin"),
              pattern(3 * copythread::BlockSize + 17, 3));
    EXPECT_EQ(progress.curFileName(), "big.bin");
    // Qt keeps one hex digit of permissions for each class. The mask keeps user, group and others
    // and drops the owner digit, so nothing but reading and writing by the user may remain.
    EXPECT_EQ(QFileInfo(out + "a.txt").permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
}

TEST_F(CopyThread, PauseHoldsTheCopyAndProgressMovesWithinAFile)
{
    const qint64 size = 40 * copythread::BlockSize;
    const QString src = dir.writeFile("src/huge.bin", pattern(size, 1));
    const QString dst = dir.path() + "out/huge.bin";
    progress.reset();
    // Set after the reset, which would clear it, and before the start, so the worker is held
    // before its first block.
    progress.PausedCurrentAction = true;
    worker = std::make_unique<copythread>(progress);
    worker->source = {src};
    worker->target = {dst};
    worker->start();
    ASSERT_TRUE(waitUntil([&] { return progress.curFileName() == "huge.bin"; }));
    // Gives a copy that ignores the pause time to show progress or finish.
    QThread::msleep(150);
    EXPECT_FALSE(progress.finishedCurrentAction);
    EXPECT_EQ(progress.percentFile, 0.0);
    EXPECT_FALSE(QFileInfo::exists(dst)); // nothing under the real name while incomplete
    progress.PausedCurrentAction = false;
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_EQ(QFileInfo(dst).size(), size);
    EXPECT_EQ(filesIn(dir.path() + "out"), QStringList{"huge.bin"}); // no temporary left
}

TEST_F(CopyThread, AbortKeepsExistingFilesAndRemovesOnlyItsOwn)
{
    const QString out = dir.mkdir("out/");
    dir.writeFile("out/keep.txt", "existing attachment");
    dir.writeFile("out/same.txt", "old content");
    const QString s1 = dir.writeFile("src/new1.txt", "n1");
    const QString s2 = dir.writeFile("src/same.txt", "new content");
    const QString s3 = dir.writeFile("src/big.bin", pattern(60 * copythread::BlockSize, 5));
    // Pause inside the big file, abort there.
    progress.reset();
    worker = std::make_unique<copythread>(progress);
    worker->source = {s1, s2, s3};
    worker->target = {out + "new1.txt", out + "same.txt", out + "big.bin"};
    worker->start();
    // Progress above zero means that part of big.bin is already copied, so the abort comes in the
    // middle of a file with the two smaller ones done.
    ASSERT_TRUE(waitUntil(
        [&] { return progress.curFileName() == "big.bin" && progress.percentFile > 0.0; }));
    // The pause keeps the rest of the file from being finished before the abort is noticed; the
    // abort must also get through to a paused worker.
    progress.PausedCurrentAction = true;
    progress.abortCurrentAction = true;
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    // An abort on request is not a failure.
    EXPECT_FALSE(progress.failed);
    // new1.txt was complete but made by this copy, so it is taken back. same.txt was there before
    // and stays, with its new content.
    EXPECT_EQ(filesIn(out), (QStringList{"keep.txt", "same.txt"}));
    EXPECT_EQ(test::TempWorkdir::readFile(out + "keep.txt"), "existing attachment");
    // The replaced file is complete (never half written), never deleted.
    EXPECT_EQ(test::TempWorkdir::readFile(out + "same.txt"), "new content");
}

TEST_F(CopyThread, AbortBeforeStartCopiesNothingAndCleansEmptyFolders)
{
    const QString s = dir.writeFile("src/a.txt", "a");
    const QString target = dir.mkdir("target/");
    dir.mkdir("target/empty/inner/");
    dir.writeFile("target/kept/file.txt", "x");
    progress.reset();
    // Set between the reset and the start, so the worker sees the abort before it takes up the
    // first file.
    progress.abortCurrentAction = true;
    worker = std::make_unique<copythread>(progress);
    worker->source = {s};
    worker->target = {target + "a.txt"};
    // After an abort, empty folders below this one are removed, nested ones too; a folder that
    // holds a file stays.
    worker->delFolder = target;
    worker->start();
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_FALSE(QFileInfo::exists(target + "a.txt"));
    EXPECT_FALSE(QFileInfo::exists(target + "empty"));
    EXPECT_TRUE(QFileInfo::exists(target + "kept/file.txt"));
}

TEST_F(CopyThread, EqualNamesLeaveOneFileWithTheLastContent)
{
    const QString s1 = dir.writeFile("one/photo.jpg", "first");
    const QString s2 = dir.writeFile("two/photo.jpg", "second");
    const QString out = dir.path() + "out/";
    start({s1, s2}, {out + "photo.jpg", out + "photo.jpg"});
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_EQ(filesIn(out), QStringList{"photo.jpg"});
    EXPECT_EQ(test::TempWorkdir::readFile(out + "photo.jpg"), "second");
    // The path was written twice but is listed once, and it counts as created because it did not
    // exist before this copy.
    EXPECT_EQ(worker->createdFiles(), QStringList{out + "photo.jpg"});
}

TEST_F(CopyThread, WriteErrorEndsLikeAnAbortAndReportsIt)
{
    const QString s1 = dir.writeFile("src/a.txt", "a");
    const QString s2 = dir.writeFile("src/b.txt", "b");
    const QString out = dir.mkdir("out/");
    // An ordinary file in the place of a folder makes the second target impossible whatever rights
    // the test runs with.
    dir.writeFile("blocker", "a file where a folder should be");
    start({s1, s2}, {out + "a.txt", dir.path() + "blocker/b.txt"});
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_TRUE(progress.failed);
    // A write error sets both flags; after an abort on request, failed stays false.
    EXPECT_TRUE(progress.abortCurrentAction);
    EXPECT_FALSE(progress.errorText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out + "a.txt")); // its own copy removed
}

// A disk that fills up during the copy: the system's reason, not "Unknown error", and nothing of
// the copy left behind. The file fits QFile's buffer, so the failure comes with the last flush.
TEST_F(CopyThread, FullDiskReportsTheSystemReason)
{
    const QString src = dir.writeFile("src/photo.jpg", pattern(3000, 5));
    const QString out = dir.mkdir("out/");
    // Set only after the source is written, since its 3000 bytes are over this limit as well.
    const test::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    start({src}, {out + "photo.jpg"});
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_TRUE(progress.failed);
    // EFBIG is the system's error for a write past the file size limit, which here takes the place
    // of a full disk.
    EXPECT_EQ(progress.errorText(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(filesIn(out), QStringList());
}

// The folders the copy makes are the owner's only whatever the umask, like the files.
TEST_F(CopyThread, FoldersAndFilesArePrivateWhateverTheUmask)
{
    // A umask of 0 removes no permission, so the modes found below are the ones the copy itself
    // asked for.
    const test::UmaskGuard permissive(0);
    const QString src = dir.writeFile("src/a.txt", "alpha");
    const QString target = dir.path() + "att/12.5.2013/1/a.txt";
    start({src}, {target});
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    ASSERT_FALSE(progress.failed) << progress.errorText().toStdString();
    // Each level is checked, because the copy has to make all three folders and not just the
    // innermost.
    for (const char *folder : {"att", "att/12.5.2013", "att/12.5.2013/1"})
        EXPECT_EQ(test::modeOf(QFile::encodeName(dir.path() + folder).constData()), 0700) << folder;
    EXPECT_EQ(test::modeOf(QFile::encodeName(target).constData()), 0600);
}

// Nothing is written through a link that leads out of the account: the copy ends like a write
// error, naming the link, and the file it points to stays as it was.
struct LinkCase
{
    const char *name;
    QString link, linkTarget; // relative to the test folder
    QString insideFolder;     // empty for none
    QString target;           // the copy's target
    // Whether the copy has to fail; otherwise the link is followed and the file arrives.
    bool refused;
};

// googletest calls this to show a failing case by its name instead of as raw bytes.
void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds parameters to the existing fixture, which is already a Test and so takes only the parameter
// interface.
class CopyLinks : public CopyThread, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(CopyLinks, NeverWritesThroughALinkOut)
{
    const LinkCase &c = GetParam();
    const QString victim = dir.writeFile("outside/photo.jpg", "outside the account");
    dir.mkdir("acct/other/");
    // Makes the folder that will hold the link, but not the link's own path, since creating a link
    // fails where something already exists.
    dir.mkdir(QFileInfo(c.link).path() + "/");
    ASSERT_TRUE(QFile::link(dir.path() + c.linkTarget, dir.path() + c.link));
    const QString source = dir.writeFile("src/photo.jpg", "the new attachment");
    progress.reset();
    worker = std::make_unique<copythread>(progress);
    worker->source = {source};
    worker->target = {dir.path() + c.target};
    // An empty value must stay empty: with the path put in front, the whole test folder would
    // become the boundary.
    worker->insideFolder = c.insideFolder.isEmpty() ? QString() : dir.path() + c.insideFolder;
    worker->start();
    ASSERT_TRUE(waitFinished(progress));
    worker->wait();
    EXPECT_EQ(progress.failed, c.refused);
    if (c.refused) {
        // The message has to name the link and not just the target: for folderOutOfTheAccount that
        // is acct/day, two levels above the file.
        EXPECT_TRUE(progress.errorText().contains(dir.path() + c.link))
            << progress.errorText().toStdString();
    } else {
        EXPECT_EQ(test::TempWorkdir::readFile(dir.path() + c.target), "the new attachment");
    }
    EXPECT_EQ(test::TempWorkdir::readFile(victim), "outside the account");
    // No extra file, such as a temporary one, may appear next to the linked file either.
    EXPECT_EQ(filesIn(dir.path() + "outside"), QStringList{"photo.jpg"});
}

// Without an inside folder, a link at the target or at its folder is refused. With acct as the
// inside folder, a link higher up is refused when it leads out and followed when it stays within,
// as from acct/day to acct/other.
INSTANTIATE_TEST_SUITE_P(
    All, CopyLinks,
    ::testing::Values(
        LinkCase{"targetFile",
                 "acct/day/diary0/photo.jpg",
                 "outside/photo.jpg",
                 {},
                 "acct/day/diary0/photo.jpg",
                 true},
        LinkCase{
            "targetFolder", "acct/day/diary0", "outside", {}, "acct/day/diary0/photo.jpg", true},
        LinkCase{"folderOutOfTheAccount", "acct/day", "outside", "acct",
                 "acct/day/diary0/photo.jpg", true},
        LinkCase{"targetFileInAccount", "acct/day/diary0/photo.jpg", "outside/photo.jpg", "acct",
                 "acct/day/diary0/photo.jpg", true},
        LinkCase{"folderWithinTheAccount", "acct/day", "acct/other", "acct",
                 "acct/day/diary0/photo.jpg", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RemoveEmptyFolders, RemovesEmptyTreeButNeverFiles)
{
    test::TempWorkdir dir;
    // Folders holding nothing but folders: c has to go before b, and b before a, as only an empty
    // folder can be removed.
    dir.mkdir("r/a/b/c/");
    dir.writeFile("r/x/y/file", "1");
    removeEmptyFolders(dir.path() + "r");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "r/a"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "r/x/y/file"));
    dir.mkdir("e/f/");
    // The folder passed in is removed too once nothing is left in it; r above stays because of the
    // file below it.
    removeEmptyFolders(dir.path() + "e");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "e"));
}

} // namespace
