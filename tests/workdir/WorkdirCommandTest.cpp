// lrvzq workdir show | move, run in process on a program folder of the test's own.

#include "cli/WorkdirCommand.h"
#include "cli/CliIo.h"
#include "platform/IniFile.h"
#include "tests/support/TempWorkdir.h"

#include <QBuffer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

struct CliRun
{
    // No test expects -1, so a result that was never filled in cannot pass for a real exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

class WorkdirCommandTest : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString prog;
    QString work;

    void SetUp() override
    {
        prog = t.mkdir(QStringLiteral("prog/"));
        work = t.mkdir(QStringLiteral("work/"));
        // The command is given only the program folder. This entry is what leads it to the test's
        // working directory.
        ASSERT_TRUE(
            IniFile(prog + QStringLiteral("newpath.ini"))
                .writeString(QStringLiteral("general"), QStringLiteral("workingDir"), work));
        t.writeFile(QStringLiteral("work/lorvenda_zq.ini"), "[general]\n");
        t.writeFile(QStringLiteral("work/anna/user.ini"), "[Voices]\n");
        t.writeFile(QStringLiteral("work/bert/1.2.2020/diary0.zqd"), "entry");
    }

    // Runs one command on buffers in place of the standard streams and puts the command's own name
    // before the arguments. Each call builds a new command, so a second run sees only what the
    // first one left on disk.
    CliRun run(const QStringList &args)
    {
        QBuffer in, out, err;
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        cli::WorkdirCommand command({&in, &out, &err}, prog);
        const int code = command.execute(QStringList{QStringLiteral("workdir")} + args);
        return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
    }
};

TEST_F(WorkdirCommandTest, ShowNamesTheFolderAndHowItWasChosen)
{
    const CliRun shown = run({QStringLiteral("show")});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out,
              work + QStringLiteral("\trelocated by ") + prog + QStringLiteral("newpath.ini\n"));
}

TEST_F(WorkdirCommandTest, MoveCopiesEverythingAndTheDiaryUsesTheNewPlace)
{
    const QString target = t.path() + QStringLiteral("moved/");
    const CliRun moved = run({QStringLiteral("move"), target});
    ASSERT_EQ(moved.exitCode, 0) << moved.err.toStdString();
    // The three files are the global ini file, anna's user.ini and bert's diary entry.
    EXPECT_EQ(moved.out, QStringLiteral("3 files moved to %1\n").arg(target));
    EXPECT_EQ(TempWorkdir::readFile(target + QStringLiteral("bert/1.2.2020/diary0.zqd")), "entry");
    EXPECT_FALSE(QFileInfo::exists(work));
    // A second run has to find the new place from what the move recorded in the program folder.
    EXPECT_TRUE(run({QStringLiteral("show")}).out.startsWith(target + QLatin1Char('\t')));
}

TEST_F(WorkdirCommandTest, RefusedTargetsFailWithAMessageAndMoveNothing)
{
    // The first target lies inside the working directory, the second is the temporary root that
    // contains it.
    for (const QString &target : {work + QStringLiteral("anna/inside"), t.path()}) {
        const CliRun refused = run({QStringLiteral("move"), target});
        EXPECT_EQ(refused.exitCode, 1) << target.toStdString();
        EXPECT_FALSE(refused.err.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("anna/user.ini")));
    // A missing target is a usage error with exit code 2, while a refused target gives 1.
    EXPECT_EQ(run({QStringLiteral("move")}).exitCode, 2);
}

} // namespace
