/*
 * Checks the steps that turn diary entries into printable pages: loading an entry, choosing and
 * filling the header template, joining headers and texts, naming the job and taking the margins
 * off the sheet. PrintDocumentTest writes a template into a temporary directory, and its build()
 * passes headers and bodies in pairs to a PrintDocumentBuilder. The result is compared as plain
 * text, where each paragraph end shows as a line break. The remaining tests call the functions
 * directly.
 */
#include "views/EntryPrinting.h"

#include "tests/views/ChronicleDiary.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

const QDate kDay(2013, 5, 12);
// Fixes the date format whatever the machine's locale is: 12 May 2013 is printed as 12/05/2013.
const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);

// The second of three entries of a day, counted from 1. The creation and change times are left
// unset, which the test of the zero date depends on.
HeaderValues trip()
{
    HeaderValues h;
    h.title = QStringLiteral("Trip");
    h.day = kDay;
    h.entryNumber = 2;
    h.entryTotal = 3;
    return h;
}

class PrintDocumentTest : public ::testing::Test
{
protected:
    // Must be declared before templatePath, whose initialiser already writes a file into this
    // directory.
    test::TempWorkdir dir;
    QString templatePath = dir.writeFile(
        "default_printheader.rtf",
        "{\\rtf1\\ansi %caption% (%entry_number%/%entry_total%) %date_dayofentry_short%\\par\n}");

    // headers and texts are read by the same index, so texts needs at least as many items as
    // headers.
    QString build(const PrintOptions &options, const QList<HeaderValues> &headers,
                  const QStringList &texts)
    {
        PrintDocumentBuilder builder(options, templatePath, kUk);
        for (qsizetype i = 0; i < headers.size(); ++i) {
            // Lives for one round only, so whatever document() returns after the loop has to hold
            // the text itself.
            QTextDocument body;
            body.setPlainText(texts.at(i));
            builder.appendEntry(headers.at(i), body);
        }
        return builder.document().toPlainText();
    }
};

struct HeaderCase
{
    bool printCaptions;
    bool emptyLine;
    const char *printed;
};

class HeaderBlockTest : public PrintDocumentTest, public ::testing::WithParamInterface<HeaderCase>
{
};

// The header, one empty line, a second with emptyLine, then the entry; nothing without captions.
TEST_P(HeaderBlockTest, HeaderAndEmptyLinesPrecedeTheEntry)
{
    PrintOptions options;
    options.printCaptions = GetParam().printCaptions;
    options.emptyLine = GetParam().emptyLine;
    EXPECT_EQ(build(options, {trip()}, {QStringLiteral("We went north.")}),
              QString::fromUtf8(GetParam().printed));
}

// The header paragraph ends with the first line break and each empty paragraph adds one more:
// three breaks with emptyLine, two without. In the last case emptyLine is set but has no effect,
// because the captions are off.
INSTANTIATE_TEST_SUITE_P(
    Settings, HeaderBlockTest,
    ::testing::Values(HeaderCase{true, true, "Trip (2/3) 12/05/2013\n\n\nWe went north."},
                      HeaderCase{true, false, "Trip (2/3) 12/05/2013\n\nWe went north."},
                      HeaderCase{false, true, "We went north."}));

TEST_F(PrintDocumentTest, MissingTemplateGivesNoHeaderAndEntriesFollowEachOther)
{
    // No file has this name. Without a template the empty lines are dropped as well, so one line
    // break separates the two texts.
    templatePath = dir.path() + "none.rtf";
    HeaderValues second = trip();
    second.entryNumber = 3;
    EXPECT_EQ(build(PrintOptions{}, {trip(), second}, {"First text", "Second text"}),
              "First text\nSecond text");
}

TEST_F(PrintDocumentTest, UnsavedTimesPrintAsTheZeroDate)
{
    QFile::remove(templatePath);
    // Written under the name used before, so templatePath still points to it and build() picks up
    // the new placeholders.
    dir.writeFile("default_printheader.rtf",
                  "{\\rtf1\\ansi %date_creation_long%|%date_lastchange_short%\\par\n}");
    PrintOptions options;
    options.emptyLine = false;
    // trip() sets neither time, and an unset time prints as 30 December 1899 in the long and the
    // short form instead of leaving a gap.
    EXPECT_EQ(build(options, {trip()}, {"x"}), "Saturday, 30 December 1899|30/12/1899\n\nx");
}

// A stored entry that cannot be read prints its header without any text, and never the text of
// the entry read before it.
TEST(PrintableEntryTest, FailedReadLeavesNothingOfThePreviousEntry)
{
    test::ChronicleDiary diary;
    diary.add(kDay, QStringLiteral("Trip"), QStringLiteral("Visible text"));
    diary.addWithOtherPassword(kDay, QStringLiteral("Hidden text"));
    // One object serves both loads. With a new one for the second load, leftovers of the first
    // could not show.
    PrintableEntry entry;
    loadPrintableEntry(diary.store, 0, kDay, &entry);
    ASSERT_TRUE(entry.loaded);
    EXPECT_EQ(entry.body.toPlainText(), "Visible text");
    EXPECT_EQ(entry.header.title, "Trip");
    // add() was given no time above, so this is the one it uses by default.
    EXPECT_EQ(entry.header.lastSaved, QDateTime(QDate(2013, 5, 20), QTime(10, 30)));
    // The entry under the other password counts too.
    EXPECT_EQ(entry.header.entryTotal, 2);

    // The index counts from 0, the header's entry number from 1: index 1 becomes number 2 below.
    loadPrintableEntry(diary.store, 1, kDay, &entry);
    EXPECT_FALSE(entry.loaded);
    EXPECT_TRUE(entry.body.isEmpty());
    EXPECT_EQ(entry.header.title, QString()); // the other password's title stays hidden
    EXPECT_FALSE(entry.header.lastSaved.isValid());
    // Number and day are filled in although the read failed, so the printed header still tells
    // which entry it belongs to.
    EXPECT_EQ(entry.header.entryNumber, 2);
    EXPECT_EQ(entry.header.day, kDay);
}

TEST(PrintHeaderTemplateTest, OwnTemplateFirstThenTheLanguagesThenTheShippedOne)
{
    test::TempWorkdir dir;
    const QString user = dir.mkdir("alice/");
    const QString program = dir.mkdir("program/");
    // No template exists yet, which gives an empty path. Each file written below adds one
    // candidate, and the path must change only when the new one ranks higher.
    EXPECT_EQ(printHeaderTemplatePath(user, program, "de_DE"), QString());
    const QString shipped = dir.writeFile("program/default_printheader.rtf", "{\\rtf1 en}");
    EXPECT_EQ(printHeaderTemplatePath(user, program, "de_DE"), shipped);
    const QString german = dir.writeFile("program/default_printheader_de_DE.rtf", "{\\rtf1 de}");
    EXPECT_EQ(printHeaderTemplatePath(user, program, "de_DE"), german);
    // There is no file for en_UK, so the choice falls back to the shipped template while the
    // German one stays in place.
    EXPECT_EQ(printHeaderTemplatePath(user, program, "en_UK"), shipped);
    const QString own = dir.writeFile("alice/default_printheader.rtf", "{\\rtf1 own}");
    // The user's own template wins even over the one for the language asked for.
    EXPECT_EQ(printHeaderTemplatePath(user, program, "de_DE"), own);
}

TEST(PrintJobTitleTest, OneEntryAndSeveralEntries)
{
    // The entry index counts from 0, so 1 is named as the 2nd entry.
    EXPECT_EQ(entryJobTitle(1, kDay, kUk), "Lorvenda ZQ - 2nd . entry of Sunday, 12 May 2013");
    EXPECT_EQ(combinedJobTitle(), "Lorvenda ZQ - Entries");
}

struct RectCase
{
    PrintMargins margins;
    QRectF expected; // empty: refused
};

class PrintableRectTest : public ::testing::TestWithParam<RectCase>
{
};

// A4 at 600 pixels per inch: 4961 x 7016 pixels.
TEST_P(PrintableRectTest, MarginsInInchesComeOffTheSheet)
{
    QRectF rect;
    QString error;
    // The rectangle is compared only after success; a refusal has to explain itself in the error
    // text.
    const bool ok = printableRect(QSize(4961, 7016), 600, 600, GetParam().margins, &rect, &error);
    if (GetParam().expected.isEmpty()) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains("margins")) << error.toStdString();
    } else {
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(rect, GetParam().expected);
    }
}

// The first two margins come off the width, the last two off the height. With {1, 1, 1, 2} that is
// 2 x 600 = 1200 and 3 x 600 = 1800 pixels, leaving 3761 x 5216. Margins of 5 + 5 inches need 6000
// of 4961 pixels, and 5 + 7 inches need 7200 of 7016, so both are refused.
INSTANTIATE_TEST_SUITE_P(Margins, PrintableRectTest,
                         ::testing::Values(RectCase{{1, 1, 1, 2},
                                                    QRectF(600, 600, 4961 - 1200, 7016 - 1800)},
                                           RectCase{{0, 0, 0, 0}, QRectF(0, 0, 4961, 7016)},
                                           RectCase{{5, 5, 1, 1}, QRectF()}, // wider than the sheet
                                           RectCase{{0, 0, 5, 7}, QRectF()})); // taller

} // namespace
} // namespace lrvzq
