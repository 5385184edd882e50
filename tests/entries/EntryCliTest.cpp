// lrvzq entry add/show/list/verify/export, run as a user would.
#include "tests/support/TempWorkdir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using lrvzq::test::TempWorkdir;

namespace {

// Drives the command line program from end to end: entries are added from files, read back with
// the other commands, and compared by output, exit code and files on disk. The base fixture gives
// each test a new working folder with one account, and its helper runs a single command and
// collects the result. Each command is a process of its own, so state passes from one to the next
// only through that folder. Derived fixtures add a table of encoded inputs and a small diary for
// the export tests.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class EntryCli : public ::testing::Test
{
protected:
    TempWorkdir work;

    // The default input is the account's password; a test passes other text to try a wrong one.
    // The write channel is closed so that a command reading further meets the end of input instead
    // of waiting.
    CliRun lrvzq(const QStringList &args, const QByteArray &stdinText = "secret\n")
    {
        QProcess p;
        p.start(QStringLiteral(LRVZQ_CLI_PATH),
                QStringList{"--workdir", work.path() + "users"} + args);
        p.write(stdinText);
        p.closeWriteChannel();
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    void SetUp() override
    {
        work.mkdir(QStringLiteral("users/"));
        // Creates the account with the helper's default password. A fatal failure here keeps the
        // test body from running.
        ASSERT_EQ(lrvzq({"user", "add", "anna"}).exitCode, 0);
    }
};

TEST_F(EntryCli, AddShowListAndVerify)
{
    const QString plain = work.writeFile("plain.txt", "Grüße\nzweite Zeile\n");
    // As LibreOffice writes it: header tables, \uc1 with \u escapes and a list paragraph.
    const QString rtf = work.writeFile(
        "lo.rtf", "{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 "
                  "Times New Roman;}}"
                  "{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator LibreOffice/7.4$Linux_X86_64 "
                  "LibreOffice_project/}"
                  "\\pard\\plain \\s0\\ql\\f0\\fs24 Caf\\uc1\\u233\\'e9 {\\b bold}\\par"
                  "\\pard\\plain \\ls1\\ilvl0 item\\par}");
    CliRun r = lrvzq(
        {"entry", "add", "--user", "anna", "--date", "2013-05-12", "--title", "First", plain});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "2013-05-12\t1\n");
    // Added without a title, so the last field of its line in the list below is empty.
    r = lrvzq({"entry", "add", "--user", "anna", "--date", "2013-05-12", rtf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Added last but dated earliest, so the list shows whether entries are ordered by date or by
    // the time they were added.
    ASSERT_EQ(
        lrvzq({"entry", "add", "--user", "anna", "--date", "2009-12-01", "--title", "Older", plain})
            .exitCode,
        0);

    r = lrvzq({"entry", "list", "--user", "anna"});
    // Each line holds date, number within the day and title, separated by tabs. Numbers start
    // again at 1 for each day.
    EXPECT_EQ(r.out, "2009-12-01\t1\tOlder\n2013-05-12\t1\tFirst\n2013-05-12\t2\t\n");

    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12"});
    // With neither --entry nor --format given, the first entry of the day is printed as text.
    EXPECT_EQ(r.out, QString::fromUtf8("Grüße\nzweite Zeile\n"));
    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12", "--entry", "2",
               "--format", "text"});
    EXPECT_TRUE(r.out.startsWith(QString::fromUtf8("Café bold\nitem"))) << r.out.toStdString();
    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12", "--entry", "2",
               "--format", "rtf"});
    EXPECT_TRUE(r.out.startsWith("{\\rtf1\\ansi\\deff3"));
    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12", "--format", "html"});
    EXPECT_TRUE(r.out.contains("zweite Zeile"));

    r = lrvzq({"entry", "verify", "--user", "anna"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();

    // One flipped byte in a body: verify names that entry and fails.
    QFile body(work.path() + "users/anna/5.12.2013/diary1.zqd");
    // File numbers start at 0, so diary1 is the entry shown as number 2. ReadWrite keeps the
    // existing content, whereas WriteOnly would truncate the file.
    ASSERT_TRUE(body.open(QIODevice::ReadWrite));
    body.seek(10);
    body.write("?");
    body.close();
    r = lrvzq({"entry", "verify", "--user", "anna"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("2013-05-12\t2\tSHA-1 digest does not match the body; MD5 digest"))
        << r.out.toStdString();
    // The damage is reported for its own entry only; the undamaged first entry of the same day is
    // not listed.
    EXPECT_FALSE(r.out.contains("2013-05-12\t1\t"));
    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12", "--entry", "2"});
    EXPECT_EQ(r.exitCode, 1);
    // A body that does not match its digests is not printed, not even in part.
    EXPECT_TRUE(r.out.isEmpty());
}

// Two writers adding to the same day at once: every reported entry is on the disk with its own
// information file.
TEST_F(EntryCli, ConcurrentAddsKeepEveryEntry)
{
    const QString text = work.writeFile("text.txt", "written at the same time\n");
    // Each writer adds its entries one after the other, titled by writer and number.
    const QString loop = QStringLiteral(
        "for i in $(seq 20); do printf 'secret\\n' | \"$1\" --workdir \"$2\" entry add --user anna "
        "--date 2013-05-12 --title \"$3$i\" \"$4\" || exit 1; done");
    // Both writers are started before either is waited for, so their runs can overlap. In the
    // script $0 is "sh", $1 the program, $2 the working folder, $3 the writer's letter and $4 the
    // text file. The loop stops at the first failed add, which then shows in the writer's exit
    // code.
    QProcess writers[2];
    const char *names[2] = {"A", "B"};
    for (int w = 0; w < 2; ++w)
        writers[w].start("/bin/sh", {"-c", loop, "sh", QStringLiteral(LRVZQ_CLI_PATH),
                                     work.path() + "users", names[w], text});
    QStringList reported;
    for (QProcess &p : writers) {
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        reported += QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // Sorted as text, which puts 10 before 2. The expected list is sorted the same way, so the
    // comparison still holds.
    reported.sort();
    QStringList numbers;
    // Two writers with 20 entries each must use up the numbers 1 to 40, with no gap and no repeat.
    for (int n = 1; n <= 40; ++n)
        numbers.append(QStringLiteral("2013-05-12\t%1").arg(n));
    numbers.sort();
    EXPECT_EQ(reported, numbers); // every number reported once

    QStringList titles
        = lrvzq({"entry", "list", "--user", "anna"}).out.split('\n', Qt::SkipEmptyParts);
    // Fields 0 and 1 are date and number; only the title is kept, because which writer gets which
    // number depends on timing.
    for (QString &line : titles)
        line = line.section('\t', 2);
    titles.sort();
    QStringList expected;
    // Titles run from A1 to A20 and from B1 to B20. A lost or overwritten entry would leave one of
    // them out, even if the numbers looked complete.
    for (const char *name : names) {
        for (int i = 1; i <= 20; ++i)
            expected.append(QLatin1String(name) + QString::number(i));
    }
    expected.sort();
    EXPECT_EQ(titles, expected);
    const CliRun verify = lrvzq({"entry", "verify", "--user", "anna"});
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString();
    EXPECT_TRUE(verify.out.endsWith("40 entries checked, 0 with problems\n"))
        << verify.out.toStdString();
}

// The exit codes tell two kinds of failure apart: 2 for arguments that cannot be used, such as an
// unknown user, a badly written date, an unsupported format or a missing file, and 1 for a wrong
// password or a day without entries.
TEST_F(EntryCli, RefusesWrongPasswordAndBadUsage)
{
    const QString plain = work.writeFile("plain.txt", "x");
    CliRun r = lrvzq({"entry", "add", "--user", "anna", "--date", "2013-05-12", plain}, "wrong\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("wrong password"));
    // With a wrong password not even the folder for the day is created.
    EXPECT_FALSE(QFile::exists(work.path() + "users/anna/5.12.2013"));
    EXPECT_EQ(lrvzq({"entry", "list", "--user", "nobody"}).exitCode, 2);
    EXPECT_EQ(lrvzq({"entry", "show", "--user", "anna", "--date", "12.5.2013"}).exitCode, 2);
    EXPECT_EQ(lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12", "--format", "pdf"})
                  .exitCode,
              2);
    EXPECT_EQ(
        lrvzq({"entry", "add", "--user", "anna", "--date", "2013-05-12", work.path() + "missing"})
            .exitCode,
        2);
    // The arguments are fine here, but none of the adds above succeeded, so the day has nothing to
    // show.
    EXPECT_EQ(lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12"}).exitCode, 1);
}

// A title with characters the 8-bit code page cannot hold comes back exactly.
TEST_F(EntryCli, TitleOutsideTheCodePageIsKept)
{
    // The euro sign exists in windows-1252, but the emoji and the Japanese characters do not. The
    // emoji also takes two UTF-16 units, so a title cut or converted unit by unit would come back
    // damaged.
    const QString wide = QString::fromUtf8("Käsespätzle € 😀 東京");
    const QString plain = work.writeFile("plain.txt", "x\n");
    CliRun r
        = lrvzq({"entry", "add", "--user", "anna", "--date", "2013-05-12", "--title", wide, plain});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lrvzq({"entry", "list", "--user", "anna"}).out, "2013-05-12\t1\t" + wide + "\n");
    r = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12", "--format", "html"});
    EXPECT_TRUE(r.out.contains("<title>" + wide + "</title>")) << r.out.toStdString();
    // EF BF BD is the UTF-8 form of U+FFFD, the character decoders put in place of bytes they
    // could not read. A title containing it is refused rather than stored.
    r = lrvzq({"entry", "add", "--user", "anna", "--date", "2013-05-12", "--title",
               QString::fromUtf8("kaputt \xEF\xBF\xBD"), plain});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("title is not valid text")) << r.err.toStdString();
}

// One row of the encoding table. The exit code decides how the last field is used: as the exact
// text shown for 0, otherwise as a fragment of the error message.
struct InputCase
{
    const char *name;
    // A QByteArray with an explicit length where needed, since UTF-16 text contains zero bytes
    // that would end a C string. The lone surrogate row, for example, is 6 bytes: the byte order
    // mark, the letter a, and the first half of a pair without its second.
    QByteArray bytes;
    const char *encoding; // "" = none given
    int exitCode;
    const char *shown; // what show prints (UTF-8), or what standard error contains on refusal
};

class EntryAddInput : public EntryCli, public ::testing::WithParamInterface<InputCase>
{
};

// Text input is decoded by its byte order mark, as UTF-8 or in the encoding named; anything that
// does not decode is refused and nothing is stored.
TEST_P(EntryAddInput, DecodesOrRefuses)
{
    const InputCase &c = GetParam();
    const QString file = work.writeFile("input.txt", c.bytes);
    QStringList args{"entry", "add", "--user", "anna", "--date", "2013-05-12"};
    if (*c.encoding)
        args << "--encoding" << QLatin1String(c.encoding);
    const CliRun r = lrvzq(args << file);
    // Fatal, because the checks below depend on whether the add was accepted.
    ASSERT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    if (c.exitCode != 0) {
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.shown))) << r.err.toStdString();
        // diary1 would be a second entry of the day.
        EXPECT_FALSE(QFile::exists(work.path() + "users/anna/5.12.2013/diary1.zqd"));
        return;
    }
    const CliRun shown = lrvzq({"entry", "show", "--user", "anna", "--date", "2013-05-12"});
    EXPECT_EQ(shown.out, QString::fromUtf8(c.shown));
    // A lossy decoder would leave U+FFFD in the text instead of failing.
    EXPECT_FALSE(shown.out.contains(QChar::ReplacementCharacter));
}

// "Grüße € 😀" in each encoding.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EntryAddInput,
    ::testing::Values(
        InputCase{"Utf8",
                  "Gr\xC3\xBC\xC3\x9F"
                  "e \xE2\x82\xAC \xF0\x9F\x98\x80\n",
                  "", 0, "Grüße € 😀\n"},
        InputCase{"Utf8Bom",
                  "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                  "e\n",
                  "", 0, "Grüße\n"},
        InputCase{"Utf16LeBom",
                  QByteArray("\xFF\xFEG\0r\0\xFC\0\xDF\0e\0 \0\xAC\x20 \0\x3D\xD8\x00\xDE\n\0", 22),
                  "", 0, "Grüße € 😀\n"},
        InputCase{"Utf16BeBom",
                  QByteArray("\xFE\xFF\0G\0r\0\xFC\0\xDF\0e\0 \x20\xAC\0 \xD8\x3D\xDE\x00\0\n", 22),
                  "", 0, "Grüße € 😀\n"},
        InputCase{"Cp1252Named",
                  "Gr\xFC\xDF"
                  "e \x80\n",
                  "windows-1252", 0, "Grüße €\n"},
        InputCase{"Latin1Unnamed",
                  "Gr\xFC\xDF"
                  "e\n",
                  "", 2, "is not UTF-8 text"},
        InputCase{"TruncatedUtf8", "abc \xF0\x9F\x98", "", 2, "--encoding NAME"},
        InputCase{"Utf16LoneSurrogate",
                  QByteArray("\xFF\xFE"
                             "a\0\x3D\xD8",
                             6),
                  "", 2, "as its byte order mark says"},
        InputCase{"Utf8NamedButInvalid",
                  "Gr\xFC\xDF"
                  "e\n",
                  "utf-8", 2, "is not valid utf-8"},
        InputCase{"UnknownEncoding", "abc\n", "no-such-code", 2, "unknown encoding no-such-code"}),
    [](const auto &info) { return std::string(info.param.name); });

// A period of the diary as one document (lrvzq entry export).
class EntryExportCli : public EntryCli
{
protected:
    // Reuses one input file for all entries. That works because the helper returns only after the
    // program has ended, so each text has been read before the next one overwrites it.
    void add(const QString &date, const QString &title, const QByteArray &text)
    {
        const QString file = work.writeFile("in.txt", text);
        const CliRun r
            = lrvzq({"entry", "add", "--user", "anna", "--date", date, "--title", title, file});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QString read(const QString &path) { return QString::fromUtf8(TempWorkdir::readFile(path)); }

    // The base SetUp has to run first, as it creates the account that the entries are added to.
    // The third of May goes in before the first, and June lies outside the month, so the export
    // has to both sort and filter.
    void SetUp() override
    {
        EntryCli::SetUp();
        add("2013-05-03", "Third", "third of May");
        add("2013-05-01", "First", "first of May");
        add("2013-06-01", "June", "in June");
    }
};

TEST_F(EntryExportCli, PeriodInDateOrderIntoAPrivateFile)
{
    const QString out = work.path() + "may.html";
    // The entry titled First lies on the --from date itself, so that day must be included. The
    // June entry is one day past --to and must be left out.
    const CliRun r = lrvzq({"entry", "export", "--user", "anna", "--from", "2013-05-01", "--to",
                            "2013-05-31", "--format", "html", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString html = read(out);
    const qsizetype first = html.indexOf("first of May"), third = html.indexOf("third of May");
    // indexOf returns -1 for text it does not find. Requiring the first position to be at least 0
    // and the other to be greater proves that both texts are present and in date order.
    EXPECT_GE(first, 0);
    EXPECT_GT(third, first);
    EXPECT_TRUE(html.contains("<h3>Third</h3>"));
    EXPECT_FALSE(html.contains("in June"));
    // On Unix, Qt reports the owner's rights a second time as the rights of the current user, so
    // this set corresponds to mode 0600. Comparing for equality rules out group and other access
    // as well.
    EXPECT_EQ(QFileInfo(out).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The document goes to the file, and the count of entries to standard error.
    EXPECT_TRUE(r.err.contains("2 entries written"));
}

TEST_F(EntryExportCli, ExistingOutputNeedsForce)
{
    const QString out = work.writeFile("diary.txt", "keep me");
    CliRun r = lrvzq({"entry", "export", "--user", "anna", out});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--force"));
    // The refusal must come before the file is opened for writing, or its old content would be
    // lost.
    EXPECT_EQ(read(out), "keep me");

    r = lrvzq({"entry", "export", "--user", "anna", "--force", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without --from and --to the whole diary is exported, so both May and June appear.
    EXPECT_TRUE(read(out).contains("in June"));
    EXPECT_TRUE(read(out).contains("first of May"));
}

TEST_F(EntryExportCli, RefusesBadArgumentsAndPasswords)
{
    const QString out = work.path() + "x.rtf";
    EXPECT_EQ(lrvzq({"entry", "export", "--user", "anna", "--from", "1.5.2013", out}).exitCode, 2);
    EXPECT_EQ(lrvzq({"entry", "export", "--user", "anna", "--format", "pdf", out}).exitCode, 2);
    EXPECT_EQ(lrvzq({"entry", "export", "--user", "anna"}).exitCode, 2); // no OUT
    // The arguments are valid here and only the login fails, hence 1 and not 2.
    EXPECT_EQ(lrvzq({"entry", "export", "--user", "anna", out}, "wrong\n").exitCode, 1);
    // Checked once for the refusals above: none of them may leave an output file. It also lets the
    // next export succeed without --force.
    EXPECT_FALSE(QFile::exists(out));
    const CliRun r = lrvzq({"entry", "export", "--user", "anna", "--format", "rtf", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(read(out).startsWith("{\\rtf1"));
}

} // namespace
