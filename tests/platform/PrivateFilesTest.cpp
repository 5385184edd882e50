// Modes of what the programs create, under the most permissive umask.

#include "platform/PrivateFiles.h"
#include "platform/IniFile.h"
#include "startup/DirectorySet.h"
#include "tests/platform/UmaskGuard.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

} // namespace

