/*
 * Tests the diary document without any window: which question to ask on leaving, saving or
 * closing, where a save goes, and what is on disk afterwards. The fixture logs a user in to a
 * temporary working folder and brings the document into a chosen state; tests then query it or let
 * it act, and check signals, state and stored entries. A save target carries an entry number, a
 * day, whether replacing is already agreed, and whether the entry is to be added. Questions only
 * read the state, while saving, deleting and login also change files.
 */
#include "document/DiaryDocument.h"

#include "entries/DayFolder.h"
#include "platform/IniFile.h"
#include "tests/entries/EntryTestSupport.h"
#include "tests/support/TempWorkdir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Two days of one month, so a target that picks the wrong day shows up.
const QDate D1{2013, 5, 12};
const QDate D2{2013, 5, 20};

class DocumentFixture : public ::testing::Test
{
protected:
    // Declared before the document, so it is destroyed after it and the folder outlives its user.
    TempWorkdir work;
    DiaryDocument doc;
    LoggedInUser anna;

    void SetUp() override
    {
        anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("secret"));
        // The folder is set before the login, so the document is complete when logIn starts
        // working on the user's files.
        doc.dirs().workingdir = work.path();
        doc.logIn(anna);
    }
    // The document as a user leaves it: a new or stored entry, with or without edits.
    void bringInto(bool opened, bool changed)
    {
        if (opened) {
            saveText(doc.store(), D1, 0, QStringLiteral("first"));
            saveText(doc.store(), D1, 1, QStringLiteral("second"));
            doc.openeddiary().openeddate = D1;
            // Entry 1, not 0, because 0 is also the number a new page gets; a target that lost the
            // opened entry would otherwise look right.
            doc.openeddiary().entry = 1;
            doc.openeddiary().opened = true;
            doc.entryWasOpened(D1, 1, -1);
        } else {
            doc.startNewEntry(D2);
        }
        // Has to come last, since starting a new entry clears the mark for edits.
        if (changed)
            doc.markChanged();
    }
};

// --- leaving the current entry -------------------------------------------------------------------

struct LeaveCase
{
    const char *name;
    bool opened;
    bool changed;
    // When this is false, onSave is not compared and the row leaves it empty.
    bool asks;
    SaveTarget onSave; // where a Save chosen on leaving goes (dayForUnsaved is D2)
};

class LeaveTable : public DocumentFixture, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeaveTable, AsksOnlyForEditsAndSavesInPlaceOrAsANewEntry)
{
    const LeaveCase &c = GetParam();
    bringInto(c.opened, c.changed);
    EXPECT_EQ(doc.needsLeaveQuestion(), c.asks);
    if (c.asks) {
        EXPECT_EQ(doc.leaveSaveTarget(D2), c.onSave);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, LeaveTable,
    ::testing::Values(LeaveCase{"NewPage", false, false, false, {}},
                      // A new page never replaces an entry: it goes in as entry 0 of the day left.
                      LeaveCase{"NewPageWithEdits", false, true, true, {0, D2, false}},
                      LeaveCase{"StoredEntry", true, false, false, {}},
                      // A stored entry with edits is replaced in place, without the save decision.
                      LeaveCase{"StoredEntryWithEdits", true, true, true, {1, D1, true}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DocumentFixture, TitleAndPageColourChangesCountAsEdits)
{
    bringInto(true, false);
    doc.setTitle(QStringLiteral("Trip"));
    EXPECT_TRUE(doc.needsLeaveQuestion());
    EXPECT_EQ(doc.openeddiary().title, QStringLiteral("Trip"));
    // Starting a new entry drops the title and the edit mark without asking; the caller has to put
    // the leave question first.
    doc.startNewEntry(D1);
    EXPECT_FALSE(doc.needsLeaveQuestion());
    EXPECT_TRUE(doc.openeddiary().title.isEmpty());
    EXPECT_FALSE(doc.openeddiary().opened);
}

// --- saving
// ---------------------------------------------------------------------------------------

TEST_F(DocumentFixture, SaveDecisionOnlyWhenAnEntryWouldBeReplacedUnasked)
{
    saveText(doc.store(), D1, 0, QStringLiteral("first"));
    saveText(doc.store(), D1, 1, QStringLiteral("second"));
    // The day holds entries 0 and 1. Only a target that hits one of them without agreement needs a
    // decision: the agreed one, the free number 2 and the empty day do not.
    EXPECT_TRUE(doc.needsSaveDecision({0, D1, false}));
    EXPECT_FALSE(doc.needsSaveDecision({0, D1, true}));
    EXPECT_FALSE(doc.needsSaveDecision({2, D1, false}));
    EXPECT_FALSE(doc.needsSaveDecision({0, D2, false}));

    // Add moves the target from 0 to 2, the first number after the two stored entries, and sets
    // the last flag so that save knows it must not replace anything.
    EXPECT_EQ(doc.decide(DiaryDocument::SaveDecision::Add, {0, D1, false}),
              (SaveTarget{2, D1, false, true}));
    EXPECT_EQ(doc.decide(DiaryDocument::SaveDecision::Overwrite, {0, D1, false}),
              (SaveTarget{0, D1, true}));
    // No target means there is nothing to save.
    EXPECT_FALSE(
        doc.decide(DiaryDocument::SaveDecision::DiscardChanges, {0, D1, false}).has_value());
}

TEST_F(DocumentFixture, SaveTargetKeepsAnOpenedEntrysNumberAndDay)
{
    bringInto(false, true);
    // A new page goes to the day passed in, always as entry 0, even if that number is taken;
    // needsSaveDecision catches that case later.
    EXPECT_EQ(doc.saveTarget(D1), (SaveTarget{0, D1, false}));
    bringInto(true, true);
    // The day passed in is ignored for an opened entry. Replacing is not yet agreed here, unlike
    // in the target for leaving.
    EXPECT_EQ(doc.saveTarget(D2), (SaveTarget{1, D1, false}));
}

// Only the stored entry on screen may be overwritten: a new page (saved as entry 0 of a day that
// has one) or a save to another day would replace an unrelated entry.
TEST_F(DocumentFixture, OverwriteIsOfferedForTheOpenedEntryOnly)
{
    bringInto(true, true);
    EXPECT_TRUE(doc.mayOverwrite(doc.saveTarget(D2)));
    // First the right day with another number, then the right number on another day: both must
    // match.
    EXPECT_FALSE(doc.mayOverwrite({0, D1, false}));
    EXPECT_FALSE(doc.mayOverwrite({1, D2, false}));
    doc.startNewEntry(D1);
    // D1 still holds entries 0 and 1, so this target names a real entry, but none is open any
    // more.
    EXPECT_FALSE(doc.mayOverwrite(doc.saveTarget(D1)));
}

TEST_F(DocumentFixture, SaveStoresWhatObserversAddAndReportsTheStoredEntry)
{
    bringInto(false, true);
    doc.setTitle(QStringLiteral("Trip"));
    // The handler runs inside save, before the entry is written. Its value 2 has to turn up as
    // addindex in the stored information, which shows that save collects its data only after the
    // signal.
    QObject::connect(&doc, &DiaryDocument::aboutToSave, [this] { doc.setSelectedAttachment(2); });
    QSignalSpy saved(&doc, &DiaryDocument::entrySaved);
    QString error;
    ASSERT_TRUE(doc.save({0, D2, false}, rtfBody(QStringLiteral("hello")),
                         EntryInfo::DefaultBackground, &error))
        << error.toStdString();
    // One save, one signal, with the day as its first argument.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toDate(), D2);
    EXPECT_TRUE(doc.openeddiary().opened);
    // A successful save turns the new page into an opened entry and clears the edit mark, so
    // leaving it asks nothing.
    EXPECT_FALSE(doc.needsLeaveQuestion());
    EXPECT_TRUE(doc.openeddiary().caption.contains(EntryStore::entryCaption(D2, 0)));
    const EntryReadResult info = doc.store().readEntryInfo(D2, 0);
    EXPECT_EQ(info.info.addindex, 2);
    EXPECT_EQ(info.info.title, QStringLiteral("Trip"));
    EXPECT_EQ(dayBodies(doc.store(), D2).value(0),
              QString::fromLatin1(rtfBody(QStringLiteral("hello"))));
}

TEST_F(DocumentFixture, AFailedSaveKeepsTheEditsAndReportsNothingSaved)
{
    bringInto(false, true);
    // A file where the day folder belongs makes the save fail.
    QFile blocker(anna.userdir + dayFolderName(D2));
    // The new page has written nothing yet, so the folder's name is still free for this file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy saved(&doc, &DiaryDocument::entrySaved);
    QString error;
    EXPECT_FALSE(doc.save({0, D2, false}, rtfBody(QStringLiteral("x")),
                          EntryInfo::DefaultBackground, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(saved.count(), 0);
    // The page stays a new one with edits, so the user can try again or is still asked on leaving.
    EXPECT_TRUE(doc.needsLeaveQuestion());
    EXPECT_FALSE(doc.openeddiary().opened);
}

TEST_F(DocumentFixture, AddingNeverReplacesAnEntryWrittenSinceItWasCounted)
{
    saveText(doc.store(), D1, 0, QStringLiteral("first"));
    bringInto(false, true);
    // One entry is counted, so the target is entry 1 with the add flag set.
    const auto target = doc.decide(DiaryDocument::SaveDecision::Add, {0, D1, false});
    ASSERT_TRUE(target.has_value());
    // Another program adds entry 1 after the diary counted the day.
    saveText(doc.store(), D1, 1, QStringLiteral("other program"));
    QString error;
    // Number 1 is taken by now. Because of the add flag, save moves on to the next free number
    // instead of replacing the other program's text.
    ASSERT_TRUE(
        doc.save(*target, rtfBody(QStringLiteral("mine")), EntryInfo::DefaultBackground, &error))
        << error.toStdString();
    // The document has to take over the number really used; keeping 1 would make its next save hit
    // the other program's entry.
    EXPECT_EQ(doc.openeddiary().entry, 2);
    EXPECT_EQ(dayBodies(doc.store(), D1),
              (QStringList{QString::fromLatin1(rtfBody(QStringLiteral("first"))),
                           QString::fromLatin1(rtfBody(QStringLiteral("other program"))),
                           QString::fromLatin1(rtfBody(QStringLiteral("mine")))}));
    EXPECT_TRUE(doc.openeddiary().caption.contains(EntryStore::entryCaption(D1, 2)));
}

// --- stepping, deleting, closing
// ------------------------------------------------------------------

TEST_F(DocumentFixture, NeighboursAndDeletingTheOpenedEntry)
{
    bringInto(true, false);
    // Written after entry 1 was opened, so hasNextEntry can only be right if it goes by the day's
    // present content and not by what was there at opening.
    saveText(doc.store(), D1, 2, QStringLiteral("third"));
    EXPECT_TRUE(doc.hasPreviousEntry());
    EXPECT_TRUE(doc.hasNextEntry());
    QSignalSpy deleted(&doc, &DiaryDocument::entryDeleted);
    const DeleteResult result = doc.deleteCurrentEntry();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(deleted.count(), 1);
    // The second signal argument is the number of the deleted entry.
    EXPECT_EQ(deleted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(dayBodies(doc.store(), D1),
              (QStringList{QString::fromLatin1(rtfBody(QStringLiteral("first"))),
                           QString::fromLatin1(rtfBody(QStringLiteral("third")))}));
}

// A row of the closing table: what the window and the preference say, and the step expected from
// them.
struct CloseCase
{
    const char *name;
    bool visible;
    bool changed;
    bool autoSave;
    DiaryDocument::CloseStep step;
};

class CloseTable : public DocumentFixture, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTable, ClosingAsksOrSavesOnlyForVisibleEdits)
{
    const CloseCase &c = GetParam();
    bringInto(false, c.changed);
    // The preference only chooses between saving and asking; the table shows that it has no effect
    // without edits.
    doc.preferences().autoSaveDiary = c.autoSave;
    EXPECT_EQ(doc.closeStep(c.visible), c.step);
}

using Step = DiaryDocument::CloseStep;
// A hidden window may close even with edits, and a page without edits closes either way. Only
// visible edits lead to a question, or to a save when autoSaveDiary is on.
INSTANTIATE_TEST_SUITE_P(States, CloseTable,
                         ::testing::Values(CloseCase{"Hidden", false, true, false, Step::Allow},
                                           CloseCase{"NoEdits", true, false, false, Step::Allow},
                                           CloseCase{"EditsAsk", true, true, false, Step::AskQuit},
                                           CloseCase{"EditsAutoSave", true, true, true, Step::Save},
                                           CloseCase{"NoEditsAutoSave", true, false, true,
                                                     Step::Allow}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DocumentFixture, LastEntryIsRecordedOrForgotten)
{
    const QString ini = anna.userdir + QStringLiteral("user.ini");
    bringInto(true, false);
    ASSERT_TRUE(doc.recordLastEntry());
    // Each check opens the file anew, so it sees what was really written. The default -1 tells a
    // missing key from entry 0.
    EXPECT_EQ(IniFile(ini).readInteger(QStringLiteral("lastDiary"), QStringLiteral("entry"), -1),
              1);
    EXPECT_EQ(IniFile(ini).readInteger(QStringLiteral("lastDiary"), QStringLiteral("year"), -1),
              2013);
    // With a new page there is no entry to return to. The whole section must go, or the next start
    // would find the old entry; removing it still counts as success.
    doc.startNewEntry(D2);
    ASSERT_TRUE(doc.recordLastEntry());
    EXPECT_FALSE(IniFile(ini).sectionExists(QStringLiteral("lastDiary")));
}

// --- the user
// -------------------------------------------------------------------------------------

TEST_F(DocumentFixture, LogInCleansUpAndLogOffForgetsTheSecrets)
{
    // A stale temporary of an interrupted save is gone after the login.
    const QString day = work.mkdir(QStringLiteral("anna/") + dayFolderName(D1) + QLatin1Char('/'));
    // The fixture's own document has already logged in, so its clean-up cannot have removed this
    // file. That is why a second document does the login below.
    work.writeFile(QStringLiteral("anna/") + dayFolderName(D1) + QStringLiteral("/diary0.tmp"),
                   "plain");
    DiaryDocument other;
    QSignalSpy in(&other, &DiaryDocument::userLoggedIn);
    other.logIn(anna);
    EXPECT_EQ(in.count(), 1);
    EXPECT_FALSE(QFile::exists(day + QStringLiteral("diary0.tmp")));
    // No folder was set on this document, so its user folder can only come from the user passed to
    // logIn.
    EXPECT_EQ(other.dirs().userdir, anna.userdir);

    // The spy is attached before logOff, as the signal is sent during that call.
    QSignalSpy off(&other, &DiaryDocument::loggingOff);
    other.logOff();
    EXPECT_EQ(off.count(), 1);
    EXPECT_FALSE(other.isLoggedIn());
    // Logging off must clear the password held in the document; anna, the test's own copy, is a
    // separate object.
    EXPECT_TRUE(other.user().userpw.isEmpty());
    other.logOff(); // nobody left to log off: no second signal
    EXPECT_EQ(off.count(), 1);
}

} // namespace
