// lrvzq entry search, run as a user would run it.
#include "tests/support/TempWorkdir.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace lrvzq::test {
namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class SearchCliTest : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString wd;

    // The two prepends put the option before the command words, so {"user", "add", "Anna"} runs as
    // --workdir wd user add Anna. Each call is its own process, so entries reach the next call
    // only through that directory. The password line is the same each time: what the user is
    // created with must also open the entries later.
    CliRun lrvzq(QStringList args) const
    {
        args.prepend(wd);
        args.prepend(QStringLiteral("--workdir"));
        QProcess p;
        p.start(QStringLiteral(LRVZQ_CLI_PATH), args);
        p.write("secret1\n");
        // Gives the program end of input after the password, so a further read cannot block.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    void add(const char *date, const char *title, const char *text) const
    {
        const QString file = t.writeFile(QStringLiteral("in.txt"), text);
        const CliRun r
            = lrvzq({"entry", "add", "--user", "Anna", "--date", date, "--title", title, file});
        // A failed ASSERT returns from add alone, which is why SetUp wraps its calls in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    void SetUp() override
    {
        // Must precede the first lrvzq call, which reads wd.
        wd = t.mkdir(QStringLiteral("wd/"));
        ASSERT_EQ(lrvzq({"user", "add", "Anna"}).exitCode, 0);
        ASSERT_NO_FATAL_FAILURE(add("2024-05-01", "Spring", "The Garden in May"));
        // Shares its date with the entry before; the second output column tells them apart as 1
        // and 2.
        ASSERT_NO_FATAL_FAILURE(add("2024-05-01", "Second", "the garden again"));
        ASSERT_NO_FATAL_FAILURE(add("2024-06-10", "Garden", "nothing"));
    }
};

TEST_F(SearchCliTest, PrintsOneLinePerHitAndFailsWhenNothingIsFound)
{
    CliRun r = lrvzq({"entry", "search", "--user", "Anna", "garden"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The June text is "nothing", so that entry is found by its title.
    EXPECT_EQ(r.out, "2024-05-01\t1\tSpring\n2024-05-01\t2\tSecond\n2024-06-10\t1\tGarden\n");

    r = lrvzq({"entry", "search", "--user", "Anna", "--case", "Garden"});
    EXPECT_EQ(r.out, "2024-05-01\t1\tSpring\n2024-06-10\t1\tGarden\n");

    r = lrvzq({"entry", "search", "--user", "Anna", "--from", "2024-06-01", "garden"});
    EXPECT_EQ(r.out, "2024-06-10\t1\tGarden\n");

    r = lrvzq({"entry", "search", "--user", "Anna", "--to", "2024-05-31", "orchard"});
    // Exit code 1 means no hit, 2 (below) refused arguments.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(SearchCliTest, RefusesBadDatesAndAMissingText)
{
    EXPECT_EQ(lrvzq({"entry", "search", "--user", "Anna", "--from", "1.5.2024", "x"}).exitCode, 2);
    EXPECT_EQ(lrvzq({"entry", "search", "--user", "Anna"}).exitCode, 2);
}

} // namespace
} // namespace lrvzq::test
