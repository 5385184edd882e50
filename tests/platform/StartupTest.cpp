/*
 * Runs the startup logic against small folder trees built below a temporary directory: choosing
 * the working directories, listing users, deciding on update checks and reading the version file.
 * Each of these tests creates its TempWorkdir first, because the inputs and expected paths lie
 * below it. Environment variables are changed in some tests to steer where the system folders are
 * found. Command line parsing needs no files, and the picture test reads the shipped data
 * directory instead.
 */
#include "startup/Startup.h"
#include "platform/IniFile.h"
#include "startup/DirectorySet.h"
#include "startup/ShippedPictures.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

TEST(WorkingDirectory, LayoutsAreTriedInOrder)
{
    TempWorkdir t;
    DirectorySet dirs;
    dirs.curdir = t.mkdir("prog/");
    DirectoryLayout layout;

    ASSERT_TRUE(resolveWorkingDirectories(dirs, &layout));
    EXPECT_EQ(layout, DirectoryLayout::Standard);
    EXPECT_EQ(dirs.workingdir, t.path() + "appdata/Lorvenda ZQ/");
    EXPECT_EQ(dirs.langFilesDir, t.path() + "commonappdata/Lorvenda ZQ/Languages/");
    EXPECT_EQ(dirs.dicDir, t.path() + "commonappdata/Lorvenda ZQ/Dictionaries/");
    EXPECT_EQ(dirs.dBookDir, t.path() + "commonappdata/Lorvenda ZQ/Diaries/");
    EXPECT_EQ(dirs.backupDir, t.path() + "commonappdata/Lorvenda ZQ/Backups/");

    // An ini file below users/ is enough to switch to the portable layout. The same dirs is passed
    // again, so each call has to replace the folders that the previous one stored.
    t.writeFile("prog/users/lorvenda_zq.ini", "[general]\r\n");
    ASSERT_TRUE(resolveWorkingDirectories(dirs, &layout));
    EXPECT_EQ(layout, DirectoryLayout::Portable);
    EXPECT_EQ(dirs.workingdir, dirs.curdir + "users/");
    EXPECT_EQ(dirs.langFilesDir, dirs.curdir + "lang/");
    EXPECT_EQ(dirs.dBookDir, dirs.curdir + "dBooks/");

    // newpath.ini wins over the portable marker.
    t.writeFile("prog/newpath.ini",
                QByteArray("[general]\r\nworkingDir=") + (t.path() + "moved").toUtf8() + "\r\n");
    // The key holds "moved" without a trailing slash and the result has one. The working directory
    // leaves the program folder, while backupDir stays inside it.
    ASSERT_TRUE(resolveWorkingDirectories(dirs, &layout));
    EXPECT_EQ(layout, DirectoryLayout::Relocated);
    EXPECT_EQ(dirs.workingdir, t.path() + "moved/");
    EXPECT_EQ(dirs.backupDir, dirs.curdir + "backups/");

    // Without the key the default is the per-user folder.
    t.writeFile("prog/newpath.ini", "[general]\r\n");
    ASSERT_TRUE(resolveWorkingDirectories(dirs, &layout));
    EXPECT_EQ(dirs.workingdir, t.path() + "appdata/Lorvenda ZQ/");
}

TEST(WorkingDirectory, PerUserAndAllUsersFoldersNeverCoincide)
{
    TempWorkdir t;
    // Both variables now name one folder, so the same subfolder name would put the language files
    // inside the user's own folder. The resolver has to keep the two apart.
    qputenv("LRVZQ_COMMON_APPDATA", qgetenv("LRVZQ_APPDATA"));
    DirectorySet dirs;
    dirs.curdir = t.mkdir("prog/");
    ASSERT_TRUE(resolveWorkingDirectories(dirs));
    EXPECT_FALSE(dirs.langFilesDir.startsWith(dirs.workingdir));
}

TEST(WorkingDirectory, MissingSystemFolderStopsInsteadOfUsingTheRoot)
{
    TempWorkdir t;
    qunsetenv("LRVZQ_APPDATA");
    qputenv("XDG_DATA_HOME", "/");
    // HOME belongs to the whole test process, so it is kept here and put back at the end for the
    // tests that follow.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/");
    DirectorySet dirs;
    dirs.curdir = t.mkdir("prog/");
    QString error;
    EXPECT_FALSE(resolveWorkingDirectories(dirs, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    qputenv("HOME", home);
}

TEST(WorkingDirectory, ProgramFoldersAndPrivateScratch)
{
    TempWorkdir t;
    DirectorySet dirs;
    // No trailing slash here, unlike in the tests above; picdir must still come out as prog/pics/.
    dirs.curdir = t.path() + "prog";
    setProgramDirectories(dirs);
    EXPECT_EQ(dirs.picdir, t.path() + "prog/pics/");
    EXPECT_EQ(dirs.lrvzqdir, dirs.curdir);
    ASSERT_FALSE(dirs.tempdir.isEmpty());
    EXPECT_TRUE(dirs.tempdir.endsWith('/'));
    // The mask picks three bits that must all be clear: group and others may not read the scratch
    // folder, and others may not write to it.
    EXPECT_EQ(QFile::permissions(dirs.tempdir)
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(Users, ReservedFoldersAreNeverUsersButOtherCasesAre)
{
    TempWorkdir t;
    const QString wd = t.mkdir("wd/");
    // Reserved names are compared with case: dBooks and lang are left out, Lang counts as a user.
    // This needs a file system that keeps lang and Lang apart.
    for (const char *d : {"Anna", "dBooks", "lang", "Lang", "Bernd"})
        QDir().mkpath(wd + d);
    t.writeFile("wd/lorvenda_zq.ini", "[general]\r\nlastuser=Bernd\r\n");
    t.writeFile("wd/Anna/avatar.png", "x");
    QStringList users = listUserNames(wd);
    users.sort();
    EXPECT_EQ(users, QStringList({"Anna", "Bernd", "Lang"}));
    EXPECT_EQ(getLastLoggedInUser(wd), "Bernd");
    // The user folder is accepted without a trailing slash (Anna) and with one (Bernd).
    EXPECT_EQ(findAvatarFile(wd + "Anna"), wd + "Anna/avatar.png");
    EXPECT_EQ(findAvatarFile(wd + "Bernd/"), QString());
    EXPECT_EQ(getLastLoggedInUser(t.path() + "none/"), QString());
}

TEST(Users, ListSubDirsRecursiveAndFullPath)
{
    TempWorkdir t;
    QDir().mkpath(t.path() + "a/b/c");
    QStringList names;
    // With both flags set, nested folders are listed as full paths ending in a slash, and the
    // starting folder itself is left out. With both off, only the bare names of direct children
    // appear.
    listSubDirs(t.path() + "a", names, true, true);
    EXPECT_EQ(names, QStringList({t.path() + "a/b/", t.path() + "a/b/c/"}));
    names.clear();
    listSubDirs(t.path() + "a/", names, false, false);
    EXPECT_EQ(names, QStringList({"b"}));
}

TEST(CommandLine, LaterLanguageSwitchWinsAndCaseMatters)
{
    EXPECT_EQ(parseCommandLine({"-GER", "-ENG"}).defaultLangCode, "en_UK");
    EXPECT_EQ(parseCommandLine({"-ENG", "-GER"}).defaultLangCode, "de_DE");
    EXPECT_EQ(parseCommandLine({"-ger"}).defaultLangCode, "");
    // The words prog and x are no switches and do not disturb the ones between them.
    const CommandLineOptions o
        = parseCommandLine({"prog", "-lang_dev_mode", "-showupdatelabel", "x"});
    EXPECT_TRUE(o.langDevMode);
    EXPECT_TRUE(o.showUpdateLabel);
}

TEST(UpdateInterval, RulesOfTheThreeIntervals)
{
    TempWorkdir t;
    const QString ud = t.mkdir("wd/Anna/");
    const QDate today(2026, 12, 14);
    EXPECT_FALSE(isUpdateCheckDue(ud, today)); // default 0: never

    IniFile ini(ud + "user.ini");
    ASSERT_TRUE(ini.writeInteger("Updates", "interval", 1));
    EXPECT_TRUE(isUpdateCheckDue(ud, today));

    ASSERT_TRUE(ini.writeInteger("Updates", "interval", 2));
    // No stored date: not now, but today is stored so that the check comes due in 14 days.
    EXPECT_FALSE(isUpdateCheckDue(ud, today));
    // The fallback handed in is an invalid date, so today can only have come from the stored
    // value.
    EXPECT_EQ(getLastUpdateCheck(ud, QDate()), today);
    // Stored is 14 December: the 27th is 13 days on and not due, the 28th is. The call that
    // answers no must not store its own date, or the next one would see a gap of a single day.
    EXPECT_FALSE(isUpdateCheckDue(ud, today.addDays(13)));
    EXPECT_TRUE(isUpdateCheckDue(ud, today.addDays(14)));

    ASSERT_TRUE(ini.writeInteger("Updates", "interval", 3));
    // Interval 3 is not due even 100 days after the stored date, where interval 2 would be.
    EXPECT_FALSE(isUpdateCheckDue(ud, today.addDays(100)));
}

TEST(VersionFile, MissingFileGivesDefaults)
{
    TempWorkdir t;
    EXPECT_EQ(getVersionText(t.path()), "1.0.0");
    EXPECT_EQ(getVersionNumber(t.path()), 0);
    t.writeFile("me.inf", "[ver]\r\nstr=2.1.3\r\nint=213\r\n");
    EXPECT_EQ(getVersionText(t.path()), "2.1.3");
    EXPECT_EQ(getVersionNumber(t.path()), 213);
}

// Every picture the code names through the shared list is shipped, and is what its name says.
TEST(ShippedPictures, EveryNamedPictureIsShipped)
{
    for (const QLatin1String name : lrvzq::pics::kAll) {
        QFile file(QStringLiteral(LRVZQ_DATA_DIR "pics/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        // Eight bytes are enough for both tests: six of the PNG signature, or the three that open
        // a JPEG. A name without .png has to be a JPEG.
        const QByteArray head = file.read(8);
        if (name.endsWith(QLatin1String(".png")))
            EXPECT_TRUE(head.startsWith("\x89PNG\r\n")) << qPrintable(name);
        else
            EXPECT_TRUE(head.startsWith("\xff\xd8\xff")) << qPrintable(name);
    }
}

} // namespace
