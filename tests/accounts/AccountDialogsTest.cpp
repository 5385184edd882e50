/*
 * Drives the account dialogs as a user would, against a temporary working directory, and then
 * compares what the dialogs show with what was stored. Modal dialogs block the caller, so their
 * steps are handed to a ModalDriver beforehand, which finds each dialog by its name and runs the
 * matching step. File choices are queued in Prompt in the same way, and the message boxes are read
 * back from PromptLog. The password tests also hook the file steps of the entry store, to hold the
 * worker at a known point or to make one step fail.
 */
#include "tests/accounts/AccountTestSupport.h"
#include "tests/entries/EntryTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"

#include "accounts/AccountNames.h"
#include "accounts/ui/AccountDialogs.h"
#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginDialog.h"
#include "accounts/ui/LoginFlow.h"
#include "document/AccountUseCases.h"
#include "lang/Messages.h"
#include "platform/IniFile.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace lrvzq;
using namespace lrvzq::test;
using lrvzq::ui::Prompt;

namespace {

// A fixed day lets entries be saved and read back under the same key, whatever the date of the
// run.
const QDate kDay(2013, 5, 12);

// Adds to the account fixture the two objects the dialogs work on: the folders, whose userdir
// follows the selected account, and the user that a login fills in.
class AccountDialogs : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The queue is shared by the whole process, so an answer left by an earlier test would
        // otherwise be taken by this one.
        Prompt::clearQueue();
        resetMessages();
        dirs.workingdir = workingdir;
        // The shipped pictures are used from the data folder; a test that needs its own picture
        // points picdir elsewhere.
        dirs.picdir = QStringLiteral(LRVZQ_DATA_DIR) + QStringLiteral("pics/");
        // No account is selected yet. The login replaces this with the account's folder.
        dirs.userdir = workingdir;
    }
    void TearDown() override
    {
        Prompt::clearQueue();
        AccountFixture::TearDown();
    }

    DirectorySet dirs;
    LoggedInUser user;
};

// The working directory has no account, so the flow has to begin with the new-user dialog and go
// on to the login by itself.
TEST_F(AccountDialogs, FreshStartCreatesAnAccountAndLogsIn)
{
    ModalDriver driver;
    // All steps are registered before runLoginFlow, which returns only after the last dialog has
    // closed.
    driver.expect(QStringLiteral("newuser1"), [](QWidget *d) {
        type(d, "editUsername", QStringLiteral("alice"));
        type(d, "editPassword1", QStringLiteral("Secret1"));
        type(d, "editPassword2", QStringLiteral("Secret1"));
        enter(d, "editPassword2"); // Next: page 2
        EXPECT_EQ(child<QStackedWidget>(d, "pages")->currentIndex(), 1);
        // With this box ticked, the next click opens the question dialog.
        child<QCheckBox>(d, "checkQuest")->setChecked(true);
        click(d, "buttonNext");
    });
    driver.expect(QStringLiteral("quest1"), [](QWidget *d) {
        // Next stays locked while question and answer are empty.
        EXPECT_FALSE(child<QPushButton>(d, "buttonNext")->isEnabled());
        type(d, "editQuest", QStringLiteral("First pet?"));
        type(d, "editAnswer", QStringLiteral("Rex"));
        click(d, "buttonNext");
    });
    driver.expect(QStringLiteral("login1"), [](QWidget *d) {
        // The account just created is already selected, and the recovery button shows because it
        // has a question.
        EXPECT_EQ(child<QLabel>(d, "labelUserName")->text(), QStringLiteral("alice"));
        EXPECT_TRUE(child<QWidget>(d, "buttonRecoverPassword")->isVisible());
        type(d, "editPassword", QStringLiteral("Secret1"));
        enter(d, "editPassword");
    });
    ASSERT_TRUE(ui::runLoginFlow(dirs, &user));
    // Checks the order as well as the set of dialogs: the question comes before the login.
    EXPECT_EQ(driver.seen(), QStringList({QStringLiteral("newuser1"), QStringLiteral("quest1"),
                                          QStringLiteral("login1")}));
    EXPECT_EQ(user.username, QStringLiteral("alice"));
    EXPECT_EQ(user.quest, QStringLiteral("First pet?"));
    EXPECT_EQ(dirs.userdir, workingdir + QStringLiteral("alice/"));
    // No picture was chosen in the dialog, yet the account has an avatar file.
    EXPECT_EQ(findAvatarFile(dirs.userdir), dirs.userdir + QStringLiteral("avatar.png"));
    EXPECT_TRUE(PromptLog::messages().first().contains(QStringLiteral("alice")));
}

// Cancelling the question dialog drops only the question, not the account.
TEST_F(AccountDialogs, CancellingTheQuestionCreatesAnAccountWithoutOne)
{
    ui::TnewUser1 dialog(workingdir, dirs.picdir, QString());
    ModalDriver driver;
    // This dialog is shown by the test itself and not by a blocking call, so the driver has to
    // leave it alone and act on the question dialog only.
    driver.ignore(QStringLiteral("newuser1"));
    driver.expect(QStringLiteral("quest1"), [](QWidget *d) { click(d, "buttonCancel"); });
    dialog.show();
    type(&dialog, "editUsername", QStringLiteral("bob"));
    type(&dialog, "editPassword1", QStringLiteral("pw123"));
    type(&dialog, "editPassword2", QStringLiteral("pw123"));
    // The first click turns to page 2, where the question box is. The second one, after the box is
    // ticked, opens the question dialog and finishes the account.
    click(&dialog, "buttonNext");
    child<QCheckBox>(&dialog, "checkQuest")->setChecked(true);
    click(&dialog, "buttonNext");
    EXPECT_EQ(dialog.createdUser(), QStringLiteral("bob"));
    EXPECT_FALSE(hasSecurityQuestion(workingdir, QStringLiteral("bob")));
}

// The name "../evil" would lead out of the working directory. The dialog has to refuse it, say why
// and leave the disk untouched.
TEST_F(AccountDialogs, NewAccountShowsWhyAHostileNameIsRefused)
{
    ui::TnewUser1 dialog(workingdir, dirs.picdir, QString());
    dialog.show();
    type(&dialog, "editUsername", QStringLiteral("../evil"));
    type(&dialog, "editPassword1", QStringLiteral("pw123"));
    type(&dialog, "editPassword2", QStringLiteral("pw123"));
    EXPECT_FALSE(child<QPushButton>(&dialog, "buttonNext")->isEnabled());
    // The list of reasons names the reserved folders, so "dBooks" serves as a sign that the
    // explanation is shown.
    EXPECT_TRUE(child<QLabel>(&dialog, "labelReasons")->text().contains(QStringLiteral("dBooks")));
    // Enter in the name field moves on instead of creating anything.
    enter(&dialog, "editUsername");
    EXPECT_EQ(child<QStackedWidget>(&dialog, "pages")->currentIndex(), 0);
    // The working directory was empty at the start, so a single entry here would mean that
    // something was created despite the refusal.
    EXPECT_TRUE(QDir(workingdir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(AccountDialogs, OwnAvatarIsOfferedAndCopied)
{
    const QString own = picture(QStringLiteral("me.jpg"), Qt::green);
    ui::TnewUser1 dialog(workingdir, dirs.picdir, QString());
    dialog.show();
    // Queued before the click, because the click asks for the file at once.
    Prompt::queueFile(own);
    click(&dialog, "buttonOwnAvatar");
    type(&dialog, "editUsername", QStringLiteral("carol"));
    type(&dialog, "editPassword1", QStringLiteral("pw123"));
    type(&dialog, "editPassword2", QStringLiteral("pw123"));
    // One click for each page. The question box stays unticked, so no further dialog opens.
    click(&dialog, "buttonNext");
    click(&dialog, "buttonNext");
    // The copy gets the fixed base name but keeps the extension of the source: me.jpg becomes
    // avatar.jpg.
    EXPECT_EQ(findAvatarFile(workingdir + QStringLiteral("carol/")),
              workingdir + QStringLiteral("carol/avatar.jpg"));
}

// After a wrong password the field is empty and focused: typing the right one logs in, instead of
// being appended to the wrong one the user cannot see.
TEST_F(AccountDialogs, WrongPasswordKeepsTheDialogOpenWithAnEmptyFocusedField)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ui::Tlogin1 dialog(dirs, user);
    dialog.show();
    // This account was made without a security question, so there is nothing to recover with.
    EXPECT_FALSE(child<QWidget>(&dialog, "buttonRecoverPassword")->isVisible());
    auto *password = child<QLineEdit>(&dialog, "editPassword");
    // Differs from the right password only in the case of the first letter, which shows that case
    // counts.
    type(&dialog, "editPassword", QStringLiteral("secret1"));
    enter(&dialog, "editPassword");
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_LOGIN_FAILED)});
    EXPECT_EQ(PromptLog::icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_FALSE(dialog.angemeldet());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), password);
    EXPECT_FALSE(user.isLoggedIn());

    // Keys are sent straight to the field and add to what it holds. Had the wrong text stayed, the
    // field would read "secret1Secret1" and the login would fail.
    QTest::keyClicks(password, QStringLiteral("Secret1"));
    enter(&dialog, "editPassword");
    EXPECT_TRUE(dialog.angemeldet());
    EXPECT_EQ(user.username, QStringLiteral("alice"));
}

// Logs in with the box ticked, changes the password and starts again. The stored login has to
// follow the change, or the second start would try the old password.
TEST_F(AccountDialogs, AutomaticLoginSurvivesARestartAndAPasswordChange)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    {
        // The block destroys the login dialog before the password change, while user stays logged
        // in for the steps that follow.
        ui::Tlogin1 dialog(dirs, user);
        dialog.show();
        child<QCheckBox>(&dialog, "checkAutoLogin")->setChecked(true);
        type(&dialog, "editPassword", QStringLiteral("Secret1"));
        click(&dialog, "buttonLogin");
        ASSERT_TRUE(dialog.angemeldet());
        EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_AUTOLOGIN_TURNON)});
    }
    const AccountSecretChanges secrets(workingdir);
    ui::TchangePW1 change(workingdir, dirs.picdir, user, secrets);
    change.show();
    type(&change, "editOldPassword", QStringLiteral("Secret1"));
    type(&change, "editNewPassword", QStringLiteral("Better2"));
    type(&change, "editNewPassword2", QStringLiteral("Better2"));
    enter(&change, "editNewPassword2");
    EXPECT_EQ(change.result(), QDialog::Accepted);

    // Restart: the automatic login needs no dialog.
    LoggedInUser again;
    // Nothing is expected here. The driver is present to record a dialog that should not open.
    ModalDriver driver;
    ASSERT_TRUE(ui::runLoginFlow(dirs, &again));
    EXPECT_TRUE(driver.seen().isEmpty());
    // The new password proves that the stored login was updated and not merely kept.
    EXPECT_EQ(again.userpw, QStringLiteral("Better2"));
}

TEST_F(AccountDialogs, AutomaticLoginOfADeletedUserShowsTheDialog)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    // Two accounts are needed: when bob is gone, alice remains, so the flow shows the login and
    // not the new-user dialog.
    makeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"));
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("bob"), QStringLiteral("bobpw")));
    // Removed only after the automatic login was saved, which leaves a stored login for an account
    // that no longer exists.
    ASSERT_TRUE(QDir(workingdir + QStringLiteral("bob")).removeRecursively());
    ModalDriver driver;
    // Rejecting the dialog ends the flow, which then reports that nobody logged in.
    driver.expect(QStringLiteral("login1"), ModalDriver::reject);
    EXPECT_FALSE(ui::runLoginFlow(dirs, &user));
    EXPECT_EQ(driver.seen(), QStringList{QStringLiteral("login1")});
    EXPECT_FALSE(user.isLoggedIn());
}

TEST_F(AccountDialogs, ChooserSkipsReservedFoldersAndSpeaksTheUsersLanguage)
{
    // A private copy of the shipped language files, so nothing is written into the sources.
    const QString lang = m_tmp.mkdir(QStringLiteral("langcopy/"));
    for (const char *f : {"en_UK.xml", "de_DE.xml"})
        QFile::copy(QStringLiteral(LRVZQ_DATA_DIR) + QStringLiteral("lang/") + QLatin1String(f),
                    lang + QLatin1String(f));
    LangContext::configure(lang, workingdir);
    makeAccount(QStringLiteral("anna"), QStringLiteral("pw123"));
    makeAccount(QStringLiteral("bernd"), QStringLiteral("pw123"));
    // These two folders lie next to the accounts and would show up as users if the reserved names
    // were not filtered.
    m_tmp.mkdir(QStringLiteral("work/dBooks/"));
    m_tmp.mkdir(QStringLiteral("work/lang/"));
    // Only bernd gets a language of his own, so moving between the two accounts has to change the
    // button text.
    ASSERT_TRUE(IniFile(workingdir + QStringLiteral("bernd/user.ini"))
                    .writeString(QStringLiteral("General"), QStringLiteral("langcode"),
                                 QStringLiteral("de_DE")));
    ASSERT_TRUE(IniFile(globalSettingsPath(workingdir))
                    .writeString(QStringLiteral("general"), QStringLiteral("lastuser"),
                                 QStringLiteral("anna")));

    ui::Tlogin1 dialog(dirs, user);
    dialog.show();
    QStringList users = dialog.users();
    // The accounts come in enumeration order, which differs between file systems, so they are
    // sorted before the comparison.
    users.sort();
    EXPECT_EQ(users, QStringList({QStringLiteral("anna"), QStringLiteral("bernd")}));
    // The selection comes from the "lastuser" value written above.
    EXPECT_EQ(dialog.selectedUser(), QStringLiteral("anna"));
    EXPECT_EQ(child<QPushButton>(&dialog, "buttonLogin")->text(), QStringLiteral("Login"));
    click(&dialog, "buttonNext");
    EXPECT_EQ(dialog.selectedUser(), QStringLiteral("bernd"));
    EXPECT_EQ(child<QPushButton>(&dialog, "buttonLogin")->text(), QStringLiteral("Anmelden"));
    // The dialog updates the shared folders while the user is browsing, before any login.
    EXPECT_EQ(dirs.userdir, workingdir + QStringLiteral("bernd/"));
    // Going back must restore the English text, so the language is switched on each move and not
    // just once.
    click(&dialog, "buttonPrev");
    EXPECT_EQ(child<QPushButton>(&dialog, "buttonLogin")->text(), QStringLiteral("Login"));
}

TEST_F(AccountDialogs, RecoveryRevealsThePasswordOnlyForTheRightAnswer)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                QStringLiteral("Rex"));
    ui::Tlogin1 dialog(dirs, user);
    ModalDriver driver;
    // The login dialog is already open and is operated from the test body; only the recovery
    // dialog is scripted.
    driver.ignore(QStringLiteral("login1"));
    driver.expect(QStringLiteral("recPW1"), [](QWidget *d) {
        // Wrong only in case. The dialog has to stay open for another try.
        type(d, "editAnswer", QStringLiteral("rex"));
        click(d, "buttonOk");
        EXPECT_TRUE(d->isVisible());
        child<QLineEdit>(d, "editAnswer")->clear();
        type(d, "editAnswer", QStringLiteral("Rex"));
        enter(d, "editAnswer");
    });
    dialog.show();
    click(&dialog, "buttonRecoverPassword");
    // The password appears in the second message only, after the exact answer.
    EXPECT_EQ(PromptLog::messages(),
              QStringList({QStringLiteral("The answer is not correct!"),
                           QStringLiteral("Answer is correct. Your password is: Secret1")}));
}

// Covers a refused change first and then a successful one with the same dialog, looking at the
// window while the worker is running.
TEST_F(AccountDialogs, PasswordChangeRefusesAWrongOldPasswordAndUpdatesEntries)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    // Two entries on the same day, so that the count shown later has a total to reach.
    saveText(EntryStore(user), kDay, 0, QStringLiteral("mine"));
    saveText(EntryStore(user), kDay, 1, QStringLiteral("more"));
    const AccountSecretChanges secrets(workingdir);
    ui::TchangePW1 dialog(workingdir, dirs.picdir, user, secrets);
    dialog.show();
    EXPECT_FALSE(child<QPushButton>(&dialog, "buttonApply")->isEnabled());
    // Both mistakes are made at once, a wrong old password and a new one of two signs, and have to
    // be reported in a single message.
    type(&dialog, "editOldPassword", QStringLiteral("wrong"));
    type(&dialog, "editNewPassword", QStringLiteral("ab"));
    type(&dialog, "editNewPassword2", QStringLiteral("ab"));
    click(&dialog, "buttonApply");
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages().first().endsWith(
        QStringLiteral("\tThe old password entered is not correct.\n\t"
                       "The new password has to be at least 3 signs long.\n\t")));
    EXPECT_EQ(user.userpw, QStringLiteral("Secret1"));
    // The entries carry the password too. A refusal must come before any of them is rewritten.
    EXPECT_EQ(EntryStore(user).readEntryInfo(kDay, 0).info.usrpw, QStringLiteral("Secret1"));

    // The worker waits at its first flush until the window thread has looked: the dialog is
    // disabled, and the wait window counts the entries while the event loop runs.
    QSemaphore looked;
    bool firstFlush = true;
    entryfs::setFileStepHook([&](entryfs::FileStep step, const QString &) {
        // The exchange yields true once, so only the first flush waits; a second wait would find
        // no release and hang.
        if (step == entryfs::FileStep::SyncFileSystem && std::exchange(firstFlush, false))
            looked.acquire();
        return true;
    });
    QString count;
    bool dialogEnabled = true;
    int tries = 0;
    // Runs in the window's event loop and asks again every 10 ms until the count is complete.
    // After about 500 tries, roughly 5 seconds, it records what is there and releases the worker
    // anyway, so a missing label fails the test instead of hanging it.
    std::function<void()> look = [&] {
        auto *wait = dialog.findChild<ui::WaitWindow *>();
        auto *label = wait ? wait->findChild<QLabel *>(QStringLiteral("labelCount")) : nullptr;
        if ((!label || label->text() != QStringLiteral("Entry 2 of 2")) && ++tries < 500) {
            QTimer::singleShot(10, &dialog, look);
            return;
        }
        count = label ? label->text() : QString();
        dialogEnabled = dialog.isEnabled();
        looked.release();
    };
    // Scheduled before the click, because the click returns only when the change is finished.
    QTimer::singleShot(0, &dialog, look);
    // setText replaces the text left by the refused attempt.
    child<QLineEdit>(&dialog, "editOldPassword")->setText(QStringLiteral("Secret1"));
    child<QLineEdit>(&dialog, "editNewPassword")->setText(QStringLiteral("abc"));
    child<QLineEdit>(&dialog, "editNewPassword2")->setText(QStringLiteral("abc"));
    click(&dialog, "buttonApply");
    // The hook refers to local variables of this test and must not outlive them.
    entryfs::setFileStepHook({});
    EXPECT_EQ(count, QStringLiteral("Entry 2 of 2"));
    EXPECT_FALSE(dialogEnabled);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(user.userpw, QStringLiteral("abc"));
    EXPECT_EQ(EntryStore(user).readEntryInfo(kDay, 0).info.usrpw, QStringLiteral("abc"));
    EXPECT_EQ(EntryStore(user).readEntryInfo(kDay, 1).info.usrpw, QStringLiteral("abc"));
    EXPECT_EQ(PromptLog::messages().last(), QStringLiteral("Password was successfully changed."));
    // A login into a fresh object reads the account from disk, so it shows that the new password
    // was stored and not only set in memory.
    LoggedInUser again;
    EXPECT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("abc"), again),
              LoginResult::Ok);
}

// A file step of the entries fails: before the account is written nothing changes and the dialog
// stays open; after it, the password is changed and the entries' message says what was left.
struct FailedStepCase
{
    // Becomes the last part of the test's name, so it has to be unique and free of spaces and
    // punctuation.
    const char *name;
    entryfs::FileStep step;
    // Whether the new password is in force after the failure; it decides both the dialog result
    // and the password expected in user.
    bool changed;
    const char *firstMessageStart;
};

class PasswordChangeFailure : public AccountDialogs,
                              public ::testing::WithParamInterface<FailedStepCase>
{
};

TEST_P(PasswordChangeFailure, ShowsWhatHappened)
{
    const FailedStepCase &c = GetParam();
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    saveText(EntryStore(user), kDay, 0, QStringLiteral("mine"));
    const AccountSecretChanges secrets(workingdir);
    ui::TchangePW1 dialog(workingdir, dirs.picdir, user, secrets);
    dialog.show();
    // Refuses the chosen step each time it comes up and lets the others pass.
    entryfs::setFileStepHook(
        [&](entryfs::FileStep step, const QString &) { return step != c.step; });
    type(&dialog, "editOldPassword", QStringLiteral("Secret1"));
    type(&dialog, "editNewPassword", QStringLiteral("abc"));
    type(&dialog, "editNewPassword2", QStringLiteral("abc"));
    click(&dialog, "buttonApply");
    // Cleared before the checks, since a failing ASSERT leaves the test at once and would keep a
    // hook that refers to dead locals.
    entryfs::setFileStepHook({});
    ASSERT_FALSE(PromptLog::messages().isEmpty());
    // Only the start is compared, because details of the failure may follow it.
    EXPECT_TRUE(PromptLog::messages().first().startsWith(QString::fromUtf8(c.firstMessageStart)))
        << PromptLog::messages().first().toStdString();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.changed);
    EXPECT_EQ(user.userpw, c.changed ? QStringLiteral("abc") : QStringLiteral("Secret1"));
    // The dialog is disabled during the work and has to be usable again, also after a failure.
    EXPECT_TRUE(dialog.isEnabled());
}

// In the "write" case the password stays "Secret1" and the dialog is not accepted. In the "rename"
// case it becomes "abc" and the dialog is accepted, though its message reports entries left
// behind.
INSTANTIATE_TEST_SUITE_P(Steps, PasswordChangeFailure,
                         ::testing::Values(FailedStepCase{"write", entryfs::FileStep::WriteFile,
                                                          false, "An error has occurred."},
                                           FailedStepCase{"rename", entryfs::FileStep::Rename, true,
                                                          "Not all entries could be updated: "}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AccountDialogs, QuestionChangeNeedsTheOldAnswer)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                QStringLiteral("Rex"));
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    saveText(EntryStore(user), kDay, 0, QStringLiteral("mine"));
    const AccountSecretChanges secrets(workingdir);
    ui::TchangeQuest1 dialog(workingdir, dirs.picdir, user, secrets);
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(&dialog, "editOldQuestion")->text(), QStringLiteral("Pet?"));
    type(&dialog, "editOldAnswer", QStringLiteral("Max"));
    type(&dialog, "editNewQuestion", QStringLiteral("Town?"));
    type(&dialog, "editNewAnswer", QStringLiteral("Ulm"));
    click(&dialog, "buttonApply");
    EXPECT_EQ(user.quest, QStringLiteral("Pet?"));
    // Only the old answer is corrected. The new question and answer are still in their fields, so
    // the second click succeeds.
    child<QLineEdit>(&dialog, "editOldAnswer")->setText(QStringLiteral("Rex"));
    click(&dialog, "buttonApply");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(user.quest, QStringLiteral("Town?"));
    EXPECT_EQ(user.answer, QStringLiteral("Ulm"));
    // The question is stored in each entry as well, so the change has to reach the entries and not
    // just the account.
    EXPECT_EQ(EntryStore(user).readEntryInfo(kDay, 0).info.quest, QStringLiteral("Town?"));
    EXPECT_EQ(PromptLog::messages(),
              QStringList({QStringLiteral("The answer for the old security question is wrong."),
                           QStringLiteral("Security question has been changed.")}));
}

TEST_F(AccountDialogs, AddedQuestionShowsTheRecoveryLink)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    saveText(EntryStore(user), kDay, 0, QStringLiteral("mine"));
    const AccountSecretChanges secrets(workingdir);
    ui::TaddSecQuest1 dialog(dirs.picdir, user, secrets);
    dialog.show();
    type(&dialog, "editQuestion", QStringLiteral("Colour?"));
    // A question without an answer is not enough to apply.
    EXPECT_FALSE(child<QPushButton>(&dialog, "buttonApply")->isEnabled());
    type(&dialog, "editAnswer", QStringLiteral("Green"));
    click(&dialog, "buttonApply");
    EXPECT_EQ(user.answer, QStringLiteral("Green"));
    EXPECT_EQ(EntryStore(user).readEntryInfo(kDay, 0).info.answer, QStringLiteral("Green"));
    // A new login dialog is built after the change, so its recovery button reflects the question
    // just added.
    ui::Tlogin1 login(dirs, user);
    login.show();
    EXPECT_TRUE(child<QWidget>(&login, "buttonRecoverPassword")->isVisible());
}

TEST_F(AccountDialogs, AvatarChangeTakesTheChosenPicture)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    const QString own = picture(QStringLiteral("mine.bmp"), Qt::yellow);
    ui::TchangeAvatar1 dialog(dirs.picdir, user);
    dialog.show();
    Prompt::queueFile(own);
    click(&dialog, "buttonOwnAvatar");
    click(&dialog, "buttonApply");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Also fails if an older avatar with another extension is found instead of the new one.
    EXPECT_EQ(findAvatarFile(user.userdir), user.userdir + QStringLiteral("avatar.bmp"));
    // The same bytes mean the picture was copied as it is, not converted.
    EXPECT_EQ(TempWorkdir::readFile(user.userdir + QStringLiteral("avatar.bmp")),
              TempWorkdir::readFile(own));
}

TEST_F(AccountDialogs, BackgroundFollowsTheDialogsRealSize)
{
    // Top half red, bottom half blue: a picture stretched to the default 640x480 before the
    // layout sized the dialog showed only red.
    QImage img(640, 240, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (int y = 120; y < 240; ++y)
        for (int x = 0; x < 640; ++x)
            img.setPixel(x, y, qRgb(0, 0, 255));
    // Points the dialog to a private folder, so the test picture takes the place of the shipped
    // one without overwriting it.
    dirs.picdir = path(QStringLiteral("pics/"));
    QDir().mkpath(dirs.picdir);
    ASSERT_TRUE(img.save(dirs.picdir + QString(pics::kLogin)));
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ui::Tlogin1 dialog(dirs, user);
    dialog.show();
    // Tests the size the layout chose and then a larger one. The list is built before the first
    // resize, so the first size is the dialog's own.
    for (const QSize size : {dialog.size(), QSize(700, 400)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        const QImage painted = dialog.palette().brush(QPalette::Window).texture().toImage();
        // The background never gets smaller than the picture in either direction: 700x400 stays as
        // it is, while a dialog of 500x300 would give 640x300.
        EXPECT_EQ(painted.size(), dialog.size().expandedTo(QSize(640, 240)));
        // Samples close to the edges, away from the middle where scaling mixes the colours. The
        // limits of 200 and 50 leave room for the loss of JPEG compression.
        const QColor bottom = painted.pixelColor(10, painted.height() - 3);
        const QColor top = painted.pixelColor(10, 2);
        EXPECT_TRUE(bottom.blue() > 200 && bottom.red() < 50) << bottom.name().toStdString();
        EXPECT_TRUE(top.red() > 200 && top.blue() < 50) << top.name().toStdString();
    }
}

TEST_F(AccountDialogs, HelpButtonsShowTheirTopics)
{
    QList<int> topics;
    ui::setHelpTopicHandler([&](QWidget *, int topic) { topics << topic; });
    ui::TnewUser1 dialog(workingdir, dirs.picdir, QString());
    dialog.show();
    click(&dialog, "buttonHelp");
    // The handler writes to the local list, so it is removed before the list goes away.
    ui::setHelpTopicHandler({});
    // Comparing the whole list also shows that one click reports one topic.
    EXPECT_EQ(topics, QList<int>{13});
}

} // namespace
