// lrvzq spell, run as a user would run it.
#include "tests/spelling/SpellFixtures.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

namespace lrvzq::test {
namespace {

class SpellCliTest : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString dics = t.mkdir(QStringLiteral("dics/"));

    // The option goes last, after any file argument, and points each run to this test's own
    // directory.
    CliRun lrvzq(QStringList args, const QByteArray &input = {}) const
    {
        args.append({QStringLiteral("--dicdir"), dics});
        return runProgram(QStringLiteral(LRVZQ_CLI_PATH), args, input);
    }
};

TEST_F(SpellCliTest, ListShowsPackagesAndSystemDictionaries)
{
    ASSERT_TRUE(writeLatin1GermanPackage(dics + QStringLiteral("de_small.oxt")));
    t.writeFile(QStringLiteral("dics/broken.oxt"), "not a package");
    const CliRun r = lrvzq({"spell", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A lower bound, as the machine may have further system dictionaries.
    ASSERT_GE(lines.size(), 2);
    // The name printed is not the package's display name, Deutsch klein, but fits its locale
    // de-DE; 2.1 is the default version in descriptionXml().
    EXPECT_EQ(lines.first(), QStringLiteral("de_small.oxt\tDeutsch (Deutschland)\t2.1\tpackage"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("system:de_DE\tDeutsch (Deutschland) [de_DE]\t-\tsystem")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("broken")));
}

TEST_F(SpellCliTest, CheckPrintsLineColumnWordAndSuggestions)
{
    ASSERT_TRUE(writeLatin1GermanPackage(dics + QStringLiteral("de_small.oxt")));
    const QByteArray text = "Heute ist schön.\nViele Grüsse, Tag\n";
    // Once with a UTF-8 and once with a Latin-1 dictionary, since ü and ß are encoded differently
    // in the two.
    for (const char *dict : {"system:de_DE", "de_small.oxt"}) {
        const QString file = t.writeFile(QStringLiteral("entry.txt"), text);
        const CliRun r = lrvzq({"spell", "check", "--dict", dict, file});
        EXPECT_EQ(r.exitCode, 1) << dict << r.err.toStdString();
        // Viele and the blank fill columns 1 to 6, so the word starts at 7. The small package does
        // not list Viele and may report it as well, hence contains().
        EXPECT_TRUE(r.out.contains(QStringLiteral("2:7\tGrüsse\tGrüße")))
            << dict << r.out.toStdString();
    }
    const CliRun clean = lrvzq({"spell", "check", "--dict", "system:en_US", "-"}, "Hello world\n");
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
    EXPECT_TRUE(clean.out.isEmpty());
}

TEST_F(SpellCliTest, UnknownDictionaryOrUnreadableInputIsBadUsage)
{
    EXPECT_EQ(lrvzq({"spell", "check", "--dict", "nope.oxt", "-"}, "x").exitCode, 2);
    EXPECT_EQ(lrvzq({"spell", "check", "--dict", "system:en_US",
                     t.path() + QStringLiteral("missing.txt")})
                  .exitCode,
              2);
    // These bytes are Grüße in Latin-1, which is not valid UTF-8. The literal is split because the
    // e would otherwise count as a further hex digit after \xdf.
    EXPECT_EQ(lrvzq({"spell", "check", "--dict", "system:de_DE", "-"}, "Gr\xfc\xdf"
                                                                       "e\n")
                  .exitCode,
              2);
    EXPECT_EQ(lrvzq({"spell", "check", "-"}).exitCode, 2);
}

} // namespace
} // namespace lrvzq::test
