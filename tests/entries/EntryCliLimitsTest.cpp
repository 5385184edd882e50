// lrvzq entry add and show on inputs past the size and reader limits: refused or cut with a
// message, never read whole into memory.
#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"
#include "richtext/BodyLimits.h"
#include "tests/support/TempWorkdir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using lrvzq::test::TempWorkdir;
namespace RichText = lrvzq::RichText;

namespace {

// Runs the command line program as a separate process on inputs that lie just beyond the limits in
// RichText. The fixture gives each test a new working folder with one account, whose password is
// sent on standard input. Refusals on adding come from a table that pairs a way to make the input
// with a piece of the expected message. For showing, the oversized body is stored through
// EntryStore directly, and the output is then checked right at the point where reading stops.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

class EntryCliLimits : public ::testing::Test
{
protected:
    TempWorkdir work;

    // Sends the same password line to each command, including the one that creates the account,
    // which is why storeBody can log in with "secret". Closing the channel afterwards gives the
    // program an end of input instead of a wait for more.
    CliRun lrvzq(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(LRVZQ_CLI_PATH),
                QStringList{"--workdir", work.path() + "users"} + args);
        p.write("secret\n");
        p.closeWriteChannel();
        // The time limit turns a program that reads an endless input for ever into a failure
        // rather than a hanging test.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

    void SetUp() override
    {
        work.mkdir(QStringLiteral("users/"));
        ASSERT_EQ(lrvzq({"user", "add", "anna"}).exitCode, 0);
    }

    // Stores a body as the diary would, past what lrvzq entry add lets in.
    void storeBody(const QByteArray &body)
    {
        lrvzq::LoggedInUser user;
        ASSERT_EQ(lrvzq::loginUser(work.path() + "users/", "anna", "secret", user),
                  lrvzq::LoginResult::Ok);
        lrvzq::OpenedDiary state;
        QString error;
        // Entry 0 here is the entry the command line calls number 1.
        ASSERT_TRUE(lrvzq::EntryStore(user).saveEntry(
            0, QDate(2020, 2, 29), body, lrvzq::EntryInfo::DefaultBackground, -1, state, &error))
            << error.toStdString();
    }
};

// A count of 2 gives {\rtf1 p0\par p1\par }, so the highest number in the text is count - 1.
QByteArray numberedParagraphs(int count)
{
    QByteArray b = "{\\rtf1 ";
    for (int i = 0; i < count; ++i)
        b += 'p' + QByteArray::number(i) + "\\par ";
    return b + '}';
}

struct RefusedInput
{
    const char *name;
    // A function instead of a finished path, because the table is built before any test has its
    // working folder.
    QString (*file)(const TempWorkdir &work);
    const char *message; // part of the message on standard error
};

// /dev/zero never ends and has no useful size to check in advance, so only a cap on the bytes
// actually read can stop it. The other rows go past their limit by exactly one: a byte, a
// paragraph, a line or a colour entry, each semicolon closing one entry of the colour table.
const RefusedInput refusedInputs[] = {
    {"endlessDevice", [](const TempWorkdir &) { return QStringLiteral("/dev/zero"); }, "64 MB"},
    {"fileOverTheCap",
     [](const TempWorkdir &work) {
         QFile f(work.path() + "big.rtf");
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("{\\rtf1 ");
         EXPECT_TRUE(f.resize(RichText::MaxBodyBytes + 1)); // sparse: no disk used
         return f.fileName();
     },
     "64 MB"},
    {"rtfWithTooManyParagraphs",
     [](const TempWorkdir &work) {
         return work.writeFile("many.rtf", numberedParagraphs(RichText::MaxParagraphs + 1));
     },
     "nothing was added"},
    {"textWithTooManyLines",
     [](const TempWorkdir &work) {
         return work.writeFile("many.txt", QByteArray("x\n").repeated(RichText::MaxParagraphs + 1));
     },
     "nothing was added"},
    {"colourTableOverTheLimit",
     [](const TempWorkdir &work) {
         return work.writeFile("colours.rtf",
                               "{\\rtf1{\\colortbl"
                                   + QByteArray(";").repeated(RichText::MaxColorTableEntries + 1)
                                   + "}x}");
     },
     "nothing was added"},
};

class EntryAddRefuses : public EntryCliLimits, public ::testing::WithParamInterface<RefusedInput>
{
};

TEST_P(EntryAddRefuses, WithAMessageAndNothingStored)
{
    const RefusedInput &c = GetParam();
    const CliRun r
        = lrvzq({"entry", "add", "--user", "anna", "--date", "2020-02-29", c.file(work)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // Day folders are named month.day.year without padding. Its absence shows that the refusal
    // came before anything was created for that day.
    EXPECT_FALSE(QFile::exists(work.path() + "users/anna/2.29.2020"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, EntryAddRefuses, ::testing::ValuesIn(refusedInputs),
                         [](const auto &info) { return std::string(info.param.name); });

// A stored body past the paragraph limit prints what was read and then fails with the reason.
TEST_F(EntryCliLimits, ShowPrintsThePartReadAndFails)
{
    // Two paragraphs too many, so that one can lie wholly beyond the cut. With a limit of N the
    // body holds p0 to p(N+1): pN is still shown, p(N+1) is not.
    storeBody(numberedParagraphs(RichText::MaxParagraphs + 2));
    // The text of the paragraph whose end is past the limit was read already.
    const QByteArray last = 'p' + QByteArray::number(RichText::MaxParagraphs);
    const QByteArray past = 'p' + QByteArray::number(RichText::MaxParagraphs + 1);

    CliRun r = lrvzq({"entry", "show", "--user", "anna", "--date", "2020-02-29"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("too large or damaged"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("p0\np1\n"));
    EXPECT_TRUE(r.out.endsWith(last + '\n'));
    // p0 to pN are N + 1 lines, each with its own line break.
    EXPECT_EQ(r.out.count('\n'), RichText::MaxParagraphs + 1);

    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2020-02-29", "--format", "html"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("too large or damaged")));
    // The angle brackets make this match the whole paragraph text, not the beginning of a longer
    // number.
    EXPECT_TRUE(r.out.contains('>' + last + '<'));
    EXPECT_FALSE(r.out.contains(past));
    // The document is closed properly even though the command reports failure.
    EXPECT_TRUE(r.out.endsWith("</body></html>\n"));
}

} // namespace
