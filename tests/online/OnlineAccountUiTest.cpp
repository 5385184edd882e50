// The online account in the windows: the side pane's online panel, the login dialog's switch and
// pop-up, the credentials frame and the settings dialog's online group, driven as a user would
// against a real lrvzq_service on 127.0.0.1.
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/WebClient.h"
#include "online/ui/OnlineArt.h"
#include "online/ui/OnlinePanel.h"
#include "online/ui/OnlinePart.h"
#include "online/ui/Tlogin_frame_onlineaccount1.h"

#include "accounts/AccountCreation.h"
#include "accounts/ui/LoginDialog.h"
#include "lang/Messages.h"
#include "lang/ui/LanguageDownloadService.h"
#include "platform/IniFile.h"
#include "settings/ui/Tset1.h"

#include "tests/lang/LangTestSupport.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace lrvzq;
using lrvzq::test::click;
using lrvzq::test::ModalDriver;
using lrvzq::test::PromptLog;
using lrvzq::test::type;

namespace {

// The service is started with kMail and kPw as its account, while kDiaryPw opens the local
// diaries. The two passwords differ, so a login that sent the diary password to the service would
// fail here.
const QString kMail = QStringLiteral("berta@home");
const QString kPw = QStringLiteral("Berta's pw");
const QString kDiaryPw = QStringLiteral("diary pw");

// The window side as the online part sees it: keeps the side page and the settings tab asked for.
class OnlineHost : public test::TestHost
{
public:
    QWidget *page = nullptr;
    QList<int> settingsTabs;
    // Other side pages are ignored. setParent makes the host's window the owner of the panel, so
    // the raw pointer in page stays valid as long as that window lives and must not be deleted by
    // a test.
    void setSidePage(SidePage index, QWidget *widget) override
    {
        if (index == PageOnline) {
            page = widget;
            widget->setParent(&window);
        }
    }
    // Opens no dialog and returns at once, so a test can click the settings link without being
    // held in a modal loop.
    int openSettings(int tab) override
    {
        settingsTabs.append(tab);
        return 0;
    }
};

// A check box is clicked on its box, not in the middle of its text.
void clickBox(QAbstractButton *box)
{
    // A check box stretched by its layout can be much wider than its text, and a press in the
    // empty middle would not toggle it. For a box 20 pixels high the click lands at (6, 10), on
    // the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Gives the text as it stands in user.ini, still encrypted for mail and pwd. A new IniFile is
// opened for each call. The tests rely on a key that was never written reading as empty.
QString onlineKey(const QString &userdir, const char *key)
{
    return IniFile(userdir + "user.ini").readString("online", QLatin1String(key));
}

// Gives each test its own program and diary directories, while the service process is shared by
// the suite. The login dialog tests work with installOnlineLogin alone; tests that need the side
// pane's panel also call installPanel.
class OnlineAccountUi : public test::ServiceSuite
{
protected:
    test::LangFixture fx;
    OnlineHost host;
    DirectorySet dirs;

    // Google Test runs this once per suite, and the fixtures derived from this one inherit it, so
    // each of their suites starts the service with the same account.
    static void SetUpTestSuite() { startService(kMail, kPw); }

    void SetUp() override
    {
        // Must come first, because the lines below dereference service.
        requireService();
        dirs.curdir = fx.work.mkdir("program/");
        dirs.workingdir = fx.work.mkdir("diaries/");
        // Nobody is logged in yet, so userdir begins as the common diaries directory. installPanel
        // later passes anna's own folder along with the login.
        dirs.userdir = dirs.workingdir;
        dirs.picdir = QStringLiteral(LRVZQ_DATA_DIR "pics/");
        // The address and CA file have to be on disk before installOnlineLogin is given the
        // directories. Several tests never call installOnline, so this is their only way to the
        // test service.
        IniFile system(dirs.curdir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
        ASSERT_TRUE(system.writeString("online", "endpoint", service->baseUrl()));
        ASSERT_TRUE(system.writeString("online", "cafile", service->caFile()));
        // Two users are needed to test changing between them in the login dialog. Neither has an
        // online account until a test or a derived fixture stores one.
        makeUser("anna");
        makeUser("bert");
        installOnlineLogin(dirs);
    }
    void TearDown() override
    {
        // These handlers are global and outlive a test, while the opener set by the panel test
        // captures a local counter by reference. They are cleared here, before the fixture's
        // members are destroyed, so that no later test calls into dead objects.
        setOnlineModeHandler({});
        setNotesWindowOpener({});
        setDefaultLanguageDownloadService(nullptr);
        resetOnlineState();
    }

    void makeUser(const QString &name)
    {
        NewAccount a;
        a.name = name;
        a.password = kDiaryPw;
        // A failed assertion leaves only makeUser and SetUp goes on, but Google Test then skips
        // the test body because a fatal failure was recorded.
        ASSERT_EQ(createAccount(dirs.workingdir, a), CreateAccountResult::Created);
    }
    QString userdir(const QString &name) const { return dirs.workingdir + name + "/"; }

    // The window after anna logged in: the panel on the side pane.
    OnlinePanel *installPanel()
    {
        LoggedInUser anna;
        anna.username = "anna";
        anna.userdir = userdir("anna");
        // Assigned before logIn, since the whole set is copied and would overwrite anything the
        // login puts there.
        host.doc.dirs() = dirs;
        host.doc.logIn(anna);
        // installOnline hands its panel to the host through setSidePage, which is how host.page
        // gets its value.
        installOnline(host);
        // The cast gives null when no page was set or it is of another type, so callers check the
        // result before they use it.
        return qobject_cast<OnlinePanel *>(host.page);
    }
};

// --- the online panel -----------------------------------------------------------------------

TEST_F(OnlineAccountUi, PanelFollowsLogInLogOffAndAFailedLogIn)
{
    OnlinePanel *panel = installPanel();
    ASSERT_NE(panel, nullptr);
    int notesOpened = 0;
    setNotesWindowOpener([&notesOpened](DiaryHost &) { ++notesOpened; });
    // The account is put into memory only and nothing is stored for anna. That is what lets the
    // last check tell whether the panel wrote to user.ini.
    setOnlineMail(kMail);
    setOnlinePw(kPw);

    QTest::mouseClick(panel->OnlineModeLogInLabel, Qt::LeftButton);
    EXPECT_EQ(panel->OnlineStatusLabel->text(), msg(MSG_ONLINEMODE_LOGGIN_SUCCESS));
    // isHidden reads the widget's own flag, so the check also holds when the window around the
    // panel is not on screen.
    EXPECT_TRUE(panel->OnlineModeLogInLabel->isHidden());
    EXPECT_FALSE(panel->OnlineModeLogOffLabel->isHidden());
    EXPECT_FALSE(panel->OnlineModeSettingsLabel->isHidden());
    // Pixmaps have no equality operator, so they are compared as images. The icon numbers follow
    // the state: 0 is logged in, 1 is a failed login and 2 is not connected.
    EXPECT_EQ(panel->OnlineStatusImage->pixmap().toImage(), onlineStatusIcon(0).toImage());
    ASSERT_TRUE(panel->NotaViaButton->isEnabled());
    QTest::mouseClick(panel->NotaViaButton, Qt::LeftButton);
    EXPECT_EQ(notesOpened, 1);
    EXPECT_GT(getKundenID(), 0);
    EXPECT_TRUE(PromptLog::messages().isEmpty());

    QTest::mouseClick(panel->OnlineModeLogOffLabel, Qt::LeftButton);
    EXPECT_EQ(panel->OnlineStatusLabel->text(), msg(MSG_ONLINEMODE_NOCONNECTION));
    EXPECT_EQ(panel->OnlineStatusImage->pixmap().toImage(), onlineStatusIcon(2).toImage());
    EXPECT_FALSE(panel->NotaViaButton->isEnabled());
    EXPECT_FALSE(panel->OnlineModeLogInLabel->isHidden());
    EXPECT_EQ(getKundenID(), -1);

    // Only the password is replaced. The mail must have survived the log-off, or the service would
    // have no known account to refuse the password for.
    setOnlinePw("wrong");
    QTest::mouseClick(panel->OnlineModeLogInLabel, Qt::LeftButton);
    // Comparing the whole list also proves that the earlier login and log-off showed no prompt and
    // that this failure showed just one.
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_ERROR_WRONGPW)});
    EXPECT_EQ(panel->OnlineStatusLabel->text(), msg(MSG_ONLINEMODE_LOGGIN_FAILED));
    EXPECT_EQ(panel->OnlineStatusImage->pixmap().toImage(), onlineStatusIcon(1).toImage());
    EXPECT_FALSE(panel->NotaViaButton->isEnabled());
    // The sidebar never writes user.ini.
    EXPECT_TRUE(onlineKey(userdir("anna"), "active").isEmpty());
}

// The request runs while the window handles events: the link that started it is disabled, a
// second click starts nothing, and a service that never answers ends in the failed state.
TEST_F(OnlineAccountUi, LogInLinkIsDisabledWhileItsRequestRuns)
{
    OnlinePanel *panel = installPanel();
    test::SilentPort silent;
    // Has to follow installPanel, because installOnline sets the client's endpoint from the system
    // ini and would undo this change.
    webClientSetup().settings.endpoint = silent.url();
    webClientSetup().settings.timeoutMs = 1000;
    setOnlineMail(kMail);
    setOnlinePw(kPw);
    bool sawDisabled = false, sawProgress = false;
    // The mouse click below returns only when the request is over, so the state in between can be
    // seen only from a timer. It fires after 300 ms, well inside the 1000 ms time-out, and only if
    // the waiting request lets events run.
    QTimer::singleShot(300, panel, [&] {
        sawDisabled = !panel->OnlineModeLogInLabel->isEnabled()
                      && !panel->OnlineModeSettingsLabel->isEnabled();
        sawProgress = !panel->ProgressBar1->isHidden();
        // click() on a disabled button does nothing. Had it started a second request, a second
        // error prompt would break the count of one below.
        panel->OnlineModeLogInLabel->click();
    });
    QTest::mouseClick(panel->OnlineModeLogInLabel, Qt::LeftButton);
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(sawProgress);
    // The time-out must restore the panel as a success would, with the progress bar gone and the
    // link ready for another try.
    EXPECT_TRUE(panel->ProgressBar1->isHidden());
    EXPECT_TRUE(panel->OnlineModeLogInLabel->isEnabled());
    EXPECT_EQ(panel->OnlineStatusLabel->text(), msg(MSG_ONLINEMODE_LOGGIN_FAILED));
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages()[0].startsWith(msg(MSG_ERRORDURINGPOST)));
}

TEST_F(OnlineAccountUi, SettingsLinkOpensTheInternetPage)
{
    OnlinePanel *panel = installPanel();
    QTest::mouseClick(panel->OnlineModeSettingsLabel, Qt::LeftButton);
    // The list also shows that a single click asks for the page once.
    EXPECT_EQ(host.settingsTabs, QList<int>{Tset1::Internet});
}

// --- the credentials frame ------------------------------------------------------------------

struct FieldsCase
{
    const char *mail;
    const char *password;
    bool enabled;
};

class TestButton : public OnlineAccountUi, public testing::WithParamInterface<FieldsCase>
{
};

// Typing an empty string sends no key events, so that field stays untouched as a user would leave
// it. The button is checked before typing too, because a fresh frame has two empty fields.
TEST_P(TestButton, IsEnabledOnlyWithBothFields)
{
    Tlogin_frame_onlineaccount1 frame;
    EXPECT_FALSE(frame.W7ToolButton1->isEnabled());
    QTest::keyClicks(frame.CurvyEdit1, QString::fromUtf8(GetParam().mail));
    QTest::keyClicks(frame.CurvyEdit2, QString::fromUtf8(GetParam().password));
    EXPECT_EQ(frame.W7ToolButton1->isEnabled(), GetParam().enabled);
}

// Covers the four combinations of empty and filled. Only the last one, \"a@b\" with \"pw\",
// enables the button.
INSTANTIATE_TEST_SUITE_P(Fields, TestButton,
                         testing::Values(FieldsCase{"", "", false}, FieldsCase{"a@b", "", false},
                                         FieldsCase{"", "pw", false},
                                         FieldsCase{"a@b", "pw", true}));

TEST_F(OnlineAccountUi, TestButtonShowsTheAnswerAndLeavesTheStateAlone)
{
    Tlogin_frame_onlineaccount1 frame;
    frame.show();
    // A known starting value, so the later checks for -1 show that a successful test login did not
    // store its customer id in the shared state.
    setKundenID(-1);
    QTest::keyClicks(frame.CurvyEdit1, kMail);
    QTest::keyClicks(frame.CurvyEdit2, kPw);
    QTest::mouseClick(frame.W7ToolButton1, Qt::LeftButton);
    // The click has waited for the answer by the time it returns, so the result can be read
    // directly.
    EXPECT_TRUE(frame.confirmed());
    EXPECT_TRUE(frame.Label1->isHidden());
    EXPECT_FALSE(getOnlineModeActive());
    EXPECT_EQ(getKundenID(), -1);

    // Another password: the tick of the old test goes, the service's answer shows.
    QTest::keyClicks(frame.CurvyEdit2, "x");
    // The edit alone must end the confirmation, before any new request, since the tick belonged to
    // the password that was tested.
    EXPECT_FALSE(frame.confirmed());
    QTest::mouseClick(frame.W7ToolButton1, Qt::LeftButton);
    EXPECT_FALSE(frame.confirmed());
    EXPECT_FALSE(frame.Label1->isHidden());
    EXPECT_EQ(frame.Label1->text(), msg(MSG_ERROR_WRONGPW));
    // The progress bar must also go away when the service refuses the account.
    EXPECT_TRUE(frame.AdvWiiProgressBar1->isHidden());
    EXPECT_EQ(getKundenID(), -1);
}

// --- the login dialog -------------------------------------------------------------------------

class LoginDialog : public OnlineAccountUi
{
protected:
    LoggedInUser user;

    void SetUp() override
    {
        // The base has to run first, because it creates anna's folder, into which the account is
        // then written.
        OnlineAccountUi::SetUp();
        ASSERT_TRUE(writeOnlineSettings(userdir("anna"), kMail, kPw, true));
        // This entry makes the dialog open with anna already chosen, so the tests need not select
        // her.
        ASSERT_TRUE(IniFile(dirs.workingdir + "lorvenda_zq.ini")
                        .writeString("general", "lastuser", "anna"));
    }
    // Types the diary password and presses Enter.
    static void logIn(ui::Tlogin1 &dialog)
    {
        type(&dialog, "editPassword", kDiaryPw);
        test::enter(&dialog, "editPassword");
    }
    static QToolButton *accountIcon(ui::Tlogin1 &dialog)
    {
        return test::child<QToolButton>(&dialog, "Image2");
    }
};

// Choosing a user sets the switch from the stored flag; the stored account itself stays unread
// until the diary password was accepted, and the pop-up does not show it.
TEST_F(LoginDialog, ChoosingAUserShowsTheSwitchButNotTheStoredAccount)
{
    ui::Tlogin1 dialog(dirs, user);
    ModalDriver driver;
    driver.ignore("login1");
    // The expectation is registered before the icon is clicked, because the click does not return
    // while the pop-up is open. The driver answers it from inside that wait; the login window
    // itself is ignored because the test drives it directly.
    driver.expect("AdvSmoothPopup1", [](QWidget *popup) {
        auto *frame = popup->findChild<Tlogin_frame_onlineaccount1 *>();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->CurvyEdit1->text().isEmpty());
        EXPECT_TRUE(frame->CurvyEdit2->text().isEmpty());
        click(popup, "buttonCancel");
    });
    dialog.show();
    ASSERT_EQ(dialog.selectedUser(), "anna");
    EXPECT_TRUE(test::child<QCheckBox>(&dialog, "checkOnline")->isChecked());
    EXPECT_FALSE(accountIcon(dialog)->isHidden());
    EXPECT_TRUE(getOnlineMail().isEmpty());
    EXPECT_TRUE(getOnlinePw().isEmpty());
    QTest::mouseClick(accountIcon(dialog), Qt::LeftButton);
    // The checks on the two fields sit in the driver's callback. Without this line the test would
    // pass even if the pop-up never appeared.
    EXPECT_TRUE(driver.allAnswered());

    click(&dialog, "buttonNext");
    ASSERT_EQ(dialog.selectedUser(), "bert");
    // bert has no stored online keys, so the switch must go off and the icon disappear instead of
    // keeping what anna's choice had set.
    EXPECT_FALSE(test::child<QCheckBox>(&dialog, "checkOnline")->isChecked());
    EXPECT_TRUE(accountIcon(dialog)->isHidden());
    EXPECT_TRUE(getOnlineMail().isEmpty());
}

TEST_F(LoginDialog, StoredAccountIsLoggedInAfterThePassword)
{
    ui::Tlogin1 dialog(dirs, user);
    dialog.show();
    logIn(dialog);
    ASSERT_TRUE(dialog.angemeldet());
    // Pressing Enter runs the diary login and the online step before it returns, so the status is
    // final here.
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoggedIn);
    EXPECT_EQ(getOnlineMail(), kMail);
    EXPECT_GT(getKundenID(), 0);
}

// The account typed into the pop-up is taken with Apply, logged in and stored after the password.
TEST_F(LoginDialog, AccountTypedIntoThePopUpIsStoredAndLoggedIn)
{
    // Replaces the valid account from SetUp with one the service does not know. A successful login
    // can then only come from the account typed into the pop-up.
    ASSERT_TRUE(writeOnlineSettings(userdir("anna"), "old@home", "old", true));
    ui::Tlogin1 dialog(dirs, user);
    ModalDriver driver;
    driver.ignore("login1");
    // The wait window may show while the request runs and closes without an answer, so the driver
    // must leave it alone.
    driver.ignore("Twait_animated1");
    driver.expect("AdvSmoothPopup1", [](QWidget *popup) {
        type(popup, "CurvyEdit1", kMail);
        type(popup, "CurvyEdit2", kPw);
        click(popup, "buttonApply");
    });
    dialog.show();
    QTest::mouseClick(accountIcon(dialog), Qt::LeftButton);
    EXPECT_TRUE(getOnlineMail().isEmpty()); // taken only at the login
    logIn(dialog);
    ASSERT_TRUE(dialog.angemeldet());
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoggedIn);
    QString mail, pw;
    EXPECT_TRUE(readOnlineSettings(dirs.workingdir, "anna", &mail, &pw));
    EXPECT_EQ(mail, kMail);
    EXPECT_EQ(pw, kPw);
}

// Turning the switch after typing into the pop-up drops what was typed: the stored account counts.
TEST_F(LoginDialog, TurningTheSwitchDropsTheTypedAccount)
{
    // The typed account is unknown to the service and the stored one is valid, so the final
    // LoggedIn status tells which of the two was used.
    ui::Tlogin1 dialog(dirs, user);
    ModalDriver driver;
    driver.ignore("login1");
    driver.ignore("Twait_animated1");
    driver.expect("AdvSmoothPopup1", [](QWidget *popup) {
        type(popup, "CurvyEdit1", "typed@home");
        type(popup, "CurvyEdit2", "typed");
        click(popup, "buttonApply");
    });
    dialog.show();
    QTest::mouseClick(accountIcon(dialog), Qt::LeftButton);
    auto *online = test::child<QCheckBox>(&dialog, "checkOnline");
    // The switch starts on, goes off and comes back on. The end position is the same as before,
    // which shows that the change itself drops the typed account.
    online->click();
    online->click();
    logIn(dialog);
    ASSERT_TRUE(dialog.angemeldet());
    EXPECT_EQ(getOnlineMail(), kMail);
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoggedIn);
}

// Switch off for a user whose active is stored true: active = false, the account unchanged, the
// panel says "not connected" and the notes button stays disabled.
TEST_F(LoginDialog, SwitchOffStoresInactiveAndShowsNotConnected)
{
    // Taken before the login and compared in stored form afterwards, so an emptied, changed or
    // differently encrypted value would show.
    const QString mail = onlineKey(userdir("anna"), "mail");
    const QString pwd = onlineKey(userdir("anna"), "pwd");
    ui::Tlogin1 dialog(dirs, user);
    dialog.show();
    test::child<QCheckBox>(&dialog, "checkOnline")->click();
    logIn(dialog);
    ASSERT_TRUE(dialog.angemeldet());
    EXPECT_EQ(onlineKey(userdir("anna"), "active"), "0");
    EXPECT_EQ(onlineKey(userdir("anna"), "mail"), mail);
    EXPECT_EQ(onlineKey(userdir("anna"), "pwd"), pwd);
    // The panel is created after the login and gets no event before the checks, so its first look
    // must already be that of the unconnected state.
    OnlinePanel *panel = installPanel();
    EXPECT_EQ(panel->OnlineStatusLabel->text(), msg(MSG_ONLINEMODE_NOCONNECTION));
    EXPECT_FALSE(panel->NotaViaButton->isEnabled());
}

// --- the settings dialog's online group --------------------------------------------------------

class SettingsGroup : public OnlineAccountUi
{
protected:
    // The caller owns the dialog, which has no parent. The settings are loaded before it is shown,
    // so the widgets already hold anna's stored values when a test reads or clicks them.
    std::unique_ptr<Tset1> open()
    {
        SettingsContext ctx;
        ctx.userdir = userdir("anna");
        ctx.curdir = dirs.curdir;
        ctx.dBookDir = fx.work.mkdir("designs/");
        auto d = std::make_unique<Tset1>(ctx, nullptr);
        d->loadsettings();
        d->show();
        d->switchToTab(Tset1::Internet);
        return d;
    }
};

TEST_F(SettingsGroup, SavedUntickedLogsOffAndDropsTheCustomerId)
{
    installPanel();
    // Logs in for real first. Without a customer id above 0 to begin with, the -1 after saving
    // would prove nothing.
    ASSERT_TRUE(saveOnlineAccountSettings(userdir("anna"), kMail, kPw, true));
    ASSERT_GT(getKundenID(), 0);
    auto d = open();
    EXPECT_TRUE(d->box_onlineaccount->isEnabled());
    EXPECT_TRUE(d->checkbox_activeonline->isChecked());
    EXPECT_EQ(d->mailEdit->text(), kMail);
    EXPECT_FALSE(d->mailEdit->isReadOnly());
    clickBox(d->checkbox_activeonline);
    // Unticking locks the fields but keeps their text, so the account can still be saved with the
    // switch off.
    EXPECT_TRUE(d->mailEdit->isReadOnly());
    EXPECT_TRUE(d->passwordEdit->isReadOnly());
    QTest::mouseClick(d->btn_apply, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted) << PromptLog::messages().join("|").toStdString();
    EXPECT_EQ(getKundenID(), -1);
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::NotConnected);
    EXPECT_EQ(onlineKey(userdir("anna"), "active"), "0");
    // readOnlineSettings returns the active flag, which is false after this save, yet it still
    // fills in the account. The result is therefore dropped and only the password compared.
    QString mail, pw;
    (void)readOnlineSettings(dirs.workingdir, "anna", &mail, &pw);
    EXPECT_EQ(pw, kPw); // one cipher run, as the login reads it
}

TEST_F(SettingsGroup, SavedTickedStoresTheAccountAndLogsIn)
{
    installPanel();
    auto d = open();
    EXPECT_FALSE(d->checkbox_activeonline->isChecked());
    EXPECT_TRUE(d->mailEdit->isReadOnly());
    // The box must be ticked before typing, because a read-only line edit ignores the keys and the
    // account would be saved empty.
    clickBox(d->checkbox_activeonline);
    QTest::keyClicks(d->mailEdit, kMail);
    QTest::keyClicks(d->passwordEdit, kPw);
    QTest::mouseClick(d->btn_apply, Qt::LeftButton);
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoggedIn);
    EXPECT_GT(getKundenID(), 0);
    // The dialog must not stay disabled once the login request that saving started has ended.
    EXPECT_TRUE(d->isEnabled());
    QString mail, pw;
    // A true result means the account was also stored as active, not merely written.
    EXPECT_TRUE(readOnlineSettings(dirs.workingdir, "anna", &mail, &pw));
    EXPECT_EQ(mail, kMail);
    EXPECT_EQ(pw, kPw);
}

} // namespace
