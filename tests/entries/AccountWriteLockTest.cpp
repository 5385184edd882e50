// The account's write lock: a writer that finds it held waits, then fails and changes nothing; a
// lock left by a dead process is taken over; a new entry never replaces one written meanwhile.
#include "tests/entries/EntryTestSupport.h"

#include "entries/AccountWriteLock.h"
#include "lang/Messages.h"
#include "tests/platform/UmaskGuard.h"

#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <functional>
#include <thread>

using namespace lrvzq;
using namespace lrvzq::test;
using namespace std::chrono_literals;

namespace {

const QDate kDay(2013, 5, 12);

class WriteLock : public ::testing::Test
{
protected:
    TempWorkdir work;
    LoggedInUser anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};
    QString lockFile = AccountWriteLock::lockFilePath(anna.userdir);
    HookGuard guard;

    void SetUp() override
    {
        AccountWriteLock::setWaitTime(300ms);
        saveText(store, kDay, 0, QStringLiteral("e0"));
        saveText(store, kDay, 1, QStringLiteral("e1"));
    }
    void TearDown() override { AccountWriteLock::setWaitTime(AccountWriteLock::DefaultWait); }
};

struct LockedCase
{
    const char *name;
    // Runs the operation; returns its error text, empty when it reported success.
    std::function<QString(const EntryStore &)> run;
};

void PrintTo(const LockedCase &c, std::ostream *os)
{
    *os << c.name;
}

QString saveError(const EntryStore &s, int n)
{
    OpenedDiary state;
    QString error;
    return s.saveEntry(n, kDay, rtfBody(QStringLiteral("v2")), 1, -1, state, &error) ? QString()
                                                                                     : error;
}

const LockedCase kLockedCases[] = {
    {"overwrite", [](const EntryStore &s) { return saveError(s, 1); }},
    {"saveNew", [](const EntryStore &s) { return saveError(s, 2); }},
    {"add",
     [](const EntryStore &s) {
         OpenedDiary state;
         QString error;
         return s.addEntry(kDay, rtfBody(QStringLiteral("v2")), 1, -1, state, &error) ? QString()
                                                                                      : error;
     }},
    {"informationFile",
     [](const EntryStore &s) {
         OpenedDiary state;
         QString error;
         return s.writeEntryInfo(0, kDay, 1, -1, state, &error) ? QString() : error;
     }},
    {"delete", [](const EntryStore &s) { return s.deleteEntry(0, kDay).error; }},
    {"secretsChange",
     [](const EntryStore &s) {
         EntrySecretsUpdate update = EntrySecretsUpdate::password(s, QStringLiteral("new"));
         QString error;
         return update.prepare({}, &error) ? QString() : error;
     }},
};

class LockedAccount : public WriteLock, public ::testing::WithParamInterface<LockedCase>
{
};

// Another writer (here a lock file held by other code, as another process holds it) keeps the lock.
TEST_P(LockedAccount, WriterWaitsThenFailsAndChangesNothing)
{
    const QStringList before = filesBelow(anna.userdir);
    const QByteArray info0 = TempWorkdir::readFile(store.infoPath(kDay, 0));
    QLockFile other(lockFile);
    ASSERT_TRUE(other.tryLock());
    const QString error = GetParam().run(store);
    EXPECT_TRUE(error.contains(lockFile)) << error.toStdString();
    QStringList after = filesBelow(anna.userdir);
    EXPECT_EQ(after.removeAll(AccountWriteLock::FileName), 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(TempWorkdir::readFile(store.infoPath(kDay, 0)), info0);
    other.unlock();
    // Once the other writer is done the same operation goes through, and leaves no lock file.
    EXPECT_EQ(GetParam().run(store), QString());
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

INSTANTIATE_TEST_SUITE_P(All, LockedAccount, ::testing::ValuesIn(kLockedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WriteLock, FailedSaveReportsTheLockThroughTheSaveFailure)
{
    QLockFile other(lockFile);
    ASSERT_TRUE(other.tryLock());
    const QString error = saveError(store, 0);
    EXPECT_TRUE(error.startsWith(msg(MSG_SAVEFAILED) + QLatin1Char(' '))) << error.toStdString();
    // The clean-up at login leaves what it finds for the next login.
    work.writeFile(QStringLiteral("anna/5.12.2013/diary0.zqd.tmp"), "half");
    QString report;
    EXPECT_EQ(store.cleanUpAfterCrash(&report), 0);
    EXPECT_TRUE(report.contains(lockFile));
    EXPECT_TRUE(QFileInfo::exists(anna.userdir + "5.12.2013/diary0.zqd.tmp"));
}

// A crashed writer leaves its lock file behind; the process it names no longer runs.
TEST_F(WriteLock, LockOfADeadProcessIsTakenOver)
{
    QProcess gone;
    gone.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    work.writeFile(QStringLiteral("anna/") + AccountWriteLock::FileName,
                   QByteArray::number(pid) + "\nlrvzq\n" + QSysInfo::machineHostName().toUtf8()
                       + "\n");
    AccountWriteLock::setWaitTime(0ms);
    EXPECT_EQ(saveError(store, 1), QString());
    EXPECT_EQ(dayBodies(store, kDay).value(1), QString::fromLatin1(rtfBody(QStringLiteral("v2"))));
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

// A restore or an importer holds the lock around many saves: the saves on its thread go through,
// a writer on another thread waits like another process.
TEST_F(WriteLock, HolderThreadNestsOtherThreadsWait)
{
    AccountWriteLock held(anna.userdir);
    QString error;
    ASSERT_TRUE(held.acquire(&error)) << error.toStdString();
    EXPECT_EQ(saveError(store, 2), QString());
    EXPECT_TRUE(store.deleteEntry(0, kDay).ok);
    EXPECT_TRUE(QFileInfo::exists(lockFile)); // the nested ones left the holder's lock alone
    QString fromThread;
    std::thread([&] { fromThread = saveError(store, 0); }).join();
    EXPECT_TRUE(fromThread.contains(lockFile)) << fromThread.toStdString();
    held.release();
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    std::thread([&] { fromThread = saveError(store, 0); }).join();
    EXPECT_EQ(fromThread, QString());
}

// A writer that does not lock (an older version) puts a body at the number a save is about to take.
TEST_F(WriteLock, NewEntryNeverReplacesOneWrittenMeanwhile)
{
    const QString theirs = store.bodyPath(kDay, 2);
    entryfs::setFileStepHook([&](entryfs::FileStep step, const QString &path) {
        if (step == entryfs::FileStep::Rename && path.endsWith(QLatin1String(".zqd.tmp"))
            && !QFileInfo::exists(theirs))
            work.writeFile(QStringLiteral("anna/5.12.2013/diary2.zqd"), "their body");
        return true;
    });
    // With a given number the save fails clearly; their file stays.
    QString error = saveError(store, 2);
    EXPECT_TRUE(error.contains(QStringLiteral("diary2.zqd"))) << error.toStdString();
    EXPECT_EQ(TempWorkdir::readFile(theirs), "their body");
    EXPECT_FALSE(QFileInfo::exists(store.infoPath(kDay, 2)));
    ASSERT_TRUE(QFile::remove(theirs));
    // A new entry moves on to the next number, with its own information file.
    OpenedDiary state;
    ASSERT_TRUE(store.addEntry(kDay, rtfBody(QStringLiteral("mine")), 1, -1, state, &error))
        << error.toStdString();
    entryfs::setFileStepHook({});
    EXPECT_EQ(state.entry, 3);
    EXPECT_EQ(TempWorkdir::readFile(theirs), "their body");
    const EntryReadResult mine = store.readEntry(kDay, 3);
    ASSERT_TRUE(mine.ok());
    EXPECT_EQ(mine.body, rtfBody(QStringLiteral("mine")));
    EXPECT_EQ(filesBelow(store.dayFolderPath(kDay)).filter(QStringLiteral(".tmp")), QStringList());
}

// The lock file holds the writer's process id; under a permissive umask nobody else may rewrite it.
TEST_F(WriteLock, LockFileIsTheOwnersOnlyWhateverTheUmask)
{
    const UmaskGuard permissive(0);
    AccountWriteLock lock(anna.userdir);
    QString error;
    ASSERT_TRUE(lock.acquire(&error)) << error.toStdString();
    EXPECT_EQ(modeOf(QFile::encodeName(lockFile).constData()), 0600);
}

} // namespace
