// Modes of what the programs create, under the most permissive umask, and write errors that keep
// their reason.

#include "platform/PrivateFiles.h"
#include "platform/IniFile.h"
#include "platform/NamedMutex.h"
#include "platform/SpecialFolders.h"
#include "startup/DirectorySet.h"
#include "tests/platform/UmaskGuard.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace lrvzq;
using lrvzq::test::modeOf;
using lrvzq::test::TempWorkdir;
using lrvzq::test::UmaskGuard;

namespace {

int mode(const QString &path)
{
    return modeOf(QFile::encodeName(path).constData());
}

class OpenUmask : public ::testing::Test
{
protected:
    TempWorkdir t;
    UmaskGuard umask{0};
};

TEST_F(OpenUmask, DataFoldersAndTheirParentsArePrivate)
{
    // Application data folders that do not exist yet, as in a fresh home.
    qputenv("LRVZQ_APPDATA", (t.path() + QStringLiteral("home/share")).toUtf8());
    qputenv("LRVZQ_COMMON_APPDATA", (t.path() + QStringLiteral("common/share")).toUtf8());
    qputenv("LRVZQ_TMP", (t.path() + QStringLiteral("scratch")).toUtf8());
    DirectorySet dirs;
    dirs.curdir = t.mkdir(QStringLiteral("prog/"));
    ASSERT_TRUE(resolveWorkingDirectories(dirs));
    setProgramDirectories(dirs);
    createDataDirectories(dirs);
    for (const QString &dir :
         {t.path() + QStringLiteral("home"), t.path() + QStringLiteral("home/share"),
          dirs.workingdir, t.path() + QStringLiteral("common/share"), dirs.dicDir, dirs.dBookDir,
          dirs.langFilesDir, dirs.backupDir, t.path() + QStringLiteral("scratch"), dirs.tempdir})
        EXPECT_EQ(mode(dir), 0700) << dir.toStdString();
}

TEST_F(OpenUmask, ExistingFoldersKeepTheirMode)
{
    const QString shared = t.mkdir(QStringLiteral("shared/"));
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::Permissions(0x7755)));
    ASSERT_TRUE(makePrivatePath(shared + QStringLiteral("a/b")));
    EXPECT_EQ(mode(shared), 0755);
    EXPECT_EQ(mode(shared + QStringLiteral("a")), 0700);
    EXPECT_EQ(mode(shared + QStringLiteral("a/b")), 0700);
    // A file in the way is an error, not a folder.
    t.writeFile(QStringLiteral("shared/file"), "x");
    QString error;
    EXPECT_FALSE(makePrivatePath(shared + QStringLiteral("file/c"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exists"))) << error.toStdString();
}

TEST_F(OpenUmask, NewSettingsFilesAreTheOwnersOnly)
{
    IniFile ini(t.path() + QStringLiteral("lorvenda_zq.ini"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("general"), QStringLiteral("lastuser"),
                                QStringLiteral("anna")));
    EXPECT_EQ(mode(ini.path()), 0600);

    // An existing file keeps what its owner gave it.
    IniFile shared(t.writeFile(QStringLiteral("shared.ini"), "[a]\nb=1\n"));
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::Permissions(0x6644)));
    ASSERT_TRUE(shared.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(mode(shared.path()), 0644);
}

TEST_F(OpenUmask, LockFilesAreTheOwnersOnly)
{
    const NamedMutex mutex(QStringLiteral("LRVZQmainMUTEX"));
    ASSERT_TRUE(mutex.ownsLock());
    EXPECT_EQ(mode(NamedMutex::lockFilePath(QStringLiteral("LRVZQmainMUTEX"))), 0600);
}

TEST(WorkingDirectoryExposure, WriteForGroupOrOthersCounts)
{
    TempWorkdir t;
    const QString dir = t.mkdir(QStringLiteral("wd/"));
    const struct
    {
        int mode;
        bool exposed;
    } cases[] = {{0700, false}, {0755, false}, {0775, true}, {0757, true}, {01777, true}};
    for (const auto &c : cases) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), mode_t(c.mode)), 0);
        EXPECT_EQ(isWritableByOthers(dir), c.exposed) << std::oct << c.mode;
    }
    EXPECT_FALSE(isWritableByOthers(t.path() + QStringLiteral("missing/")));
}

// A write refused at the end (here by a file size limit, as a full disk refuses it) fails with the
// system's reason and leaves the file as it was.
class RefusedWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &m_old), 0);
        rlimit small = m_old;
        small.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    void TearDown() override
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

    TempWorkdir t;
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(RefusedWrite, IniFileKeepsTheOldTextAndSaysWhy)
{
    const QByteArray old = "[lorvenda_zq]\npw=abc\n";
    IniFile ini(t.writeFile(QStringLiteral("user.ini"), old));
    QString error;
    // Less than one buffer: before, the whole text stayed buffered until the commit.
    EXPECT_FALSE(ini.writeString(QStringLiteral("notes"), QStringLiteral("text"),
                                 QString(3000, QLatin1Char('x')), &error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(TempWorkdir::readFile(ini.path()), old);
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("user.ini")});

    // More than one buffer: the reason used to be lost ("Unknown error").
    EXPECT_FALSE(ini.writeString(QStringLiteral("notes"), QStringLiteral("text"),
                                 QString(40000, QLatin1Char('x')), &error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(TempWorkdir::readFile(ini.path()), old);
}

} // namespace

namespace {

// Scratch folders left by processes of this user, named as createPrivateTempDir names them.
class PrivateScratch : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString parent = t.path() + QStringLiteral("tmp/");

    QString scratchName(qint64 pid, const QString &suffix = {}) const
    {
        return QStringLiteral("Lorvenda ZQ-%1-%2%3").arg(::getuid()).arg(pid).arg(suffix);
    }
    static qint64 pidThatNeverRuns()
    {
        // Process ids stay below pid_max.
        return TempWorkdir::readFile(QStringLiteral("/proc/sys/kernel/pid_max"))
            .trimmed()
            .toLongLong();
    }
    QStringList left() const
    {
        return QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

TEST_F(PrivateScratch, EmptyFoldersOfEndedProcessesAreRemovedAtStart)
{
    const qint64 ended = pidThatNeverRuns();
    ASSERT_GT(ended, 0);
    t.mkdir(QStringLiteral("tmp/") + scratchName(ended) + QLatin1Char('/'));
    t.mkdir(QStringLiteral("tmp/") + scratchName(ended, QStringLiteral(".3")) + QLatin1Char('/'));
    const QString kept[]
        = {scratchName(ended - 1, QStringLiteral(".1")), // holds a file
           scratchName(::getppid()),                     // its process still runs
           QStringLiteral("Lorvenda ZQ-%1-%2").arg(::getuid() + 1).arg(ended), // another user's
           QStringLiteral("Other-%1-%2").arg(::getuid()).arg(ended)};
    t.writeFile(QStringLiteral("tmp/") + kept[0] + QStringLiteral("/draft"), "x");
    for (const QString &name : kept)
        t.mkdir(QStringLiteral("tmp/") + name + QLatin1Char('/'));

    const QString mine = createPrivateTempDir();
    ASSERT_FALSE(mine.isEmpty());
    QStringList expected(std::begin(kept), std::end(kept));
    expected.append(QDir(mine).dirName());
    expected.sort();
    EXPECT_EQ(left(), expected);
}

TEST_F(PrivateScratch, TheFolderGoesWithTheProcess)
{
    // The child creates its folder, fills it and exits normally.
    EXPECT_EXIT(
        {
            const QString dir = createPrivateTempDir();
            QFile f(dir + QStringLiteral("part.tmp"));
            const bool written
                = !dir.isEmpty() && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
            f.close();
            QDir().mkdir(dir + QStringLiteral("sub"));
            std::exit(written && QFile::exists(dir + QStringLiteral("part.tmp")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(left(), QStringList());
}

} // namespace
