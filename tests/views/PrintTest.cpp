/*
 * Drives printing from the window's commands to PDF files and reads those back with poppler's
 * tools. PrintTest replaces the printer access with callbacks that direct jobs into a PDF file,
 * then installs the commands in a PrintHost that supplies the editor's text and title. Tests store
 * entries and settings first and then trigger an action by its object name. Messages are collected
 * in PromptLog, and ModalDriver answers the wizard and its dialogs while trigger() waits for them.
 * Printer access, language and messages outlast a test, so TearDown() resets them.
 */
#include "views/ui/PrintPart.h"
#include "views/ui/PrinterAccess.h"
#include "views/ui/TprintEntries1.h"

#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "richtext/RtfWriter.h"
#include "settings/UserSettings.h"
#include "settings/ui/Tset1.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"
#include "tests/views/ChronicleDiary.h"
#include "tests/views/PdfPages.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

const QDate kDay(2013, 5, 12);
// A fixed time, so the dates expected in the headers do not depend on the day of the run.
const QDateTime kSaved(QDate(2013, 5, 20), QTime(10, 30));

// The window side as printing sees it: the editor's text and title, the page's actions.
class PrintHost : public test::TestHost
{
public:
    QByteArray rtf;
    QString title;
    QStringList actions; // object names on the page "Printing"

    void addRibbonAction(const QString &page, const QString &, const QString &,
                         QAction *action) override
    {
        // Names are kept in the order in which the actions are added, and the first test compares
        // that order as well.
        if (page == QLatin1String("tab_printing"))
            actions.append(action->objectName());
    }
    QByteArray currentEntryRtf() override { return rtf; }
    QString currentTitle() override { return title; }
};

class PrintTest : public ::testing::Test
{
protected:
    // Must be declared before pdf, whose initial value is a path inside this diary's directory.
    test::ChronicleDiary diary;
    PrintHost host;
    QString pdf = diary.dir.path() + "printed.pdf";
    // The callbacks read this and pdf through the fixture at the moment of printing, so a test can
    // still change both after SetUp().
    bool noPrinter = false;
    int dialogs = 0;

    void SetUp() override
    {
        // The log is shared between tests; without clearing it, messages of an earlier test would
        // be counted here.
        test::PromptLog::clear();
        DirectorySet &dirs = host.doc.dirs();
        // Host and diary share one user directory, so settings written by a test are the ones
        // printing reads.
        dirs.userdir = diary.user.userdir;
        dirs.curdir = diary.dir.mkdir("program/");
        dirs.picdir = diary.dir.mkdir("program/pics/");
        // Both templates are at hand, so it is the language in use that decides between them.
        for (const char *name : {"default_printheader.rtf", "default_printheader_de_DE.rtf"})
            QFile::copy(QStringLiteral(LRVZQ_DATA_DIR) + name, dirs.curdir + name);
        host.doc.logIn(diary.user);
        // The callbacks outlive SetUp(), so they take this local lambda by value. The file name is
        // still looked up in the fixture at each call.
        const auto toPdf = [this](QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        };
        // The first callback prepares a printer without asking and can refuse with an error text.
        // The second takes the place of the printer dialog: it counts its calls and answers as if
        // the user had accepted.
        setPrinterAccess({[this, toPdf](QPrinter *printer, QString *error) {
                              if (noPrinter) {
                                  *error = QStringLiteral("No printer here.");
                                  return false;
                              }
                              toPdf(printer);
                              return true;
                          },
                          [this, toPdf](QWidget *, QPrinter *printer) {
                              ++dialogs;
                              toPdf(printer);
                              return true;
                          }});
        // Hands the actions to the host, where their names are recorded; trigger() later finds
        // them as children of the window.
        installPrinting(host);
    }

    void TearDown() override
    {
        // The callbacks set in SetUp() hold a pointer to this fixture and must not stay registered
        // after it is destroyed.
        setPrinterAccess(PrinterAccess::system());
        LangContext::reset();
        resetMessages();
    }

    // Copies one language file into the temporary directory and switches to it. The language has
    // to be configured before the messages are loaded from it.
    void useLanguage(const QString &code)
    {
        const QString langDir = diary.dir.mkdir("lang/");
        QFile::copy(QStringLiteral(LRVZQ_DATA_DIR "lang/") + code + ".xml",
                    langDir + code + ".xml");
        LangContext::configure(langDir, diary.user.userdir, code);
        loadMessages();
    }

    void trigger(const char *name)
    {
        auto *action = host.window.findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // The job, or the wizard with all its steps, has ended when this returns, so tests can
        // look at the PDF right after it.
        action->trigger();
    }

    // The second of three entries of the day is open in the window.
    void openTrip(const QString &text = QStringLiteral("We went north along the river."))
    {
        // The entries before and after it give the day a total of three, which the header prints.
        diary.add(kDay, "Breakfast", "Tea.", kSaved);
        diary.add(kDay, "Trip", text, kSaved);
        diary.add(kDay, "Night", "Stars.", kSaved);
        OpenedDiary &od = host.doc.openeddiary();
        od.opened = true;
        od.openeddate = kDay;
        // Counts from 0, so the header reads "Entry 2 of 3".
        od.entry = 1;
        od.aboutEntry.lastSaved = kSaved;
        od.aboutEntry.createDateTime = kSaved;
        host.title = QStringLiteral("Trip");
        QTextDocument doc;
        doc.setPlainText(text);
        // Printing the open entry takes its text from the host as RTF, so the host is given the
        // same text as the store.
        host.rtf = RtfWriter::write(doc);
    }

    // Margins are read from the user's settings when printing, so this has to come before
    // trigger().
    void setMargins(const PrintMargins &margins)
    {
        ASSERT_TRUE(UserSettings(diary.user.userdir).writePrintMargins(margins));
    }
};

TEST_F(PrintTest, CommandsSitOnThePrintingPage)
{
    EXPECT_EQ(host.actions, (QStringList{"AdvGlowButton23", "AdvGlowButton24", "AdvGlowButton3",
                                         "printExportPdf"}));
}

// What the positions in expected mean depends on the test. For the open entry they are the
// header's lines from top to bottom; for the wizard they are the listed entry, the print options,
// the entry count and the closing status.
struct LanguageCase
{
    const char *code;
    QStringList expected; // texts the test looks for in that language
    const char *jobTitle;
};

class PrintCurrentEntryTest : public PrintTest, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(PrintCurrentEntryTest, PrintNowPrintsTheHeaderThenTheEntry)
{
    useLanguage(QString::fromLatin1(GetParam().code));
    openTrip();
    trigger("AdvGlowButton23");
    EXPECT_TRUE(test::PromptLog::messages().isEmpty())
        << test::PromptLog::messages().join(' ').toStdString();
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList lines;
    // pdftotext pads lines with spaces to imitate the layout. simplified() removes the padding, so
    // whole lines can be compared.
    for (const QString &line : pages.first().split('\n'))
        lines.append(line.simplified());
    // The header is located by its first line and the following lines are then compared as one
    // block.
    const qsizetype start = lines.indexOf(GetParam().expected.first());
    ASSERT_GE(start, 0) << pages.first().toStdString();
    EXPECT_EQ(lines.mid(start, GetParam().expected.size()), GetParam().expected);
    // Header, one empty line, a second one, then the entry.
    const qsizetype entry = lines.indexOf("We went north along the river.");
    ASSERT_GT(entry, start);
    EXPECT_TRUE(
        lines.mid(start + GetParam().expected.size(), entry - start - GetParam().expected.size())
            .join(QString())
            .isEmpty());
    // The job title ends up as the title of the PDF file.
    EXPECT_EQ(test::pdfInfo(pdf, "Title"), QString::fromUtf8(GetParam().jobTitle));
    // This command prints without opening the printer dialog.
    EXPECT_EQ(dialogs, 0);
}

// The German case expects another template, other day names and short dates with a two-digit year:
// 20.05.13 instead of 20/05/2013.
INSTANTIATE_TEST_SUITE_P(
    Languages, PrintCurrentEntryTest,
    ::testing::Values(LanguageCase{"en_UK",
                                   {"Trip", "Sunday, 12 May 2013 Entry 2 of 3",
                                    "Written 20/05/2013, last changed 20/05/2013"},
                                   "Lorvenda ZQ - 2nd . entry of Sunday, 12 May 2013"},
                      LanguageCase{"de_DE",
                                   {"Trip", "Sonntag, 12. Mai 2013 Eintrag 2 von 3",
                                    "Geschrieben am 20.05.13, zuletzt geändert am 20.05.13"},
                                   "Lorvenda ZQ - 2. Eintrag vom Sonntag, 12. Mai 2013"}));

TEST_F(PrintTest, PrintAsksForThePrinterAndExportAsksForTheFile)
{
    openTrip();
    trigger("AdvGlowButton24");
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(test::pdfPageTexts(pdf).value(0).contains("We went north"));

    const QString exported = diary.dir.path() + "export";
    // The answer is queued in advance, because the file prompt appears and is answered inside
    // trigger(). The name has no extension; the export adds ".pdf".
    ui::Prompt::queueFile(exported);
    trigger("printExportPdf");
    ASSERT_TRUE(QFile::exists(exported + ".pdf"));
    EXPECT_TRUE(test::pdfPageTexts(exported + ".pdf").value(0).contains("Entry 2 of 3"));
    // Cancelled: nothing is written.
    QFile::remove(exported + ".pdf");
    // An empty name is the cancelled prompt. The first export was removed above, so a file found
    // afterwards could only come from this second run.
    ui::Prompt::queueFile(QString());
    trigger("printExportPdf");
    EXPECT_FALSE(QFile::exists(exported + ".pdf"));
}

class PrintMarginsTest : public PrintTest, public ::testing::WithParamInterface<PrintMargins>
{
};

// Every word of a long entry lies inside the margins (an inch is 72 points), and the text starts
// at the top left corner of that rectangle on every page.
TEST_P(PrintMarginsTest, TextStaysWithinTheMargins)
{
    const PrintMargins m = GetParam();
    setMargins(m);
    QStringList words;
    // Numbered words are all different, so a word that is lost or printed twice can be told apart.
    for (int i = 0; i < 1200; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    openTrip(words.join(' '));
    trigger("AdvGlowButton23");
    const QList<test::PdfWord> printed = test::pdfWords(pdf);
    ASSERT_FALSE(printed.isEmpty());
    // Words are listed page by page, so the last one carries the highest page number.
    ASSERT_GT(printed.last().page, 0); // long enough for a second page
    const double width = 595.28;       // A4 in points
    const double height = 841.89;
    // Half a point of tolerance for rounding between pixels and points.
    const double slack = 0.5;
    // Each page starts from the far edge and is lowered to its smallest word position. A page
    // without visible words keeps the full width and fails the check at the end.
    QList<double> left(printed.last().page + 1, width);
    QList<double> top(printed.last().page + 1, height);
    QSet<QString> seen;
    for (const test::PdfWord &w : printed) {
        // Qt also writes the text of the lines next to a page break onto the neighbouring page,
        // outside the clip, where it is not seen: no words of that page.
        if (w.yMax <= 72.0 * m.top + slack || w.yMin >= height - 72.0 * m.bottom - slack)
            continue;
        // Within the margins each word may appear once only, so no line is repeated across a page
        // break.
        EXPECT_FALSE(seen.contains(w.text)) << w.text.toStdString();
        seen.insert(w.text);
        EXPECT_GE(w.xMin, 72.0 * m.left - slack) << w.text.toStdString();
        EXPECT_LE(w.xMax, width - 72.0 * m.right + slack) << w.text.toStdString();
        // For a top margin of 3 inches the limit is 216 - 0.5 = 215.5 points, and for a bottom
        // margin of 1 inch the lower limit is 841.89 - 72 + 0.5 = 770.39 points.
        EXPECT_GE(w.yMin, 72.0 * m.top - slack) << w.text.toStdString();
        EXPECT_LE(w.yMax, height - 72.0 * m.bottom + slack) << w.text.toStdString();
        left[w.page] = std::min(left[w.page], w.xMin);
        top[w.page] = std::min(top[w.page], w.yMin);
    }
    // The last word was printed, so the end of the text is not cut off.
    EXPECT_TRUE(seen.contains("word1199"));
    for (int page = 0; page < left.size(); ++page) {
        EXPECT_NEAR(left[page], 72.0 * m.left, 1.0) << page;
        EXPECT_NEAR(top[page], 72.0 * m.top, 1.0) << page;
    }
}

// Includes unequal margins, so that mixed-up sides show, and no margins at all, where the text
// starts at the edge of the sheet.
INSTANTIATE_TEST_SUITE_P(Margins, PrintMarginsTest,
                         ::testing::Values(PrintMargins{1, 1, 1, 2}, PrintMargins{2, 1, 3, 1},
                                           PrintMargins{0, 0, 0, 0}));

TEST_F(PrintTest, MarginsWithoutRoomAreRefused)
{
    // 5 + 5 inches are wider than an A4 sheet of about 8.27 inches. The job is refused before any
    // file is created.
    setMargins({5, 5, 1, 1});
    openTrip();
    trigger("AdvGlowButton23");
    ASSERT_EQ(test::PromptLog::messages().size(), 1);
    EXPECT_TRUE(test::PromptLog::messages().first().contains("margins"));
    EXPECT_EQ(test::PromptLog::icons().first(), QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, MissingPrinterIsReported)
{
    noPrinter = true;
    openTrip();
    trigger("AdvGlowButton23");
    // The callback's error text reaches the user unchanged, and as the only message.
    EXPECT_EQ(test::PromptLog::messages(), QStringList{"No printer here."});
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, UnwritableOutputIsReported)
{
    // The folder does not exist, so the file cannot be created. The callback picks up the new path
    // because it reads the member when the job starts.
    pdf = diary.dir.path() + "missing/folder/out.pdf";
    openTrip();
    trigger("AdvGlowButton23");
    ASSERT_EQ(test::PromptLog::messages().size(), 1);
    EXPECT_TRUE(test::PromptLog::messages().first().contains(pdf));
}

// --- the wizard -------------------------------------------------------------------------------

void clickOption(QRadioButton *option)
{
    // Clicks near the left edge, on the indicator, because a radio button ignores clicks in the
    // empty space beyond its text.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Returns the texts in list order, either of all items or of the checked ones only.
QStringList itemsOf(const QListWidget *list, bool checkedOnly)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
            items.append(list->item(i)->text());
    return items;
}

class PrintWizardTest : public PrintTest, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    // Entries of April, May and June 2013.
    void addMonths()
    {
        // 30 April and 1 June lie one day outside the period used below, while 1 and 31 May are
        // its first and last day, so both ends are tested as inclusive.
        diary.add(QDate(2013, 4, 30), "April", "Text of April.", kSaved);
        diary.add(QDate(2013, 5, 1), "First", "Text of the first of May.", kSaved);
        diary.add(QDate(2013, 5, 15), "Middle", "Text of the middle of May.", kSaved);
        diary.add(QDate(2013, 5, 31), "Last", "Text of the last of May.", kSaved);
        diary.add(QDate(2013, 6, 1), "June", "Text of June.", kSaved);
    }
};

// A month chosen by dates, each entry on its pages of its own; a PDF file holding several entries
// carries the title of several entries.
TEST_P(PrintWizardTest, MonthByDatesPrintsEachEntryOnItsOwnPage)
{
    useLanguage(QString::fromLatin1(GetParam().code));
    addMonths();
    QStringList listed;
    QString options;
    test::ModalDriver driver;
    // Handlers must be registered before trigger(), which does not return until the wizard is
    // closed. The cast relies on the name given here.
    driver.expect("TprintEntries1", [&](QWidget *dialog) {
        auto *w = static_cast<TprintEntries1 *>(dialog);
        // Until a way of choosing entries is picked there is nowhere to go, forward or back.
        EXPECT_FALSE(w->button_next->isEnabled());
        EXPECT_FALSE(w->button_prev->isEnabled());
        // Opens the period dialog, which the second handler answers before this click returns, so
        // the list is already filtered on the next line.
        clickOption(w->step_1_button_date);
        listed = itemsOf(w->CheckListBox1, true);
        // All listed entries are checked, so those outside the period are left out of the list and
        // not just unchecked.
        EXPECT_EQ(itemsOf(w->CheckListBox1, false), listed);
        EXPECT_EQ(w->startDate, QDate(2013, 5, 1));
        EXPECT_EQ(w->endDate, QDate(2013, 5, 31));
        click(w->button_next);
        EXPECT_EQ(w->step(), TprintEntries1::Settings);
        for (QLabel *value : w->step_2_values)
            options += value->text() + '|';
        // This step is left by keyboard, the others by mouse, so the button is tried both ways.
        QTest::keyClick(w->button_next, Qt::Key_Space);
        EXPECT_EQ(w->step(), TprintEntries1::Finish);
        // The job has been sent at this point, so the wizard offers no way back and nothing to
        // cancel.
        EXPECT_FALSE(w->button_prev->isVisible());
        EXPECT_FALSE(w->button_cancel->isVisible());
        EXPECT_EQ(w->step_3_status->text(), GetParam().expected.value(3));
        // Closes the wizard, which lets trigger() return.
        click(w->button_next);
    });
    driver.expect("TselDate1", [](QWidget *dialog) {
        auto *d = static_cast<TselDate1 *>(dialog);
        d->MonthCalendar1->setSelectedDate(QDate(2013, 5, 1));
        d->MonthCalendar2->setSelectedDate(QDate(2013, 5, 31));
        click(d->nextButton);
    });
    trigger("AdvGlowButton3");
    // Without this check a dialog that did not open would pass unnoticed along with the
    // expectations inside its handler.
    EXPECT_TRUE(driver.allAnswered());
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed.first().contains(GetParam().expected.value(0)));
    EXPECT_EQ(options, GetParam().expected.value(1));

    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    const char *const texts[]
        = {"Text of the first of May.", "Text of the middle of May.", "Text of the last of May."};
    const char *const titles[] = {"First", "Middle", "Last"};
    // Pages follow the dates. Each day has a single entry, so each page carries its own text and
    // title and the same "1 of 1".
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(texts[i])) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(titles[i])) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(GetParam().expected.value(2))) << pages[i].toStdString();
    }
    EXPECT_FALSE(pages.join(' ').contains("April"));
    EXPECT_EQ(test::pdfInfo(pdf, "Title"), QString::fromUtf8(GetParam().jobTitle));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PrintWizardTest,
    ::testing::Values(LanguageCase{"en_UK",
                                   {"Wednesday, 1 May 2013", "Yes|Yes|Yes|1/1/2/1|", "Entry 1 of 1",
                                    "Entries were sent to printer."},
                                   "Lorvenda ZQ - Entries"},
                      LanguageCase{"de_DE",
                                   {"Mittwoch, 1. Mai 2013", "Ja|Ja|Ja|1/1/2/1|", "Eintrag 1 von 1",
                                    "Die Einträge wurden an den Drucker gesendet."},
                                   "Lorvenda ZQ - Einträge"}));

// Without a new page per entry every checked entry goes into one job, one after the other; an
// entry that cannot be read adds its header but no text, and nothing of the entry before it.
TEST_F(PrintWizardTest, CombinedJobHoldsTheCheckedEntriesWithoutPageBreaks)
{
    // Has to be stored before the wizard opens, because the wizard takes its options from the
    // user's settings.
    ASSERT_TRUE(UserSettings(diary.user.userdir).writeBool(UserKeys::newpagenewentry, false));
    addMonths();
    // Makes 15 May a day with two entries, so this one gets the header "Entry 2 of 2".
    diary.addWithOtherPassword(QDate(2013, 5, 15), "Hidden text");
    test::ModalDriver driver;
    driver.expect("TprintEntries1", [&](QWidget *dialog) {
        auto *w = static_cast<TprintEntries1 *>(dialog);
        clickOption(w->step_1_button_all);
        // Five readable entries and the unreadable one: it is listed and checked like the others.
        EXPECT_EQ(itemsOf(w->CheckListBox1, true).size(), 6);
        // The list is sorted by date, so the first item is the entry of 30 April.
        w->CheckListBox1->item(0)->setCheckState(Qt::Unchecked); // April
        click(w->button_next);
        // The first click leads from the selection to the settings, this one prints and leads to
        // the last step.
        click(w->button_next);
        EXPECT_EQ(w->step_4_label_1->text(),
                  "Entries are being transmitted to your printer. Please click \"Next\" to close "
                  "this wizard.");
        click(w->button_next);
    });
    trigger("AdvGlowButton3");
    const QStringList pages = test::pdfPageTexts(pdf);
    // Five entries on one page show that none of them started a new one.
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages.first();
    EXPECT_FALSE(text.contains("April"));
    EXPECT_FALSE(text.contains("Hidden text"));
    // A second occurrence would mean that the unreadable entry had printed the text of the entry
    // before it.
    EXPECT_EQ(text.count("Text of the middle of May."), 1);
    EXPECT_EQ(text.count("Entry 2 of 2"), 1); // the unreadable entry's header
    EXPECT_LT(text.indexOf("first of May"), text.indexOf("middle of May"));
    EXPECT_LT(text.indexOf("last of May"), text.indexOf("June"));
    EXPECT_EQ(test::pdfInfo(pdf, "Title"), "Lorvenda ZQ - Entries");
}

TEST_F(PrintWizardTest, NothingCheckedSaysSoAndPrintsNothing)
{
    addMonths();
    test::ModalDriver driver;
    driver.expect("TprintEntries1", [&](QWidget *dialog) {
        auto *w = static_cast<TprintEntries1 *>(dialog);
        // This option lists every entry but checks none, leaving the choice to the user.
        clickOption(w->step_1_button_select);
        EXPECT_EQ(itemsOf(w->CheckListBox1, false).size(), 5);
        EXPECT_TRUE(itemsOf(w->CheckListBox1, true).isEmpty());
        click(w->button_next);
        // The first click reaches the settings with nothing checked. This one is answered by the
        // message, and the wizard stays on that step.
        click(w->button_next);
        EXPECT_EQ(w->step(), TprintEntries1::Settings);
        click(w->button_prev);
        EXPECT_EQ(w->step(), TprintEntries1::Select);
        click(w->button_cancel);
    });
    trigger("AdvGlowButton3");
    ASSERT_EQ(test::PromptLog::messages().size(), 1);
    EXPECT_TRUE(test::PromptLog::messages().first().startsWith("No entry is checked"));
    EXPECT_FALSE(QFile::exists(pdf));
}

// The settings dialog opens on its printer page; what it saves is shown on the step at once.
TEST_F(PrintWizardTest, ChangedPrintOptionsAreShownAgain)
{
    addMonths();
    QString before;
    QString after;
    test::ModalDriver driver;
    driver.expect("TprintEntries1", [&](QWidget *dialog) {
        auto *w = static_cast<TprintEntries1 *>(dialog);
        clickOption(w->step_1_button_all);
        click(w->button_next);
        // The fourth value shows the margins, with the top margin in front: 1/1/2/1 becomes
        // 3/1/2/1.
        before = w->step_2_values[3]->text();
        // The settings dialog is answered and closed within this click, so the value can be read
        // again straight afterwards.
        click(w->step_2_button_printoptions);
        after = w->step_2_values[3]->text();
        click(w->button_cancel);
    });
    driver.expect("set1", [](QWidget *dialog) {
        auto *settings = static_cast<Tset1 *>(dialog);
        EXPECT_EQ(settings->currentTab(), Tset1::Printer);
        settings->findChild<QSpinBox *>("spinTop")->setValue(3);
        click(settings->btn_apply);
    });
    trigger("AdvGlowButton3");
    EXPECT_EQ(before, "1/1/2/1");
    EXPECT_EQ(after, "3/1/2/1");
    // The change is also stored in the user's settings and not only shown in the wizard.
    EXPECT_EQ(UserSettings(diary.user.userdir).printMargins().top, 3);
}

TEST_F(PrintWizardTest, CancelledPeriodKeepsTheListAndPrinterSetupIsKept)
{
    addMonths();
    test::ModalDriver driver;
    driver.expect("TprintEntries1", [&](QWidget *dialog) {
        auto *w = static_cast<TprintEntries1 *>(dialog);
        clickOption(w->step_1_button_all);
        // The period dialog is rejected by the handler below, so the five entries checked before
        // must still be there.
        clickOption(w->step_1_button_date);
        EXPECT_EQ(itemsOf(w->CheckListBox1, true).size(), 5);
        click(w->button_next);
        // Opens the printer dialog once. Since the wizard is then cancelled, this setup alone must
        // not produce a file.
        click(w->step_2_button_printsettings);
        click(w->button_cancel);
    });
    driver.expect("TselDate1", [](QWidget *dialog) { test::ModalDriver::reject(dialog); });
    trigger("AdvGlowButton3");
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
} // namespace lrvzq
