// The lrvzq command line run in process: rows of arguments and standard input against the exit
// code and what the tool prints, over a working directory the tool itself has set up.

#include "cli/CommandLine.h"
#include "startup/Startup.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <sys/stat.h>

using lrvzq::test::CliRun;
using lrvzq::test::TempWorkdir;

namespace {

// Passes the arguments unchanged. CliTable::run adds the working directory, whereas table rows
// name it themselves because some test its absence or position.
CliRun runTool(const QStringList &args, const QByteArray &input = {})
{
    return lrvzq::test::runLrvzqInProcess(args, input);
}

// Every file below dir with its bytes, to see that a refused command wrote nothing.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Comparing two of these maps finds added, removed and changed files. Folders have no entry of
    // their own, so an empty new folder would not show.
    QMap<QString, QByteArray> files;
    // Hidden files are included, so a leftover dot file counts as a change too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, TempWorkdir::readFile(path));
    }
    return files;
}

// A working directory with the account "anna" (password "secret1") and one entry, made by the tool.
class CliTable : public ::testing::Test
{
protected:
    // Declared first because the folder and the text file are created inside it.
    TempWorkdir t;
    QString wd;
    QString textFile;

    void SetUp() override
    {
        wd = t.mkdir(QStringLiteral("wd/"));
        // Lies beside the working directory and not in it, so it never appears in a snapshot.
        textFile = t.writeFile(QStringLiteral("abc.txt"), "abc");
        ASSERT_EQ(run({"user", "add", "anna"}, "secret1\n").exitCode, 0);
        // Becomes entry 1 of that day; rows that list or add entries rely on this number.
        const CliRun added = run({"entry", "add", "--user", "anna", "--date", "2013-05-12",
                                  "--title", "First", textFile},
                                 "secret1\n");
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    }

    // Standard input is empty by default, so a command that needs a password must be given it.
    CliRun run(const QStringList &args, const QByteArray &input = {})
    {
        return runTool(QStringList{QStringLiteral("--workdir"), wd} + args, input);
    }
};

struct Row
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters and digits.
    const char *name;
    QStringList args; // "@wd" and "@file" stand for the working directory and a file holding "abc"
    QByteArray input;
    int exitCode;
    // A part of the output is enough, but an empty text is strict: nothing at all may be printed.
    const char *out; // expected in standard output, "" for nothing
    const char *err; // expected in standard error, "" for nothing
};

// googletest finds this by overload lookup and uses it when a row fails; the name is easier to
// read than a dump of the members.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// Joins the prepared directory with the table rows. Each row gets a fresh fixture, so what one
// command changes is not seen by the next.
class CliRows : public CliTable, public ::testing::WithParamInterface<Row>
{
};

TEST_P(CliRows, ExitCodeAndOutput)
{
    const Row &row = GetParam();
    // The row is shared and constant, so the placeholders are replaced in a copy.
    QStringList args = row.args;
    args.replaceInStrings(QStringLiteral("@wd"), wd);
    args.replaceInStrings(QStringLiteral("@file"), textFile);
    // Taken after SetUp and before the command, so only the command itself can make a difference.
    const auto before = snapshot(wd);
    const CliRun r = runTool(args, row.input);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err.toStdString();
    // Tests the first character, which is the terminating zero for "".
    if (*row.out)
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(row.out))) << r.out.toStdString();
    else
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    if (*row.err)
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(row.err))) << r.err.toStdString();
    else
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // A refused or failed command leaves every file as it was.
    if (row.exitCode != 0) {
        EXPECT_EQ(snapshot(wd), before);
    }
}

// Help goes to standard output with exit code 0. All other rows exit with 2, print nothing on
// standard output and explain themselves on standard error. Several of them still supply a
// password, so that the refusal comes from the arguments and not from missing input.
INSTANTIATE_TEST_SUITE_P(
    Usage, CliRows,
    ::testing::Values(
        Row{"Help", {"--help"}, {}, 0, "  user passwd NAME\n", ""},
        Row{"HelpListsGroupsAndExitCodes", {"--help"}, {}, 0, "2 on bad usage", ""},
        Row{"GroupHelp", {"entry", "--help"}, {}, 0, "--format text|rtf|html", ""},
        Row{"GroupHelpAfterCommand", {"user", "passwd", "--help"}, {}, 0, "first two lines", ""},
        Row{"NoArguments", {}, {}, 2, "", "usage: lrvzq"},
        Row{"UnknownOption", {"--frobnicate"}, {}, 2, "", "lrvzq: unknown option --frobnicate"},
        Row{"UnknownGroupOption",
            {"--workdir", "@wd", "entry", "list", "--user", "anna", "--frobnicate"},
            "secret1\n",
            2,
            "",
            "lrvzq: unknown option --frobnicate"},
        Row{"UnknownSingleDashOption", {"user", "list", "-x"}, {}, 2, "", "unknown option -x"},
        Row{"UnknownGroup", {"frobnicate", "list"}, {}, 2, "", "unknown command frobnicate"},
        Row{"WorkdirWithoutValue", {"--workdir"}, {}, 2, "", "--workdir"},
        Row{"OptionWithoutValue",
            {"--workdir", "@wd", "entry", "list", "--user"},
            {},
            2,
            "",
            "--user"},
        Row{"GroupWithoutCommand", {"--workdir", "@wd", "user"}, {}, 2, "", "usage: lrvzq user"},
        Row{"UnknownCommand",
            {"--workdir", "@wd", "user", "remove", "anna"},
            {},
            2,
            "",
            "usage: lrvzq user"},
        Row{"AddWithoutName",
            {"--workdir", "@wd", "user", "add"},
            "pw123\n",
            2,
            "",
            "usage: lrvzq user"},
        Row{"PasswdWithoutName",
            {"--workdir", "@wd", "user", "passwd"},
            "a\nb\n",
            2,
            "",
            "usage: lrvzq user"},
        Row{"EntryWithoutUser",
            {"--workdir", "@wd", "entry", "list"},
            "secret1\n",
            2,
            "",
            "usage: lrvzq entry"},
        Row{"EntryAddWithoutFile",
            {"--workdir", "@wd", "entry", "add", "--user", "anna", "--date", "2013-05-12"},
            "secret1\n",
            2,
            "",
            "usage: lrvzq entry"},
        Row{"EntryBadDate",
            {"--workdir", "@wd", "entry", "show", "--user", "anna", "--date", "12.5.2013"},
            "secret1\n",
            2,
            "",
            "--date must be YYYY-MM-DD"}),
    [](const auto &info) { return std::string(info.param.name); });

// Exit code 1 stands for a wrong password, 2 for a name or new password that is refused. EntryAdd
// prints number 2, because SetUp already stored one entry on that day, while EntryList still sees
// just that first one. The digest is the well-known MD5 of "abc". A missing line for the new
// password is treated like one that is too short. The unstorable password is split into two
// literals because the letters of "abc" are hex digits and would otherwise be read as part of the
// \x98 escape.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliRows,
    ::testing::Values(
        Row{"UserList", {"--workdir", "@wd", "user", "list"}, {}, 0, "anna\n", ""},
        Row{"WorkdirAfterGroup", {"user", "list", "--workdir", "@wd"}, {}, 0, "anna\n", ""},
        Row{"UserAdd",
            {"--workdir", "@wd", "user", "add", "bert"},
            "pw123\n",
            0,
            "created bert",
            ""},
        Row{"UserAddRefused",
            {"--workdir", "@wd", "user", "add", "../bert"},
            "pw123\n",
            2,
            "",
            "must not contain"},
        Row{"EntryAdd",
            {"--workdir", "@wd", "entry", "add", "--user", "anna", "--date", "2013-05-12", "@file"},
            "secret1\n",
            0,
            "2013-05-12\t2\n",
            ""},
        Row{"EntryList",
            {"--workdir", "@wd", "entry", "list", "--user", "anna"},
            "secret1\n",
            0,
            "2013-05-12\t1\tFirst\n",
            ""},
        Row{"EntryShow",
            {"--workdir", "@wd", "entry", "show", "--user", "anna", "--date", "2013-05-12"},
            "secret1\n",
            0,
            "abc\n",
            ""},
        Row{"EntryVerify",
            {"--workdir", "@wd", "entry", "verify", "--user", "anna"},
            "secret1\n",
            0,
            "1 entries checked, 0 with problems",
            ""},
        Row{"EntryWrongPassword",
            {"--workdir", "@wd", "entry", "verify", "--user", "anna"},
            "secret2\n",
            1,
            "",
            "wrong password for anna"},
        Row{"Digest",
            {"digest", "md5hex", "@file"},
            {},
            0,
            "900150983cd24fb0d6963f7d28e17f72\n",
            ""},
        Row{"PasswdUnknownUser",
            {"--workdir", "@wd", "user", "passwd", "bert"},
            "secret1\nnew456\n",
            2,
            "",
            "no user account bert"},
        Row{"PasswdWrongOld",
            {"--workdir", "@wd", "user", "passwd", "anna"},
            "secret2\nnew456\n",
            1,
            "",
            "wrong old password for anna; nothing was changed"},
        Row{"PasswdShortNew",
            {"--workdir", "@wd", "user", "passwd", "anna"},
            "secret1\nab\n",
            2,
            "",
            "at least 3"},
        Row{"PasswdNoNewLine",
            {"--workdir", "@wd", "user", "passwd", "anna"},
            "secret1\n",
            2,
            "",
            "at least 3"},
        Row{"PasswdUnstorableNew",
            {"--workdir", "@wd", "user", "passwd", "anna"},
            "secret1\n\xe6\x97\xa5\xe8\xa8\x98"
            "abc\n",
            2,
            "",
            "cannot be stored"}),
    [](const auto &info) { return std::string(info.param.name); });

// After a change every entry verifies under the new password and none under the old one, and the
// account the diary offers first is left alone (the check of the old password is no login).
TEST_F(CliTable, PasswdMovesEveryEntryToTheNewPassword)
{
    // A second entry on another day, so the change has to reach more than one day folder.
    ASSERT_EQ(run({"entry", "add", "--user", "anna", "--date", "2020-02-29", textFile}, "secret1\n")
                  .exitCode,
              0);
    ASSERT_EQ(run({"user", "add", "bert"}, "pw123\n").exitCode, 0);
    ASSERT_EQ(run({"entry", "list", "--user", "bert"}, "pw123\n").exitCode, 0); // bert logs in last
    const QString global = lrvzq::globalSettingsPath(wd);
    const QByteArray globalBefore = TempWorkdir::readFile(global);
    // If bert were not recorded here, the later comparison could not show that anna's password
    // change left the last login alone.
    ASSERT_TRUE(globalBefore.contains("bert"));

    // The lines end in CR LF, and the carriage return must not become part of either password: the
    // checks below send the new one with a plain LF.
    const CliRun r = run({"user", "passwd", "anna"}, "secret1\r\nnew456\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "password changed for anna\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString(); // no progress into a pipe or a log
    // Has to be compared before the entry commands below, since those log anna in and may rewrite
    // this file.
    EXPECT_EQ(TempWorkdir::readFile(global), globalBefore);

    CliRun verify = run({"entry", "verify", "--user", "anna"}, "new456\n");
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString();
    // The two are the entry from SetUp and the one from February 29; an entry left under the old
    // password would be counted as a problem.
    EXPECT_EQ(verify.out, "2 entries checked, 0 with problems\n");
    // verify only counts, so one entry is also read in full to see that its text is unchanged.
    EXPECT_EQ(run({"entry", "show", "--user", "anna", "--date", "2020-02-29"}, "new456\n").out,
              "abc\n");
    verify = run({"entry", "verify", "--user", "anna"}, "secret1\n");
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_TRUE(verify.err.contains("wrong password")) << verify.err.toStdString();
}

// A working directory that others may write to is named on standard error; the command still runs.
TEST_F(CliTable, WarnsWhenOthersCanChangeTheWorkingDirectory)
{
    // chmod takes the path in the file system's own encoding, not as a QString.
    const QByteArray native = QFile::encodeName(wd);
    // 0770 gives the group write access, which is enough for the warning; access for everyone is
    // not needed.
    ASSERT_EQ(::chmod(native.constData(), 0770), 0);
    CliRun r = run({"user", "list"});
    EXPECT_EQ(r.exitCode, 0);
    // Compared in full: the warning must stay out of standard output, where a script would read
    // the names.
    EXPECT_EQ(r.out, "anna\n");
    // One line break means one warning line and nothing else.
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("other users of this computer can change the folder " + wd))
        << r.err.toStdString();

    // With access for the owner alone the same command is silent, which ties the warning to the
    // folder's permissions.
    ASSERT_EQ(::chmod(native.constData(), 0700), 0);
    r = run({"user", "list"});
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

} // namespace
