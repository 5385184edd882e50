// The settings, attachment and lang groups of the lrvzq tool, run as a user would run them.

#include "tests/support/CliRun.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>

using lrvzq::test::TempWorkdir;

namespace {

using lrvzq::test::CliRun;

// Starts the built program as a separate process, unlike the tests that call the command line in
// process. Standard input is empty unless a test passes a password.
CliRun lrvzq(const QStringList &args, const QByteArray &stdinText = {})
{
    return lrvzq::test::runProgram(QStringLiteral(LRVZQ_CLI_PATH), args, stdinText);
}

class CliGroups : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString wd;
    void SetUp() override
    {
        wd = t.mkdir("wd/");
        ASSERT_EQ(lrvzq({"--workdir", wd, "user", "add", "Anna"}, "secret1\n").exitCode, 0);
    }
};

TEST_F(CliGroups, SettingsShowsDefaultsAndNeverSecrets)
{
    const CliRun r = lrvzq({"--workdir", wd, "settings", "show", "--user", "Anna"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Columns are group, key, type and value, separated by tabs. Creating the account stores no
    // compression level, so the default is marked as such.
    EXPECT_TRUE(r.out.contains("General\tcompressionlevel\tint\t0 (default)"));
    EXPECT_TRUE(r.out.contains("lorvenda_zq\tpw\tsecret\t(set)"));
    // The stored password text must not appear.
    const QString stored = QString::fromUtf8(TempWorkdir::readFile(wd + "Anna/user.ini"));
    const qsizetype at = stored.indexOf("pw=");
    ASSERT_GE(at, 0);
    // Skips the three characters of "pw=" and takes the rest of that line, whether it ends in CR
    // LF or LF: "pw=abc\r\n" gives "abc".
    const QString token = stored.mid(at + 3).section('\r', 0, 0).section('\n', 0, 0).trimmed();
    // Every text contains the empty one, so the next check would mean nothing with an empty token.
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(r.out.contains(token));
}

TEST_F(CliGroups, SettingsCheckListsValuesThatReadAsDefaults)
{
    QFile ini(wd + "Anna/user.ini");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // Each value fails in its own way: 9 is a number outside the range, "yes" is no number, and
    // the font text cannot be read as a font. Findings exit with 1.
    ini.write(
        "[General]\r\ncompressionlevel=9\r\nautosave=yes\r\n[defaultfont]\r\nfont=nonsense\r\n");
    ini.close();
    const CliRun r = lrvzq({"--workdir", wd, "settings", "check", "--user", "Anna"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("General/compressionlevel: \"9\" outside 0..4"));
    EXPECT_TRUE(r.out.contains("General/autosave: \"yes\" not a number"));
    EXPECT_TRUE(r.out.contains("defaultfont/font"));
}

// The check reads numbers as the program does: hex forms are numbers, values beyond int are not.
TEST_F(CliGroups, SettingsCheckReadsNumbersAsTheProgramDoes)
{
    QFile ini(wd + "Anna/user.ini");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // $2 is hexadecimal 2, inside 0..4, and 0x1 is 1, so the check finds nothing and prints
    // nothing.
    ini.write("[General]\r\ncompressionlevel=$2\r\nautosave=0x1\r\n");
    ini.close();
    CliRun r = lrvzq({"--workdir", wd, "settings", "check", "--user", "Anna"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();

    ASSERT_TRUE(ini.open(QIODevice::Append));
    // Larger than 2147483647, the highest int. The lines added before stay in the file and were
    // accepted, so the new value alone causes exit code 1.
    ini.write("[lastDiary]\r\nday=3000000000\r\n");
    ini.close();
    r = lrvzq({"--workdir", wd, "settings", "check", "--user", "Anna"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("3000000000")) << r.out.toStdString();
}

TEST_F(CliGroups, AttachmentListNamesTheFilesOfOneEntry)
{
    // 2013-05-12 is stored as month.day.year, and entries count from 1 on the command line but
    // from 0 on disk, so --entry 2 means diary1. The file in diary0 belongs to entry 1 and must
    // not be listed; 5 is the size in bytes.
    t.writeFile("wd/Anna/5.12.2013/diary1/photo.jpg", "12345");
    t.writeFile("wd/Anna/5.12.2013/diary0/other.txt", "1");
    const CliRun r = lrvzq({"--workdir", wd, "attachment", "list", "--user", "Anna", "--date",
                            "2013-05-12", "--entry", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "photo.jpg\t5\n");
}

TEST_F(CliGroups, LangListShowsTheShippedLanguagesBeforeTheDiaryEverRan)
{
    // The temporary data folders hold no languages yet, as after a fresh install.
    const CliRun r = lrvzq({"lang", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("en_UK\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("de_DE\t"))) << r.out.toStdString();
    EXPECT_EQ(lrvzq({"lang", "check", "de_DE"}).exitCode, 0);
}

TEST_F(CliGroups, BadUsageAndForeignNamesExitTwo)
{
    // A name with a path in it, a missing user and a date in the wrong form are all bad usage.
    // Names become part of file paths, so "../" has to be refused before anything is opened.
    for (const QStringList &args :
         {QStringList{"settings", "show", "--user", "../Anna"}, QStringList{"settings", "show"},
          QStringList{"attachment", "list", "--user", "Anna", "--date", "12.5.2013"},
          QStringList{"lang", "check", "../../etc/passwd"}}) {
        const CliRun r = lrvzq(QStringList{"--workdir", wd} + args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
