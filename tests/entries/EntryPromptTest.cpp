// The password prompts and the open-with-prompts flow, driven offscreen as a user would.
#include "tests/entries/EntryTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"

#include "entries/ui/EntryOpenFlow.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::test;
using lrvzq::ui::Prompt;

namespace {

// Takes an entry that fails the owner and password checks through the open flow and follows which
// prompts come up, in which order, and which message a refusal leaves. The flow tests put a
// callback in place of the dialogs, so its return value decides whether a check counts as passed.
// The last two tests run the real dialogs, with ModalDriver operating them while they are open.
// Messages shown to the user are read back from PromptLog.
const QDate kDay(2013, 5, 12);

// bob's entry, saved with his password, read by anna.
class EntryPrompts_ : public ::testing::Test
{
protected:
    // The declaration order matters here: the account needs the folder, and the store needs the
    // account.
    TempWorkdir work;
    LoggedInUser anna = makeUser(work, QStringLiteral("anna"), QStringLiteral("pw-anna"));
    EntryStore store{anna};

    void SetUp() override
    {
        Prompt::clearQueue();
        // Copying anna keeps her account folder, so the entry lands where her store looks for it,
        // while its owner and password are bob's.
        LoggedInUser bob = anna;
        bob.username = QStringLiteral("bob");
        bob.userpw = QStringLiteral("pw-bob");
        bob.quest = QStringLiteral("Dog?");
        bob.answer = QStringLiteral("Rex");
        saveText(EntryStore(bob), kDay, 0, QStringLiteral("bob's text"));
    }
    // Overwrites one byte at offset 5 and keeps the file length, so that the digest check fails as
    // well. ReadWrite mode leaves the rest of the file in place, and the file is closed when f
    // goes out of scope.
    void damageBody()
    {
        QFile f(store.bodyPath(kDay, 0));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(5);
        f.write("#");
    }
};

TEST_F(EntryPrompts_, AsksForEachFailedCheckInOrderThenOpens)
{
    damageBody();
    QList<PasswordReason> asked;
    EntryPrompts prompts;
    prompts.ask = [&](QWidget *, PasswordReason reason, const EntryInfo &info) {
        asked.append(reason);
        EXPECT_EQ(info.usrname, QLatin1String("bob"));
        return true;
    };
    QTextDocument doc;
    OpenedDiary state;
    const EntryReadResult r = openEntryWithPrompts(nullptr, store, 0, kDay, &doc, state, prompts);
    EXPECT_EQ(r.status, EntryStatus::Ok);
    // One open runs into all three checks: accepting a prompt leads on to the next check, and the
    // entry opens only after the last.
    EXPECT_EQ(asked, QList<PasswordReason>({PasswordReason::Owner, PasswordReason::Password,
                                            PasswordReason::Digest}));
    EXPECT_TRUE(state.opened);
}

TEST_F(EntryPrompts_, CancelShowsTheMessageOfThePrompt)
{
    EntryPrompts prompts;
    // Declines the owner prompt only, so the flow ends at the first check and nothing is opened.
    prompts.ask = [](QWidget *, PasswordReason reason, const EntryInfo &) {
        return reason != PasswordReason::Owner;
    };
    QTextDocument doc;
    OpenedDiary state;
    EntryReadResult r = openEntryWithPrompts(nullptr, store, 0, kDay, &doc, state, prompts);
    EXPECT_EQ(r.status, EntryStatus::NeedsPassword);
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_OPENFAIL4)});
    EXPECT_FALSE(state.opened);

    // Without this the list would still hold the message of the first refusal.
    PromptLog::clear();
    // The other way round: the owner prompt is accepted and the password prompt declined, which
    // must give a different message.
    prompts.ask = [](QWidget *, PasswordReason reason, const EntryInfo &) {
        return reason == PasswordReason::Owner;
    };
    r = loadEntryIntoWithPrompts(nullptr, store, &doc, false, 0, kDay, prompts);
    EXPECT_EQ(r.reason, PasswordReason::Password);
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_OPENFAIL3)});
}

// With the silent flag no check prompts, whichever fails.
TEST_F(EntryPrompts_, SilentLoadNeverPrompts)
{
    int asked = 0;
    EntryPrompts prompts;
    prompts.ask = [&](QWidget *, PasswordReason, const EntryInfo &) {
        ++asked;
        return true;
    };
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("untouched"));
    // Owner and password fail for bob's entry; own entries with a damaged body fail the digests.
    EntryReadResult r = loadEntryIntoWithPrompts(nullptr, store, &doc, true, 0, kDay, prompts);
    EXPECT_EQ(r.reason, PasswordReason::Owner);
    // Written by anna herself, so the owner and password checks pass and the digest check is
    // reached.
    saveText(store, kDay, 1, QStringLiteral("mine"));
    QFile f(store.bodyPath(kDay, 1));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    // Closing flushes the added byte to disk before the entry is read again.
    f.close();
    r = loadEntryIntoWithPrompts(nullptr, store, &doc, true, 1, kDay, prompts);
    EXPECT_EQ(r.reason, PasswordReason::Digest);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(PromptLog::messages().isEmpty());
    // Neither refused load may touch the document that was passed in.
    EXPECT_EQ(doc.toPlainText(), QLatin1String("untouched"));
}

// The real enterPW1: a wrong password keeps it open, "Show question" fills in the right one.
TEST_F(EntryPrompts_, EnterPW1AcceptsOnlyTheEntryPassword)
{
    const EntryInfo info = store.readEntryInfo(kDay, 0).info;
    int recoveryAsked = 0;
    // Stands in for the question dialog and checks what it is given; returning true counts as a
    // correct answer.
    const RecoveryDialogRunner recovery
        = [&](QWidget *, const QString &quest, const QString &answer, const QString &pw) {
              ++recoveryAsked;
              EXPECT_EQ(quest, QLatin1String("Dog?"));
              EXPECT_EQ(answer, QLatin1String("Rex"));
              EXPECT_EQ(pw, QLatin1String("pw-bob"));
              return true;
          };
    bool stayedOpenAfterWrong = false;
    ModalDriver dialogs;
    // Has to be registered before enterPW1() is called, since that call returns only when the
    // dialog closes; the callback runs in between.
    dialogs.expect(QStringLiteral("enterPW1"), [&](QWidget *dialog) {
        EXPECT_TRUE(
            dialog->findChild<QLabel *>("labelUsername")->text().endsWith(QLatin1String(" bob")));
        auto *edit = dialog->findChild<QLineEdit *>("editPassword");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // The reader's own password is not enough: only the one stored with the entry counts.
        QTest::keyClicks(edit, QStringLiteral("pw-anna"));
        QTest::keyClick(edit, Qt::Key_Return);
        stayedOpenAfterWrong = dialog->isVisible();
        auto *link = dialog->findChild<QLabel *>("labelShowQuest");
        EXPECT_FALSE(link->isHidden());
        // Raises the signal a click on the link would send. The handler has run by the time emit
        // returns, so the field can be checked on the next line.
        emit link->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(edit->text(), QLatin1String("pw-bob"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("buttonApply"), Qt::LeftButton);
    });
    EXPECT_TRUE(enterPW1(nullptr, info, recovery));
    EXPECT_EQ(dialogs.seen(), QStringList{QStringLiteral("enterPW1")});
    EXPECT_TRUE(stayedOpenAfterWrong);
    EXPECT_EQ(recoveryAsked, 1);
    const QStringList shown = PromptLog::messages();
    // One message for the wrong attempt and one for the right one; the recovery itself adds none.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QLatin1String("The entered password is not correct."));
    EXPECT_EQ(shown[1], QLatin1String("The entered password is correct. Entry can be opened."));
}

TEST_F(EntryPrompts_, EnterPW2HidesQuestionWithoutAnswerAndCancels)
{
    EntryInfo info = store.readEntryInfo(kDay, 0).info;
    // The question stays set, so an empty answer alone must be enough to hide the link.
    info.answer.clear();
    ModalDriver dialogs;
    dialogs.expect(QStringLiteral("enterPW2"), [](QWidget *dialog) {
        EXPECT_TRUE(dialog->findChild<QLabel *>("labelShowQuest")->isHidden());
        EXPECT_TRUE(dialog->findChild<QLabel *>("labelDesc")
                        ->text()
                        .startsWith(QLatin1String("This entry might be damaged")));
        QTest::mouseClick(dialog->findChild<QPushButton *>("buttonCancel"), Qt::LeftButton);
    });
    // The recovery runner can be empty because the link that would start it is hidden.
    EXPECT_FALSE(enterPW2(nullptr, PasswordPromptMode::DamagedBody, info, {}));
    EXPECT_EQ(dialogs.seen(), QStringList{QStringLiteral("enterPW2")});
}

} // namespace
