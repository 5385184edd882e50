/*
 * Checks how the main window moves between its states, given by whether an entry is opened and
 * whether its text is changed, and what it asks before leaving one. A typical test stores entries,
 * logs in, edits, queues the answers, issues a command, and then compares the window with what a
 * separate store reads back. Answers must be queued first because the dialogs run inside the
 * command. The rules for leaving, saving, deleting and closing are tables of parameter rows run
 * through one test body each. Two tests build a dialog directly, without logging in.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include "entries/EntryFileOps.h"
#include "entries/EntryMessages.h"
#include "mainwindow/SaveDialogs.h"
#include "mainwindow/Topen1.h"
#include "platform/IniFile.h"
#include "richtext/BodyLimits.h"
#include "settings/UserSettings.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace lrvzq::test {
namespace {

// ---------------------------------------------------------------------------------------------
// The four states and their transitions

TEST_F(MainWindowFixture, NewEntryIsModifiedThenSavedThenModifiedAgain)
{
    // Walks opened/changed through all four pairs: false/false on the empty day, false/true after
    // typing, true/false after the save, true/true after typing again.
    login();
    pickDay(D1);
    EXPECT_FALSE(isOpened());
    EXPECT_FALSE(isChanged());
    EXPECT_FALSE(w->deleteAction()->isEnabled());

    type(QStringLiteral("Dear diary"));
    EXPECT_FALSE(isOpened());
    EXPECT_TRUE(isChanged());

    key(Qt::CTRL | Qt::Key_S); // day without entries: written silently as entry 0
    EXPECT_TRUE(isOpened());
    EXPECT_FALSE(isChanged());
    EXPECT_EQ(storedText(D1, 0), QStringLiteral("Dear diary"));
    EXPECT_EQ(w->statusText()->text(), QStringLiteral("Entry saved."));
    EXPECT_TRUE(w->document().openeddiary().caption.startsWith(QStringLiteral("Opened entry: ")));
    // Entry numbers start at 0 but captions count from 1, so entry 0 reads "1st entry".
    EXPECT_TRUE(w->document().openeddiary().caption.endsWith(QStringLiteral(", 1st entry")));
    EXPECT_TRUE(w->deleteAction()->isEnabled());
    EXPECT_EQ(w->calendar()->badgeText(D1), QStringLiteral("1"));

    type(QStringLiteral("!"));
    EXPECT_TRUE(isOpened());
    EXPECT_TRUE(isChanged());
    EXPECT_EQ(w->statusText()->text(), w->document().openeddiary().caption + QStringLiteral("*"));
    // Makes the status timer run out almost at once. Its timeout must leave the caption with the
    // asterisk, since the entry is still modified.
    w->statusTimer()->start(1);
    QTest::qWait(30);
    EXPECT_EQ(w->statusText()->text(), w->document().openeddiary().caption + QStringLiteral("*"));
}

// Runs the same command twice: cancelling the question must change nothing, and discarding must
// lead to the new page. Two entries are stored so that the one left has a neighbour; Next or Back
// would then be enabled if they still referred to it.
TEST_F(MainWindowFixture, NewCommandOnChangedEntryAsksFirst)
{
    storeEntry(D1, 0, QStringLiteral("kept"));
    storeEntry(D1, 1, QStringLiteral("second"));
    login();
    pickDay(D1);
    ASSERT_TRUE(isOpened());
    type(QStringLiteral(" edit"));

    answers.expect(QStringLiteral("TsaveAsk1"), choose(nullptr, "CloseButton"));
    key(Qt::CTRL | Qt::Key_N);
    EXPECT_TRUE(isOpened());
    EXPECT_TRUE(isChanged());

    answers.expect(QStringLiteral("TsaveAsk1"), choose("RadioButton1"));
    key(Qt::CTRL | Qt::Key_N);
    EXPECT_FALSE(isOpened());
    EXPECT_FALSE(isChanged());
    EXPECT_TRUE(editorText().isEmpty());
    EXPECT_FALSE(w->deleteAction()->isEnabled());
    // Next and Back belong to the new, unsaved page now, not to the entry left.
    EXPECT_FALSE(w->nextAction()->isEnabled());
    EXPECT_FALSE(w->backAction()->isEnabled());
    EXPECT_EQ(storedText(D1, 0), QStringLiteral("kept"));
}

TEST_F(MainWindowFixture, OpeningAMissingEntryGivesAnEmptyPageForThatDay)
{
    login();
    // The day has no entries at all, so number 4 cannot exist. The call still returns true,
    // because arriving on an empty page of the requested day counts as success.
    EXPECT_TRUE(w->openEntry(4, D2));
    EXPECT_FALSE(isOpened());
    EXPECT_EQ(w->document().openeddiary().openeddate, D2);
    EXPECT_EQ(w->statusText()->text(), msg(MSG_ENTRYNOTFOUND));
    // The user is told twice, with different texts: one in the status line, one in a message box.
    EXPECT_TRUE(PromptLog::messages().contains(msg(MSG_ENTRYNOTFOUND2)));
}

// A body past the reader's limits opens with what was read, and the user is told.
TEST_F(MainWindowFixture, OpeningACutBodyWarns)
{
    // Each semicolon ends one colour table entry, so this table is one entry over the limit.
    // "kept" stands before the table and "lost" after it. The raw bytes go straight to the store,
    // because a QTextDocument would not produce such a body.
    const QByteArray body = "{\\rtf1 kept\\par{\\colortbl"
                            + QByteArray(";").repeated(RichText::MaxColorTableEntries + 1)
                            + "}lost}";
    OpenedDiary state;
    QString error;
    ASSERT_TRUE(
        EntryStore(user).saveEntry(0, D1, body, EntryInfo::DefaultBackground, -1, state, &error));
    login();
    EXPECT_TRUE(w->openEntry(0, D1));
    EXPECT_TRUE(isOpened());
    // Comparing whole lists also fails the test if a second prompt appears.
    EXPECT_EQ(PromptLog::icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_EQ(PromptLog::messages(), QStringList{entrymsg::bodyCut()});
}

TEST_F(MainWindowFixture, CancelledPasswordPromptKeepsEntryAndPutsCalendarBack)
{
    // Copying user keeps the directory, so both owners' entries lie in one diary and differ in
    // name and password.
    LoggedInUser other = user;
    other.username = QStringLiteral("bert");
    other.userpw = QStringLiteral("other");
    storeEntry(D1, 0, QStringLiteral("mine"));
    storeEntry(D2, 0, QStringLiteral("not mine"), QString(), &other);
    login();
    pickDay(D1);
    ASSERT_EQ(editorText(), QStringLiteral("mine"));

    // The calendar has already moved to D2 when the prompt is refused, so the selection has to be
    // put back as well as the text and date kept. Otherwise the calendar would show a day whose
    // entry is not on screen.
    passwordAnswer = false;
    pickDay(D2);
    EXPECT_EQ(editorText(), QStringLiteral("mine"));
    EXPECT_EQ(w->document().openeddiary().openeddate, D1);
    EXPECT_EQ(w->calendar()->selectedDate(), D1);
    EXPECT_EQ(w->statusText()->text(), msg(MSG_OPENFAIL5));

    // The same step with the right answer shows that the refusal left nothing behind that blocks a
    // later opening.
    passwordAnswer = true;
    pickDay(D2);
    EXPECT_EQ(editorText(), QStringLiteral("not mine"));
    EXPECT_EQ(w->document().openeddiary().openeddate, D2);
}

TEST_F(MainWindowFixture, SaveWhoseInformationFileFailsIsAFailedSave)
{
    login();
    pickDay(D1);
    type(QStringLiteral("text"));
    // Returning false makes a step fail. This hook fails just the writing of the temporary
    // information file, so the other file steps of the save go ahead.
    entryfs::setFileStepHook([](entryfs::FileStep step, const QString &path) {
        return !(step == entryfs::FileStep::WriteFile
                 && path.endsWith(QStringLiteral(".info.tmp")));
    });
    key(Qt::CTRL | Qt::Key_S);
    // The hook is global and must be removed before anything else is stored, or later saves would
    // fail too.
    entryfs::setFileStepHook({});
    EXPECT_FALSE(isOpened());
    // The text still counts as changed, so the user can try again and is asked before losing it.
    EXPECT_TRUE(isChanged());
    EXPECT_EQ(w->statusText()->text(), msg(MSG_SAVEFAILED));
    // Nothing half-written may be left behind that counts as an entry of the day.
    EXPECT_EQ(count(D1), 0);
}

// ---------------------------------------------------------------------------------------------
// Leaving a changed entry, row by row

enum class Command { Next, Back, Calendar, DayList, OpenDialog };
// Discard and Save are the two options of the leave question; Cancel closes the question without
// choosing.
enum class Outcome { Discard, Save, Cancel };

struct LeaveCase
{
    Command command;
    Outcome outcome;
};

// Adds nothing but the row parameter to the fixture, as do the other table classes below.
class LeaveTable : public MainWindowFixture, public ::testing::WithParamInterface<LeaveCase>
{
};

// The middle of three entries is opened, so Next and Back both have somewhere to go and lead to
// different texts, 2 "three" and 0 "one". The calendar and the open dialog go to another day
// instead.
TEST_P(LeaveTable, AskOnLeaveOutcome)
{
    const LeaveCase c = GetParam();
    storeEntry(D1, 0, QStringLiteral("one"), QStringLiteral("First"));
    storeEntry(D1, 1, QStringLiteral("two"), QStringLiteral("Second"));
    storeEntry(D1, 2, QStringLiteral("three"), QStringLiteral("Third"));
    storeEntry(D2, 0, QStringLiteral("other day"));
    login();
    ASSERT_TRUE(w->openEntry(1, D1));
    type(QStringLiteral(" X"));
    ASSERT_TRUE(isChanged());

    const char *option = c.outcome == Outcome::Discard ? "RadioButton1" : "RadioButton2";
    answers.expect(QStringLiteral("TsaveAsk1"),
                   c.outcome == Outcome::Cancel ? choose(nullptr, "CloseButton") : choose(option));
    // Where Discard and Save should end up. Cancel ignores these values and checks that the
    // starting point is unchanged.
    QDate expectedDay = D1;
    int expectedEntry = 1;
    QString expectedText;
    switch (c.command) {
    case Command::Next:
        trigger(w->nextAction());
        expectedEntry = 2;
        expectedText = QStringLiteral("three");
        break;
    case Command::Back:
        trigger(w->backAction());
        expectedEntry = 0;
        expectedText = QStringLiteral("one");
        break;
    case Command::Calendar:
        pickDay(D2);
        expectedDay = D2;
        expectedEntry = 0;
        expectedText = QStringLiteral("other day");
        break;
    case Command::DayList:
        pickDayListRow(2);
        expectedEntry = 2;
        expectedText = QStringLiteral("three");
        break;
    case Command::OpenDialog:
        // The open dialog comes after the leave question, so a cancelled question must keep it
        // from appearing and no answer is queued for it.
        if (c.outcome != Outcome::Cancel)
            answers.expect(QStringLiteral("Topen1"), [](QWidget *d) {
                auto *dialog = static_cast<Topen1 *>(d);
                dialog->list()->setCurrentRow(dialog->list()->count() - 1); // latest day: D2
                click(d, "OpenEntry");
            });
        key(Qt::CTRL | Qt::Key_O);
        expectedDay = D2;
        expectedEntry = 0;
        expectedText = QStringLiteral("other day");
        break;
    }
    // Proves that the question really was asked; a command that left without asking would
    // otherwise look like a correct Discard.
    EXPECT_TRUE(answers.allAnswered());

    if (c.outcome == Outcome::Cancel) {
        EXPECT_EQ(w->document().openeddiary().entry, 1);
        EXPECT_EQ(w->document().openeddiary().openeddate, D1);
        EXPECT_TRUE(isChanged());
        // The typed text survives on screen while the stored entry still reads "two".
        EXPECT_EQ(editorText(), QStringLiteral("two X"));
        EXPECT_EQ(w->calendar()->selectedDate(), D1);
        EXPECT_EQ(storedText(D1, 1), QStringLiteral("two"));
        return;
    }
    EXPECT_EQ(w->document().openeddiary().openeddate, expectedDay);
    EXPECT_EQ(w->document().openeddiary().entry, expectedEntry);
    EXPECT_TRUE(isOpened());
    EXPECT_FALSE(isChanged());
    EXPECT_EQ(editorText(), expectedText);
    // A save has to go to the entry being left, number 1, and not to the one being opened.
    EXPECT_EQ(storedText(D1, 1),
              c.outcome == Outcome::Save ? QStringLiteral("two X") : QStringLiteral("two"));
    // Saving while leaving an opened entry overwrites it without asking the save decision, so the
    // day still has three entries.
    EXPECT_EQ(count(D1), 3);
}

// Five commands times three outcomes, 15 rows in all. A new command or outcome needs its full set
// of rows here.
INSTANTIATE_TEST_SUITE_P(Rows, LeaveTable,
                         ::testing::Values(LeaveCase{Command::Next, Outcome::Discard},
                                           LeaveCase{Command::Next, Outcome::Save},
                                           LeaveCase{Command::Next, Outcome::Cancel},
                                           LeaveCase{Command::Back, Outcome::Discard},
                                           LeaveCase{Command::Back, Outcome::Save},
                                           LeaveCase{Command::Back, Outcome::Cancel},
                                           LeaveCase{Command::Calendar, Outcome::Discard},
                                           LeaveCase{Command::Calendar, Outcome::Save},
                                           LeaveCase{Command::Calendar, Outcome::Cancel},
                                           LeaveCase{Command::DayList, Outcome::Discard},
                                           LeaveCase{Command::DayList, Outcome::Save},
                                           LeaveCase{Command::DayList, Outcome::Cancel},
                                           LeaveCase{Command::OpenDialog, Outcome::Discard},
                                           LeaveCase{Command::OpenDialog, Outcome::Save},
                                           LeaveCase{Command::OpenDialog, Outcome::Cancel}));

// A new page on a day that already has an entry leads to two questions in a row: Save in the leave
// question opens the save decision. Cancelling that second one must stop the leaving as well, or
// the words would be lost after the user asked to keep them.
TEST_F(MainWindowFixture, LeavingStopsWhenTheSaveIsCancelledInTheSaveDecision)
{
    storeEntry(D1, 0, QStringLiteral("existing"));
    login();
    pickDay(D1);
    // The entry is unchanged at this point, so a new page opens without a question.
    key(Qt::CTRL | Qt::Key_N);
    type(QStringLiteral("unsaved words"));
    ASSERT_FALSE(isOpened());

    answers.expect(QStringLiteral("TsaveAsk1"), choose("RadioButton2"));
    answers.expect(QStringLiteral("Tsavedialog1"), choose(nullptr, "CloseButton"));
    pickDay(D2);
    EXPECT_EQ(w->calendar()->selectedDate(), D1);
    EXPECT_EQ(w->document().openeddiary().openeddate, D1);
    EXPECT_TRUE(isChanged());
    EXPECT_EQ(editorText(), QStringLiteral("unsaved words"));
    EXPECT_EQ(count(D1), 1);
}

// ---------------------------------------------------------------------------------------------
// Save-decision options

class SaveDecision : public MainWindowFixture, public ::testing::WithParamInterface<int>
{
};

// The parameter is used both as the index of the radio button to press and as the Tsavedialog1
// value expected in the settings, so the order of the names below must match that enumeration.
TEST_P(SaveDecision, OptionOfTheDialog)
{
    const int option = GetParam();
    storeEntry(D1, 0, QStringLiteral("old"));
    login();
    pickDay(D1);
    type(QStringLiteral(" new"));
    const char *names[] = {"RadioButton1", "RadioButton2", "RadioButton3"};
    answers.expect(QStringLiteral("Tsavedialog1"), choose(names[option]));
    key(Qt::CTRL | Qt::Key_S);

    // The choice is remembered in the settings file and in the running preferences, even when it
    // was to discard.
    EXPECT_EQ(UserSettings(user.userdir).readInt(UserKeys::defaultSaveDialog), option);
    EXPECT_EQ(w->document().preferences().saveDialogOption, option);
    switch (option) {
    case Tsavedialog1::Add:
        EXPECT_EQ(count(D1), 2);
        EXPECT_EQ(storedText(D1, 0), QStringLiteral("old"));
        // The edited text becomes entry 1, and entry 0 keeps what it had before the edit.
        EXPECT_EQ(storedText(D1, 1), QStringLiteral("old new"));
        // The window moves on to the added entry. It is the last of the day, so there is a way
        // back but none forward.
        EXPECT_EQ(w->document().openeddiary().entry, 1);
        EXPECT_TRUE(w->backAction()->isEnabled());
        EXPECT_FALSE(w->nextAction()->isEnabled());
        EXPECT_EQ(w->dayList()->count(), 2);
        EXPECT_FALSE(isChanged());
        break;
    case Tsavedialog1::Overwrite:
        EXPECT_EQ(count(D1), 1);
        EXPECT_EQ(storedText(D1, 0), QStringLiteral("old new"));
        EXPECT_FALSE(isChanged());
        break;
    case Tsavedialog1::DiscardChanges:
        EXPECT_EQ(count(D1), 1);
        EXPECT_EQ(storedText(D1, 0), QStringLiteral("old"));
        // Here the choice means that nothing is written. The edit stays on screen as unsaved, and
        // the command reports a failed save.
        EXPECT_TRUE(isChanged());
        EXPECT_EQ(w->statusText()->text(), msg(MSG_SAVEFAILED));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, SaveDecision, ::testing::Values(0, 1, 2));

TEST_F(MainWindowFixture, SaveAdditionalAppendsWithoutDialog)
{
    // Entries 0 to 2 exist, so the appended one gets number 3 and is listed as the 4th.
    for (int i = 0; i < 3; ++i)
        storeEntry(D1, i, QStringLiteral("e%1").arg(i));
    login();
    pickDay(D1);
    type(QStringLiteral("+"));
    trigger(w->saveNextAction());
    EXPECT_EQ(count(D1), 4);
    EXPECT_EQ(w->document().openeddiary().entry, 3);
    ASSERT_EQ(w->dayList()->count(), 4);
    EXPECT_TRUE(w->dayList()->item(3)->text().startsWith(QStringLiteral("4th entry")));
}

// ---------------------------------------------------------------------------------------------
// Deleting

struct DeleteCase
{
    // Number of entries on the day before deleting; entry i has the text "e" followed by i, which
    // shows which entry has moved where.
    int entries;
    // Zero-based number of the entry that is opened and then deleted.
    int deleted;
    int openedAfter; // -1: new empty page
    const char *textAfter;
};

class DeleteTable : public MainWindowFixture, public ::testing::WithParamInterface<DeleteCase>
{
};

// Entries behind the deleted one move down by one number, so the number alone does not tell which
// entry is open; the text has to be compared too.
TEST_P(DeleteTable, DeletesAndOpensTheRightEntry)
{
    const DeleteCase c = GetParam();
    for (int i = 0; i < c.entries; ++i)
        storeEntry(D1, i, QStringLiteral("e%1").arg(i));
    login();
    ASSERT_TRUE(w->openEntry(c.deleted, D1));

    // Refusing comes first and must leave all entries in place, and the same entry still open for
    // the second attempt.
    ui::Prompt::queueAnswer(QMessageBox::No);
    key(Qt::CTRL | Qt::Key_D);
    EXPECT_EQ(count(D1), c.entries);

    ui::Prompt::queueAnswer(QMessageBox::Yes);
    key(Qt::CTRL | Qt::Key_D);
    EXPECT_EQ(count(D1), c.entries - 1);
    // Deleting the last remaining entry also removes the day's folder and leaves an empty badge
    // rather than "0". The page stays on the same day.
    if (c.openedAfter < 0) {
        EXPECT_FALSE(isOpened());
        EXPECT_FALSE(QFileInfo::exists(user.userdir + dayFolderName(D1)));
        EXPECT_EQ(w->calendar()->badgeText(D1), QString());
        EXPECT_FALSE(w->deleteAction()->isEnabled());
        EXPECT_EQ(w->document().openeddiary().openeddate, D1);
    } else {
        EXPECT_TRUE(isOpened());
        EXPECT_EQ(w->document().openeddiary().entry, c.openedAfter);
        EXPECT_EQ(w->calendar()->badgeText(D1), QString::number(c.entries - 1));
    }
    EXPECT_EQ(editorText(), QLatin1String(c.textAfter));
}

// Deleting 0 of three opens e1, which has become entry 0; deleting 1 opens e2 as entry 1. Deleting
// 2 leaves no successor, so the one before it, e1, opens. Deleting a sole entry gives the empty
// page.
INSTANTIATE_TEST_SUITE_P(Positions, DeleteTable,
                         ::testing::Values(DeleteCase{3, 0, 0, "e1"}, DeleteCase{3, 1, 1, "e2"},
                                           DeleteCase{3, 2, 1, "e1"}, DeleteCase{1, 0, -1, ""}));

// The entry that moves into the deleted one's place stays locked: the deleted text must not remain
// on screen as if it were that entry, where a save would overwrite it.
TEST_F(MainWindowFixture, DeleteWhoseNextEntryStaysLockedLeavesNoStaleEntry)
{
    LoggedInUser other = user;
    other.username = QStringLiteral("bert");
    other.userpw = QStringLiteral("other");
    storeEntry(D1, 0, QStringLiteral("e0"));
    storeEntry(D1, 1, QStringLiteral("e1"));
    storeEntry(D1, 2, QStringLiteral("locked"), QString(), &other);
    login();
    // Deleting entry 1 moves the locked entry 2 into its number, so the window will try to open
    // that one next.
    ASSERT_TRUE(w->openEntry(1, D1));

    passwordAnswer = false;
    ui::Prompt::queueAnswer(QMessageBox::Yes);
    key(Qt::CTRL | Qt::Key_D);
    // The deletion itself has succeeded; the refused password concerns just the opening that
    // follows.
    ASSERT_EQ(count(D1), 2);
    EXPECT_NE(editorText(), QStringLiteral("e1"));
    // With nothing opened, the window no longer claims to show an entry, though it stays on the
    // same day.
    EXPECT_FALSE(isOpened());
    EXPECT_FALSE(isChanged());
    EXPECT_EQ(w->document().openeddiary().openeddate, D1);
}

// ---------------------------------------------------------------------------------------------
// Calendar badges, day list, open dialog

TEST_F(MainWindowFixture, CalendarBadgesCountEntriesOfTheDay)
{
    for (int i = 0; i < 3; ++i)
        storeEntry(D1, i, QStringLiteral("x"));
    storeEntry(D2, 0, QStringLiteral("y"));
    login();
    EXPECT_EQ(w->calendar()->badgeText(D1), QStringLiteral("3"));
    EXPECT_EQ(w->calendar()->badgeText(D2), QStringLiteral("1"));
    // A day without entries has no badge text at all, not a zero.
    EXPECT_EQ(w->calendar()->badgeText(D2.addDays(1)), QString());
    // The preference is changed directly and the badge disappears at the next query, without
    // logging in again or reloading.
    w->document().preferences().showEntryCount = false;
    EXPECT_EQ(w->calendar()->badgeText(D1), QString());
}

TEST_F(MainWindowFixture, DayListShowsOrdinalsAndTitles)
{
    // Twelve entries reach the ordinals that break the usual pattern, "11th" rather than "11st",
    // and two-digit numbers, which would sort wrongly as text.
    for (int i = 0; i < 12; ++i)
        storeEntry(D1, i, QStringLiteral("x"), QStringLiteral("Title %1").arg(i));
    login();
    ASSERT_TRUE(w->openEntry(10, D1));
    ASSERT_EQ(w->dayList()->count(), 12);
    // Row and entry number agree: row 10 is entry 10, shown as the 11th with its title on a second
    // line.
    EXPECT_EQ(w->dayList()->item(10)->text(), QStringLiteral("11th entry\nTitle 10"));
    EXPECT_TRUE(w->dayList()->item(1)->text().startsWith(QStringLiteral("2nd entry")));
    EXPECT_EQ(w->dayList()->currentRow(), 10);
}

// Two of the results have the same caption, so the dialog must return the position in the list it
// was given and cannot look the choice up by its text.
TEST(OpenDialog, EqualCaptionsOpenTheRowThatWasChosen)
{
    TempWorkdir tmp;
    // There is no fixture here, so the prompt mode is set by hand.
    ui::Prompt::setAutomatic(true);
    diaryResults diaries{{QStringLiteral("12 May 2013, 1st entry"), QDate(2013, 5, 12), 0},
                         {QStringLiteral("12 May 2013, 1st entry"), QDate(2013, 5, 12), 4},
                         {QStringLiteral("1 May 2013, 1st entry"), QDate(2013, 5, 1), 0}};
    Topen1 dialog(nullptr, diaries);
    ASSERT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("1 May 2013, 1st entry")); // by day
    // No row is selected at first, so there is nothing to open yet.
    EXPECT_FALSE(dialog.openButton()->isEnabled());
    dialog.list()->setCurrentRow(2);
    EXPECT_TRUE(dialog.openButton()->isEnabled());
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    // Sorted by day, the rows hold the given positions 2, 0 and 1, so row 2 stands for position 1,
    // the second of the two equal captions.
    EXPECT_EQ(dialog.chosenIndex(), 1);

    Topen1 filtered(nullptr, diaries);
    // The filter ignores case and matches all three captions. Filtered results keep the order of
    // the given list, so 12 May comes first here, although the unfiltered list begins with 1 May.
    QTest::keyClicks(filtered.filterEdit(), QStringLiteral("MAY 2013"));
    ASSERT_EQ(filtered.list()->count(), 3);
    EXPECT_EQ(filtered.list()->item(0)->text(),
              QStringLiteral("12 May 2013, 1st entry")); // found order
    EXPECT_FALSE(filtered.openButton()->isEnabled());
}

TEST_F(MainWindowFixture, OpenWithoutEntriesTellsTheUser)
{
    // With nothing stored the command ends in a message, so no answer for an open dialog is
    // queued.
    login();
    key(Qt::CTRL | Qt::Key_O);
    EXPECT_TRUE(PromptLog::messages().contains(msg(MSG_NOENTRYFOUND3)));
}

TEST_F(MainWindowFixture, AskOnLeavePresetOutsideItsRangeSelectsNothing)
{
    // The dialog takes its preset from the user's directory, so the value has to be in the file
    // before the dialog is built.
    IniFile ini(user.userdir + QStringLiteral("user.ini"));
    ASSERT_TRUE(
        ini.writeInteger(QStringLiteral("General"), QStringLiteral("defaultSaveDialog2"), 7));
    TsaveAsk1 dialog(nullptr, user.userdir);
    // No option belongs to 7. Neither one is chosen in its place, and Next stays disabled until
    // the user picks one, so a bad setting cannot decide between saving and discarding.
    EXPECT_FALSE(dialog.discardOption()->isChecked());
    EXPECT_FALSE(dialog.saveOption()->isChecked());
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    dialog.saveOption()->click();
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Closing

struct CloseCase
{
    // Off, closing asks a Yes/No question; on, it asks the save decision if a stored entry is
    // open.
    bool autosave;
    // True edits the stored entry of D1; false types on the empty page of D2.
    bool opened;
    // "Yes" and "No" answer the box, a radio button name or "cancel" answers the save decision,
    // and an empty string means that no question is expected.
    const char *answer; // box answer or save-decision choice
    bool closes;
    // Text of D1's entry afterwards; it is "old" unless the edit was written over it.
    const char *storedAfter;
};

class CloseRules : public MainWindowFixture, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseRules, ClosingWithUnsavedChanges)
{
    const CloseCase c = GetParam();
    storeEntry(D1, 0, QStringLiteral("old"));
    login();
    w->document().preferences().autoSaveDiary = c.autosave;
    if (c.opened)
        ASSERT_TRUE(w->openEntry(0, D1));
    else
        pickDay(D2);
    type(QStringLiteral(" more"));

    // Decides which queue gets the answer: message boxes take theirs from Prompt, dialogs from the
    // driver.
    const QString answer = QLatin1String(c.answer);
    if (answer == QLatin1String("Yes"))
        ui::Prompt::queueAnswer(QMessageBox::Yes);
    else if (answer == QLatin1String("No"))
        ui::Prompt::queueAnswer(QMessageBox::No);
    else if (!answer.isEmpty())
        answers.expect(QStringLiteral("Tsavedialog1"), answer == QLatin1String("cancel")
                                                           ? choose(nullptr, "CloseButton")
                                                           : choose(c.answer));
    // close() returns false when the window refuses, which is how a cancelled question shows.
    const bool closed = w->close();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(storedText(D1, 0), QLatin1String(c.storedAfter));
    IniFile ini(user.userdir + QStringLiteral("user.ini"));
    // The last opened entry is recorded even when closing is refused, and not at all when the page
    // was never a stored entry.
    EXPECT_EQ(ini.sectionExists(QStringLiteral("lastDiary")), c.opened);
}

// Yes closes and drops the edit, and No stays. With autosave on, RadioButton2 overwrites, giving
// "old more", RadioButton3 closes without writing, and cancelling keeps the window open. The last
// row types on an empty day and closes without a question.
INSTANTIATE_TEST_SUITE_P(Rules, CloseRules,
                         ::testing::Values(CloseCase{false, true, "Yes", true, "old"},
                                           CloseCase{false, true, "No", false, "old"},
                                           CloseCase{true, true, "RadioButton2", true, "old more"},
                                           CloseCase{true, true, "RadioButton3", true, "old"},
                                           CloseCase{true, true, "cancel", false, "old"},
                                           CloseCase{true, false, "", true, "old"}));

TEST_F(MainWindowFixture, ClosingUnchangedEntryNeedsNoQuestion)
{
    storeEntry(D1, 0, QStringLiteral("old"));
    login();
    ASSERT_TRUE(w->openEntry(0, D1));
    EXPECT_TRUE(w->close());
    // An unchanged entry must close without a single message box.
    EXPECT_TRUE(PromptLog::messages().isEmpty());
    UserSettings settings(user.userdir);
    // The date is stored as three separate numbers, so D1 comes back as 12, 5 and 2013.
    EXPECT_EQ(settings.readInt(UserKeys::lastDiaryDay), 12);
    EXPECT_EQ(settings.readInt(UserKeys::lastDiaryMonth), 5);
    EXPECT_EQ(settings.readInt(UserKeys::lastDiaryYear), 2013);
}

} // namespace
} // namespace lrvzq::test
