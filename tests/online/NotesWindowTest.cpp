/*
 * Drives the notes window with real clicks and keys against a local service process and compares
 * three places: the window's widgets, the notes stored on the service and the diary document
 * behind the host. Each test gets a fresh account, fills it through seed, opens the window for a
 * day and waits with idle until its requests have ended. Questions and file dialogs are answered
 * from a queue that must be filled before the click that needs it, and the messages shown are read
 * from PromptLog afterwards. The host stands in for the diary window and has switches for a user
 * who refuses to leave or save an entry.
 */
#include "online/ui/NotesWindow.h"
#include "online/NotaVia.h"
#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/WebClient.h"
#include "online/ui/Tnotavia_frame1.h"

#include "attachments/Attachments.h"
#include "attachments/ui/AttachmentPane.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"

#include "tests/entries/EntryTestSupport.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/online/ServiceProcess.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace lrvzq;
using lrvzq::test::PromptLog;
using lrvzq::test::ServiceProcess;
using ui::Prompt;

namespace {

// D1 and D2 lie in the same month, so one request for counts covers both. No test stores a note on
// Empty.
const QDate D1{2026, 3, 9};
const QDate D2{2026, 3, 20};
const QDate Empty{2026, 3, 15};

// The diary window as the notes window uses it: an editor, the new-entry and save commands, and
// the save question of attaching (answered by storeAnswer).
class NotesHost : public test::TestHost
{
public:
    // A child of the host's window, which deletes it; the actions below are owned the same way.
    QTextEdit *edit = new QTextEdit(&window);
    bool keepShownEntry = false; // the user cancels leaving the entry shown
    bool storeAnswer = true;
    // Counts the calls of storeCurrentEntryAsking, also those answered with no.
    int storeAsked = 0;

    NotesHost()
    {
        auto *neu = new QAction(&window);
        neu->setObjectName("AdvNeu1");
        QObject::connect(neu, &QAction::triggered, [this] {
            // Returns without touching the document or the text. The caller gets no result from
            // the action and has to notice by itself that the old entry is still there.
            if (keepShownEntry)
                return;
            // The new entry stays on the day that is open; only the text and the entry's state
            // start over.
            doc.startNewEntry(doc.openeddiary().openeddate);
            edit->clear();
        });
        auto *save = new QAction(&window);
        save->setObjectName("AdvSaveEntry1");
        QObject::connect(save, &QAction::triggered, [this] {
            QString error;
            EXPECT_TRUE(
                doc.save(doc.saveTarget(doc.openeddiary().openeddate), *edit->document(), &error))
                << error.toStdString();
        });
    }
    QTextEdit *editor() const override { return edit; }
    bool storeCurrentEntryAsking() override
    {
        ++storeAsked;
        // Saves only an entry that is not stored yet. For one already opened the answer is still
        // yes but nothing is written, so attaching twice goes to the same entry.
        if (storeAnswer && !doc.openeddiary().opened) {
            EXPECT_TRUE(doc.save(doc.saveTarget(doc.openeddiary().openeddate), *edit->document()));
        }
        return storeAnswer;
    }
};

// Fixture for all window tests, with one service process for the suite and a new account, work
// folder and document for each test.
class NotesWindow : public testing::Test
{
protected:
    static inline ServiceProcess *service = nullptr;
    // Static, so the number goes on across tests and across the derived options suite, and no mail
    // address is used twice.
    static inline int accounts = 0;
    // Declared before host, so the host and its document are destroyed first, while the work
    // folder they use still exists.
    test::LangFixture fx;
    NotesHost host;
    int kid = -1;

    static void SetUpTestSuite() { service = test::SuiteService::start(); }
    static void TearDownTestSuite()
    {
        test::SuiteService::stop();
        service = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a service that did not
        // start is reported here and not as a row of odd window errors.
        ASSERT_TRUE(service->isRunning()) << service->problem().toStdString();
        fx.copyShipped();
        // Endpoint and certificate file must be set before the login below, which is the first
        // request of the test.
        webClientSetup().settings.endpoint = service->baseUrl();
        webClientSetup().settings.caFile = service->caFile();
        // An account of its own per test: the notes of one test never show in another.
        const QString mail = QStringLiteral("notes%1@example.org").arg(++accounts);
        ASSERT_TRUE(service->addUser(mail, "pw")) << service->problem().toStdString();
        QString message;
        kid = loginOnlineAccount(mail, "pw", &message);
        ASSERT_GT(kid, 0) << message.toStdString();
        // openNotesWindow takes no account id, so the id is set globally before a window opens.
        // The helpers seed and onService pass the member kid themselves.
        setKundenID(kid);
        host.doc.dirs().workingdir = fx.work.path();
        host.doc.dirs().tempdir = fx.work.mkdir("scratch/");
        host.doc.logIn(test::makeUser(fx.work, "anna", "secret"));
        host.doc.startNewEntry(D1);
        // Needed for the numbers on the calendar; one test switches it off again before it opens
        // the window.
        host.doc.preferences().showEntryCount = true;
        host.doc.preferences().animations = false;
        // An answer left over from a test that stopped early would otherwise be given to the first
        // question of this one. TearDown clears the queue for the same reason.
        Prompt::clearQueue();
    }
    void TearDown() override { Prompt::clearQueue(); }

    // Stores a note on the service past the window, with the same request the window's save is
    // built on, and returns its id or -1. For a picture note, content would have to be the path of
    // a local file.
    int seed(const QDate &day, const QString &content, int type = NoteInfo::TextNote)
    {
        const WebReply reply
            = runWebRequest(createNoteRequest(NoteInfo{-1, day, {}, content, type, false}, kid));
        EXPECT_TRUE(reply.ok) << reply.error.toStdString();
        return parseCreatedNoteId(reply.body);
    }
    // Reads the day straight from the service, so a test can tell what was really stored from what
    // the window merely shows. A failed read is reported and gives an empty list.
    QList<NoteInfo> onService(const QDate &day)
    {
        QList<NoteInfo> notes;
        EXPECT_TRUE(parseNotesOfDay(runWebRequest(notesOfDayRequest(day, kid)).body, day, &notes));
        return notes;
    }
    // Lets the event loop run in steps of 10 ms until no request is left, for at most 30 seconds.
    // False means the time ran out, which callers treat as a failure.
    static bool idle(TNotaVia1 *w)
    {
        const QDeadlineTimer deadline(30000);
        while (w->runningRequests() > 0 && !deadline.hasExpired())
            QTest::qWait(10);
        QCoreApplication::processEvents(); // lays the list out
        return w->runningRequests() == 0;
    }
    TNotaVia1 *open(const QDate &day)
    {
        // The window takes its first day from the document, so the date has to be set before it
        // opens.
        host.doc.openeddiary().openeddate = day;
        openNotesWindow(host);
        TNotaVia1 *w = openedNotesWindow();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(idle(w));
        return w;
    }
    // The list draws its rows from item data: UserRole + 1 holds the note's shortened text,
    // UserRole the date line, which ends in * while the note is unsaved.
    static QString line(TNotaVia1 *w, int row)
    {
        return w->AdvSmoothListBox1->item(row)->data(Qt::UserRole + 1).toString();
    }
    static QString caption(TNotaVia1 *w, int row)
    {
        return w->AdvSmoothListBox1->item(row)->data(Qt::UserRole).toString();
    }
    static void clickRow(TNotaVia1 *w, int row)
    {
        QListWidget *list = w->AdvSmoothListBox1;
        // Mouse events of an item view go to its viewport, and visualItemRect is given in the
        // viewport's coordinates. The row must be laid out already, which idle takes care of.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).topLeft() + QPoint(20, 10));
    }
    // Clicks the row's options icon and returns the frame inside the popup. The result can be
    // null, so tests check it before they use its buttons.
    static Tnotavia_frame1 *openOptions(TNotaVia1 *w, int row)
    {
        QTest::mouseClick(w->AdvSmoothListBox1->viewport(), Qt::LeftButton, {},
                          w->optionsIconRect(row).center());
        auto *frame = w->ItemPopUp->findChild<Tnotavia_frame1 *>();
        EXPECT_TRUE(frame && w->ItemPopUp->isVisible());
        return frame;
    }
    // Picks the kind of note in the dialog: W7Image1 makes a text note, W7Image2 a picture note,
    // which then asks for a file.
    static void chooseNewNote(TNotaVia1 *w, const char *image)
    {
        test::ModalDriver driver;
        // Must be registered before the click below: the click opens a modal dialog and does not
        // return until that is closed.
        driver.expect("Tnotavia_addnote1", [image](QWidget *d) {
            QTest::mouseClick(d->findChild<QToolButton *>(image), Qt::LeftButton);
        });
        QTest::mouseClick(w->W7ActiveLabel2, Qt::LeftButton);
    }
    QString picture(const QString &name, const char *format = "JPG")
    {
        // The size of 60 by 40 is checked again after a picture has gone to the service and back.
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = fx.work.mkdir("photos/") + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

// --- loading ---

TEST_F(NotesWindow, ShowsTheDaysNotesAndTheMonthsCountsOnTheCalendar)
{
    seed(D1, "Exactly twenty-six chars!!");
    seed(D1, "Twenty-seven characters!!!!");
    seed(D2, "Other day");
    TNotaVia1 *w = open(D1);
    ASSERT_EQ(w->AdvSmoothListBox1->count(), 2);
    EXPECT_TRUE(w->AdvSmoothListBox1->isVisible());
    EXPECT_FALSE(w->W7Image2->isVisible());
    EXPECT_EQ(line(w, 0), "Exactly twenty-six chars!!");
    // The text has 27 characters, so the first 26 are kept and one exclamation mark gives way to
    // the mark for cut text.
    EXPECT_EQ(line(w, 1), "Twenty-seven characters!!!" + QStringLiteral("[...]"));
    EXPECT_EQ(caption(w, 0), interfaceLocale().toString(D1, QLocale::ShortFormat));
    // The first note is selected and shown with its two buttons.
    EXPECT_EQ(w->AdvSmoothListBox1->currentRow(), 0);
    EXPECT_EQ(w->CurvyMemo1->toPlainText(), "Exactly twenty-six chars!!");
    EXPECT_FALSE(w->CurvyMemo1->isReadOnly());
    EXPECT_TRUE(w->button_insertnote->isVisible());
    EXPECT_TRUE(w->button_newnote->isVisible());
    EXPECT_FALSE(w->button_insertpic->isVisible());
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(D1), "2");
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(D2), "1");
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(Empty), "");
    // 9 April shares its day number with D1. Counts looked up by day alone would show 2 here as
    // well.
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(D1.addMonths(1)), "");
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();
}

TEST_F(NotesWindow, ADayWithoutNotesShowsThePlaceholder)
{
    TNotaVia1 *w = open(Empty);
    EXPECT_EQ(w->AdvSmoothListBox1->count(), 0);
    EXPECT_FALSE(w->AdvSmoothListBox1->isVisible());
    EXPECT_TRUE(w->W7Image2->isVisible());
    // Without a note there is nothing the typed text could belong to.
    EXPECT_TRUE(w->CurvyMemo1->isReadOnly());
    EXPECT_TRUE(w->AdvSmoothCalendar2->statusText(Empty).isEmpty());
}

TEST_F(NotesWindow, ALoadDisablesTheWindowUntilItEnds)
{
    // The steps of open are written out here because open waits for the load to end, and the state
    // during the load is what is checked.
    host.doc.openeddiary().openeddate = D1;
    openNotesWindow(host);
    TNotaVia1 *w = openedNotesWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->runningRequests(), 0);
    EXPECT_FALSE(w->isEnabled());
    ASSERT_TRUE(idle(w));
    EXPECT_TRUE(w->isEnabled());
    // A second call brings the same window forward.
    openNotesWindow(host);
    EXPECT_EQ(openedNotesWindow(), w);
    // Bringing the window forward starts no second load.
    EXPECT_EQ(w->runningRequests(), 0);
}

TEST_F(NotesWindow, CountsAreAskedForOncePerMonthAndYear)
{
    TNotaVia1 *w = open(D1);
    // Attached after open, so the count request of the first load is not among those counted.
    QSignalSpy started(w, &TNotaVia1::requestStarted);
    const auto countRequests = [&started] {
        int n = 0;
        // The signal also reports the requests for a day's notes; its first argument is the task
        // number, and only task 7 adds one.
        for (const QList<QVariant> &args : started)
            n += args.at(0).toInt() == 7;
        return n;
    };
    w->AdvSmoothCalendar2->setSelectedDate(D2); // same month: the day only
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(countRequests(), 0);
    QTest::mouseClick(w->AdvSmoothCalendar2->findChild<QToolButton *>("qt_calendar_nextmonth"),
                      Qt::LeftButton);
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(countRequests(), 1);
    // The window remembers just the last month asked for. March to April makes one request and
    // April back to March a second one, although March was loaded at the start.
    QTest::mouseClick(w->AdvSmoothCalendar2->findChild<QToolButton *>("qt_calendar_prevmonth"),
                      Qt::LeftButton);
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(countRequests(), 2); // another month than the one asked for last
    w->AdvSmoothCalendar2->setSelectedDate(D1);
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(countRequests(), 2);
    // March of the year before is another month.
    w->AdvSmoothCalendar2->setCurrentPage(2025, 3);
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(countRequests(), 3);

    // A second window has counts of its own from the start.
    seed(D2, "late");
    w->close();
    TNotaVia1 *second = open(D1);
    EXPECT_EQ(second->AdvSmoothCalendar2->statusText(D2), "1");
}

TEST_F(NotesWindow, WithoutShowEntryCountNoCountsAreAsked)
{
    host.doc.preferences().showEntryCount = false;
    seed(D1, "x");
    TNotaVia1 *w = open(D1);
    EXPECT_TRUE(w->NotesOfDay.isEmpty());
    EXPECT_TRUE(w->AdvSmoothCalendar2->statusText(D1).isEmpty());
}

// --- the list's texts after the options were opened ---

struct OptionsCase
{
    int length;
    bool wholeAfterLoad;
    // Opening the options is enough to raise the limit from 26 to 28 characters; nothing has to be
    // saved or changed.
    bool wholeAfterOptions;
};

class NotesWindowOptions : public NotesWindow, public testing::WithParamInterface<OptionsCase>
{
};

TEST_P(NotesWindowOptions, TextsUpTo28CharactersShowWholeOnceTheOptionsWereOpened)
{
    const OptionsCase c = GetParam();
    const QString text = QString(c.length, u'n');
    seed(D1, text);
    TNotaVia1 *w = open(D1);
    ASSERT_EQ(w->AdvSmoothListBox1->count(), 1);
    // Compares two truth values, so the same line covers texts that must be whole and texts that
    // must be cut.
    EXPECT_EQ(line(w, 0) == text, c.wholeAfterLoad);
    ASSERT_NE(openOptions(w, 0), nullptr);
    // With 29 characters the text is still cut to 26 and not to 28, since only the limit for whole
    // texts moved.
    EXPECT_EQ(line(w, 0), c.wholeAfterOptions ? text : text.left(26) + "[...]");
}

INSTANTIATE_TEST_SUITE_P(Lengths, NotesWindowOptions,
                         testing::Values(OptionsCase{26, true, true}, OptionsCase{27, false, true},
                                         OptionsCase{28, false, true},
                                         OptionsCase{29, false, false}));

// --- new, edited, saved and deleted notes ---

TEST_F(NotesWindow, ANewTextNoteIsCreatedThenUpdatedOnTheService)
{
    TNotaVia1 *w = open(D1);
    chooseNewNote(w, "W7Image1");
    ASSERT_EQ(w->NoteInfos.size(), 1);
    // -1 marks a note the service does not know yet. Saving such a note creates it, and any later
    // save updates it.
    EXPECT_EQ(w->NoteInfos[0].ID, -1);
    EXPECT_TRUE(caption(w, 0).endsWith('*'));
    EXPECT_EQ(w->CurvyMemo1->toPlainText(), "New note");
    QTest::keyClicks(w->CurvyMemo1, "Buy milk"); // replaces the selected default
    Tnotavia_frame1 *frame = openOptions(w, 0);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->W7SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(frame->W7SpeedButton1->isEnabled()); // while its request runs
    ASSERT_TRUE(idle(w));
    EXPECT_FALSE(w->ItemPopUp->isVisible());
    EXPECT_TRUE(w->successPanel->isVisible());
    EXPECT_TRUE(w->Timer1->isActive());
    // Kept to show further down that the second save updates this note instead of creating
    // another.
    const int id = w->NoteInfos[0].ID;
    EXPECT_GT(id, 0);
    EXPECT_TRUE(w->NoteInfos[0].saved);
    EXPECT_FALSE(caption(w, 0).endsWith('*'));
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(D1), "1"); // the new note counts at once
    // Asks the service itself, since the window would show the note even if it had not been
    // stored.
    ASSERT_EQ(onService(D1).size(), 1);
    EXPECT_EQ(onService(D1)[0].content, "Buy milk");

    // Editing marks it unsaved; saving again updates the same note.
    w->CurvyMemo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->CurvyMemo1, " and eggs");
    EXPECT_FALSE(w->NoteInfos[0].saved);
    EXPECT_TRUE(caption(w, 0).endsWith('*'));
    frame = openOptions(w, 0);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->W7SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(w->NoteInfos[0].ID, id);
    EXPECT_TRUE(w->NoteInfos[0].saved);
    const QList<NoteInfo> stored = onService(D1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].ID, id);
    EXPECT_EQ(stored[0].content, "Buy milk and eggs");
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();
}

TEST_F(NotesWindow, UnsavedTextIsKeptOnAnotherNoteAndAskedAboutBeforeItIsLost)
{
    seed(D1, "first");
    seed(D1, "second");
    TNotaVia1 *w = open(D1);
    w->CurvyMemo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->CurvyMemo1, " edited");
    clickRow(w, 1);
    // Only a notice, not a choice: the row changes anyway, and the edited text is moved into
    // NoteInfos before the editor shows the second note.
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_NOTEUNSAVED)});
    EXPECT_EQ(w->NoteInfos[0].content, "first edited");
    EXPECT_EQ(w->CurvyMemo1->toPlainText(), "second");
    clickRow(w, 0);
    EXPECT_EQ(w->CurvyMemo1->toPlainText(), "first edited");

    // Another day: the user says No and stays on the day with the edit.
    PromptLog::clear();
    // No answer is queued, and an unanswered question counts as No.
    w->AdvSmoothCalendar2->setSelectedDate(D2);
    ASSERT_TRUE(idle(w));
    ASSERT_EQ(PromptLog::messages().size(), 1);
    // The calendar had already moved to D2 and must be set back, or it would show another day than
    // the list.
    EXPECT_EQ(w->AdvSmoothCalendar2->selectedDate(), D1);
    ASSERT_EQ(w->NoteInfos.size(), 2);
    EXPECT_FALSE(w->NoteInfos[0].saved);

    // Closing asks the same; No keeps the window open.
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(openedNotesWindow(), w);

    // Yes lets the edit go and loads the other day.
    Prompt::queueAnswer(QMessageBox::Yes);
    w->AdvSmoothCalendar2->setSelectedDate(Empty);
    ASSERT_TRUE(idle(w));
    EXPECT_TRUE(w->NoteInfos.isEmpty());
    EXPECT_TRUE(w->W7Image2->isVisible());
    // The edit was never sent, so the service still has the first text.
    EXPECT_EQ(onService(D1)[0].content, "first");
}

TEST_F(NotesWindow, ClosingWhileARequestRunsFreesTheWindowAfterIt)
{
    seed(D1, "x");
    host.doc.openeddiary().openeddate = D1;
    openNotesWindow(host);
    // A QPointer turns null when the window is deleted, which a plain pointer could not show.
    QPointer<TNotaVia1> w = openedNotesWindow();
    ASSERT_GT(w->runningRequests(), 0);
    w->close();
    // The closed window is given up at once, although the object lives on until its request has
    // ended.
    EXPECT_EQ(openedNotesWindow(), nullptr);
    EXPECT_FALSE(w.isNull()); // still waits for its worker
    const QDeadlineTimer deadline(30000);
    while (w && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_TRUE(w.isNull());
    // A result that arrives after closing must not bring up a message for a window the user no
    // longer sees.
    EXPECT_TRUE(PromptLog::messages().isEmpty());
}

TEST_F(NotesWindow, LoggingOffTheDiaryClosesTheWindowWithoutAQuestion)
{
    TNotaVia1 *w = open(D1);
    chooseNewNote(w, "W7Image1");
    // Makes sure there is something unsaved, since closing by hand would ask in this state. After
    // logging off, no question could keep the window open.
    ASSERT_FALSE(w->NoteInfos[0].saved);
    host.doc.logOff();
    EXPECT_EQ(openedNotesWindow(), nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();
}

TEST_F(NotesWindow, DeletingAsksAndThenSelectsTheNewLastNoteOrShowsThePlaceholder)
{
    seed(D1, "one");
    seed(D1, "two");
    seed(D1, "three");
    TNotaVia1 *w = open(D1);
    clickRow(w, 2);
    Tnotavia_frame1 *frame = openOptions(w, 2);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->W7SpeedButton3, Qt::LeftButton); // No: nothing goes
    ASSERT_TRUE(idle(w));
    EXPECT_EQ(onService(D1).size(), 3);
    EXPECT_EQ(w->NoteInfos.size(), 3);

    Prompt::queueAnswer(QMessageBox::Yes);
    // The refused question left the options open, so the same frame can be used again.
    QTest::mouseClick(frame->W7SpeedButton3, Qt::LeftButton);
    ASSERT_TRUE(idle(w));
    ASSERT_EQ(w->NoteInfos.size(), 2);
    EXPECT_EQ(w->AdvSmoothListBox1->count(), 2);
    // Row 2 is gone and the new last row, 1, takes over the selection and the editor.
    EXPECT_EQ(w->AdvSmoothListBox1->currentRow(), 1);
    EXPECT_EQ(w->CurvyMemo1->toPlainText(), "two");
    EXPECT_EQ(onService(D1).size(), 2);
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(D1), "2");
    EXPECT_TRUE(w->successPanel->isVisible());

    for (int left = 2; left > 0; --left) {
        Prompt::queueAnswer(QMessageBox::Yes);
        // Row and frame are fetched again in each round, because the selection moves after a
        // deletion: first row 1 goes, then row 0.
        frame = openOptions(w, w->AdvSmoothListBox1->currentRow());
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame->W7SpeedButton3, Qt::LeftButton);
        ASSERT_TRUE(idle(w));
    }
    EXPECT_TRUE(w->NoteInfos.isEmpty());
    EXPECT_FALSE(w->AdvSmoothListBox1->isVisible());
    EXPECT_TRUE(w->W7Image2->isVisible());
    EXPECT_TRUE(onService(D1).isEmpty());
    // A day whose last note was deleted shows nothing, not a 0.
    EXPECT_EQ(w->AdvSmoothCalendar2->statusText(D1), "");
}

TEST_F(NotesWindow, ANoteOnlyInTheWindowIsRemovedWithoutARequest)
{
    // The stored note takes row 0 and the new one row 1, so deleting the wrong one would be
    // noticed.
    seed(D1, "kept");
    TNotaVia1 *w = open(D1);
    chooseNewNote(w, "W7Image1");
    ASSERT_EQ(w->NoteInfos.size(), 2);
    QSignalSpy started(w, &TNotaVia1::requestStarted);
    Prompt::queueAnswer(QMessageBox::Yes);
    Tnotavia_frame1 *frame = openOptions(w, 1);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->W7SpeedButton3, Qt::LeftButton);
    // The note has no id on the service, so removing it from the list is all there is to do, and
    // no wait is needed. The question is asked all the same.
    EXPECT_EQ(started.count(), 0);
    ASSERT_EQ(w->NoteInfos.size(), 1);
    EXPECT_EQ(w->NoteInfos[0].content, "kept");
    EXPECT_EQ(w->AdvSmoothListBox1->currentRow(), 0);
}

// --- picture notes ---

TEST_F(NotesWindow, APictureNoteIsUploadedShownAndAttachedUnderAPlainName)
{
    // The host has no attachment pane of its own. The tests that attach a picture add one under
    // this object name, with the user's folder as its target.
    auto *pane = new AttachmentPane(&host.window);
    pane->setObjectName("attachmentPane");
    pane->setFolders(host.doc.user().userdir, QStringLiteral(LRVZQ_DATA_DIR "pics/"));
    const QString mine = picture("My Photo.jpg");
    // Read before anything happens, to show later that neither attaching nor uploading changed the
    // user's file.
    const QByteArray mineBytes = test::TempWorkdir::readFile(mine);

    TNotaVia1 *w = open(D1);
    Prompt::queueFile(mine);
    chooseNewNote(w, "W7Image2");
    ASSERT_EQ(w->NoteInfos.size(), 1);
    // Until it is saved, a picture note holds the full local path; the list shows the word Picture
    // instead of it.
    EXPECT_EQ(w->NoteInfos[0].content, mine);
    EXPECT_EQ(line(w, 0), "Picture");
    EXPECT_FALSE(w->ImageNote->pixmap().isNull());
    EXPECT_TRUE(w->button_insertpic->isVisible());
    EXPECT_TRUE(w->button_addpic->isVisible());

    // Attaching the new note's picture copies it; the user's own file stays where it is.
    QTest::mouseClick(w->button_addpic, Qt::LeftButton);
    // An attachment belongs to a stored entry, so the host is asked to save first. That creates
    // entry 0 of the day, whose folder is read below.
    EXPECT_EQ(host.storeAsked, 1);
    const QString folder = attachmentFolder(host.doc.user().userdir, D1, 0);
    // The space is dropped from the name, by the rule for plain picture names, while the bytes
    // stay the same.
    EXPECT_EQ(test::TempWorkdir::readFile(folder + "MyPhoto.jpg"), mineBytes);
    EXPECT_EQ(test::TempWorkdir::readFile(mine), mineBytes);
    EXPECT_TRUE(QDir(host.doc.dirs().tempdir).isEmpty()) << "only the copy's folder goes";

    // Save uploads it (the service names the stored picture itself).
    Tnotavia_frame1 *frame = openOptions(w, 0);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->W7SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(idle(w));
    EXPECT_GT(w->NoteInfos[0].ID, 0);
    EXPECT_TRUE(w->NoteInfos[0].saved);
    const QList<NoteInfo> stored = onService(D1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].isPicture());
    EXPECT_TRUE(stored[0].content.endsWith(".jpg"));
    // The name stored is not derived from the local file name, so nothing of that shows up on the
    // service.
    EXPECT_FALSE(stored[0].content.contains("Photo"));
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();

    // A new window downloads it, checks it and shows it; inserting puts it at the caret.
    w->close();
    TNotaVia1 *again = open(D1);
    ASSERT_EQ(again->NoteInfos.size(), 1);
    EXPECT_EQ(again->NoteInfos[0].content, stored[0].content);
    EXPECT_FALSE(again->ImageNote->pixmap().isNull());
    host.edit->setPlainText("before");
    QTest::mouseClick(again->button_insertpic, Qt::LeftButton);
    EXPECT_TRUE(host.edit->toHtml().contains("<img"));
    QTest::mouseClick(again->button_addpic, Qt::LeftButton);
    // The entry is stored by now, so this picture lands in the same folder, under the name given
    // by the service. Loading it and checking its size shows that a complete picture came back.
    const QImage attached(folder + stored[0].content);
    EXPECT_EQ(attached.size(), QSize(60, 40));
}

TEST_F(NotesWindow, PicturesThatDoNotDecodeOrThatTheServiceRefusesStayLocal)
{
    TNotaVia1 *w = open(D1);
    // Not a picture at all: no note.
    Prompt::queueFile(fx.work.writeFile("photos/fake.jpg", "GIF89a but not really"));
    chooseNewNote(w, "W7Image2");
    EXPECT_TRUE(w->NoteInfos.isEmpty());
    EXPECT_EQ(PromptLog::messages(), QStringList{translate("ntv_main", "msg_picturefailed",
                                                           "The picture could not be loaded.")});
    // Cancelling the file dialog leaves no empty picture note behind.
    Prompt::queueFile(QString());
    chooseNewNote(w, "W7Image2");
    EXPECT_TRUE(w->NoteInfos.isEmpty());

    // A format Qt shows but the service does not keep is refused before any request.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString ppm = fx.work.mkdir("photos/") + "red.ppm";
    ASSERT_TRUE(image.save(ppm, "PPM"));
    Prompt::queueFile(ppm);
    chooseNewNote(w, "W7Image2");
    // The window can show this format, so the note is made; the refusal comes only with saving.
    ASSERT_EQ(w->NoteInfos.size(), 1);
    QSignalSpy started(w, &TNotaVia1::requestStarted);
    PromptLog::clear();
    Tnotavia_frame1 *frame = openOptions(w, 0);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->W7SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(PromptLog::messages().size(), 1);
    // The refused note stays in the list as one the service does not know.
    EXPECT_EQ(w->NoteInfos[0].ID, -1);
}

// --- into the diary ---

TEST_F(NotesWindow, NotesGoIntoTheEntryAndBecomeEntries)
{
    seed(D1, "Line one\nLine two");
    TNotaVia1 *w = open(D1);
    host.edit->setPlainText("My day");
    QTest::mouseClick(w->button_insertnote, Qt::LeftButton);
    // The note starts on a line of its own after the existing text, and its own line break is
    // kept.
    EXPECT_EQ(host.edit->toPlainText(), "My day\nLine one\nLine two");

    // The user keeps the changed entry: the note does not go into it and nothing is saved.
    host.doc.markChanged();
    host.keepShownEntry = true;
    QTest::mouseClick(w->button_newnote, Qt::LeftButton);
    EXPECT_EQ(host.edit->toPlainText(), "My day\nLine one\nLine two");
    // Since the new-entry command was refused, the window must stop before saving; otherwise the
    // old text would be stored as an entry.
    EXPECT_EQ(host.doc.store().countEntriesOfDay(D1), 0);

    host.keepShownEntry = false;
    QTest::mouseClick(w->button_newnote, Qt::LeftButton);
    // The editor was emptied by the new-entry command before the note went in, so nothing of "My
    // day" is left.
    EXPECT_EQ(host.edit->toPlainText(), "Line one\nLine two");
    ASSERT_EQ(host.doc.store().countEntriesOfDay(D1), 1);
    EXPECT_TRUE(host.doc.openeddiary().opened);
    // Read back from the store, because the editor alone would not show that the note was saved.
    const EntryReadResult read = host.doc.store().readEntry(D1, 0);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.body.contains("Line two"));
}

TEST_F(NotesWindow, APictureIsNotAttachedWhenTheEntryIsNotSaved)
{
    auto *pane = new AttachmentPane(&host.window);
    pane->setObjectName("attachmentPane");
    pane->setFolders(host.doc.user().userdir, QStringLiteral(LRVZQ_DATA_DIR "pics/"));
    // The host then refuses without saving, so there is no entry the picture could belong to.
    host.storeAnswer = false;
    TNotaVia1 *w = open(D1);
    Prompt::queueFile(picture("p.png", "PNG"));
    chooseNewNote(w, "W7Image2");
    QTest::mouseClick(w->button_addpic, Qt::LeftButton);
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_ADDNOTADDED)});
    // Takes the entry number before the date, the other way round than attachmentFolder.
    EXPECT_TRUE(listAttachments(host.doc.user().userdir, 0, D1).isEmpty());
    // Giving up must not leave a temporary copy of the picture behind either.
    EXPECT_TRUE(QDir(host.doc.dirs().tempdir).isEmpty());
}

} // namespace
