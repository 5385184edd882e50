// The diary's start-up over a private working directory, with the login answered by a hook.

#include "app/DiaryStartup.h"
#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "app/DiaryParts.h"
#include "mainwindow/Tmain1.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <sys/stat.h>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

// One permission mode of the working directory and whether start-up has to warn about it. The name
// becomes the last part of the test's name.
struct ModeCase
{
    const char *name;
    mode_t mode;
    bool warned;
};

class StartupWarning : public ::testing::TestWithParam<ModeCase>
{
};

// After the login the status bar says once that others may change the working directory.
TEST_P(StartupWarning, NamesAWorkingDirectoryOthersCanChange)
{
    TempWorkdir t;
    const QString workingdir = t.mkdir(QStringLiteral("appdata/Lorvenda ZQ/"));
    // chmod sets the mode exactly, whereas a mode given when creating a folder is reduced by the
    // umask.
    ASSERT_EQ(::chmod(QFile::encodeName(workingdir).constData(), GetParam().mode), 0);
    DiaryStartup::Hooks hooks;
    // Stands in for the login dialog: true lets start-up go on. The quit is queued because quit()
    // does nothing while no event loop is running; run() then returns 0 as soon as its loop
    // starts.
    hooks.showLogin = [](Tmain1 &) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    };
    DiaryStartup startup(hooks);
    ASSERT_EQ(startup.run({}), 0);
    const auto *status
        = startup.mainWindow()->findChild<QLabel *>(QStringLiteral("statusPanelText"));
    ASSERT_NE(status, nullptr);
    // Compared with the expected flag instead of just being required, so the modes without a
    // warning are checked too.
    EXPECT_EQ(status->text().contains(QStringLiteral("Other users of this computer can change the "
                                                     "folder %1")
                                          .arg(workingdir)),
              GetParam().warned)
        << status->text().toStdString();
    startup.mainWindow()->hide();
}

// Write permission beyond the owner decides: 0755 lets others read and enter and stays silent,
// while 0770 lets the group write and warns.
INSTANTIATE_TEST_SUITE_P(App, StartupWarning,
                         ::testing::Values(ModeCase{"Private", 0700, false},
                                           ModeCase{"Readable", 0755, false},
                                           ModeCase{"GroupWritable", 0770, true},
                                           ModeCase{"WorldWritable", 0777, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Logging off inside the running program: while the login dialog is the only window, its
// closing after the next user's login must not end the program.
TEST(LogOffWhileRunning, TheNextUserGetsTheWindow)
{
    TempWorkdir t;
    const QString workingdir = t.mkdir(QStringLiteral("appdata/Lorvenda ZQ/"));
    for (const char *name : {"anna", "bert"}) {
        NewAccount account;
        account.name = QLatin1String(name);
        account.password = QStringLiteral("pw-") + account.name;
        ASSERT_EQ(createAccount(workingdir, account), CreateAccountResult::Created);
    }
    test::ModalDriver answers;
    // Answers the dialog that the log-off brings up. It steps through the accounts until bert is
    // shown; the limit of two steps keeps a dialog that never shows him from looping forever.
    answers.expect(QStringLiteral("login1"), [](QWidget *d) {
        for (int i = 0; i < 2 && test::child<QLabel>(d, "labelUserName")->text() != "bert"; ++i)
            test::click(d, "buttonNext");
        test::type(d, "editPassword", QStringLiteral("pw-bert"));
        test::click(d, "buttonLogin");
    });
    QString userAfter;
    bool visibleAfter = false;
    DiaryStartup::Hooks hooks;
    hooks.showLogin = [&](Tmain1 &main) {
        // The first login goes straight through the account store, so the only login dialog in
        // this test is the one after the log-off.
        LoggedInUser anna;
        if (loginUser(main.document().dirs().workingdir, QStringLiteral("anna"),
                      QStringLiteral("pw-anna"), anna)
            != LoginResult::Ok)
            return false;
        main.startDiary(anna, false);
        // Queued so that the log-off happens inside the running event loop, after this hook has
        // returned and start-up has finished its part.
        QTimer::singleShot(0, &main, [&] {
            main.logOffAction()->trigger();
            // Still running a moment later: the program did not end with the dialog.
            QTimer::singleShot(200, &main, [&] {
                userAfter = main.document().user().username;
                visibleAfter = main.isVisible();
                // An exit code that an ordinary end does not give: if run() returns 7, this
                // callback ended the loop and not the closing of the last window.
                QCoreApplication::exit(7);
            });
        });
        return true;
    };
    DiaryStartup startup(hooks);
    EXPECT_EQ(startup.run({}), 7);
    EXPECT_EQ(userAfter, QStringLiteral("bert"));
    EXPECT_TRUE(visibleAfter);
    startup.mainWindow()->hide();
}

// Looks through all top-level widgets, hidden ones included, so it also finds a main window that
// DiaryStartup has not handed out yet.
bool mainWindowExists()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Tmain1 *>(w))
            return true;
    return false;
}

// The two ways into the diary; the name becomes the last part of the test's name.
struct LoginCase
{
    const char *name;
    bool automatic; // autologin.ini names the account
};

// Gives each test a working directory with the account anna. The directory member must come before
// the path that is made from it, because members are initialised in order of declaration.
class LoginBeforeWindow : public ::testing::TestWithParam<LoginCase>
{
protected:
    TempWorkdir t;
    QString workingdir = t.mkdir(QStringLiteral("appdata/Lorvenda ZQ/"));

    void SetUp() override
    {
        NewAccount account;
        account.name = QStringLiteral("anna");
        account.password = QStringLiteral("pw-anna");
        ASSERT_EQ(createAccount(workingdir, account), CreateAccountResult::Created);
    }
};

// The program's own hooks: the login, by dialog or automatic, comes before the main window is
// built; the window then opens with the user's diary and what start-up found out.
TEST_P(LoginBeforeWindow, TheWindowIsBuiltForTheLoggedInUser)
{
    if (GetParam().automatic) {
        ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("anna"), QStringLiteral("pw-anna")));
    }
    test::ModalDriver answers;
    // Starts as true so that the check below also fails when the dialog never came up and the
    // action never ran.
    bool windowDuringDialog = true;
    if (!GetParam().automatic)
        answers.expect(QStringLiteral("login1"), [&](QWidget *d) {
            windowDuringDialog = mainWindowExists();
            test::type(d, "editPassword", QStringLiteral("pw-anna"));
            test::click(d, "buttonLogin");
        });
    DiaryStartup::Hooks hooks = standardHooks();
    bool windowDuringLogin = true;
    // Wraps the standard login to look for a window just before it runs. The standard hook is
    // copied into the lambda before the assignment replaces it; calling hooks.login from inside
    // would call this lambda again without end.
    hooks.login = [&, standard = hooks.login](DirectorySet &dirs, LoggedInUser *user) {
        windowDuringLogin = mainWindowExists();
        return standard(dirs, user);
    };
    // The last step before the message loop: the loop must run after the login.
    hooks.checkForUpdates
        = [](Tmain1 &) { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(7); }); };
    DiaryStartup startup(hooks);
    EXPECT_EQ(startup.run({}), 7);
    EXPECT_FALSE(windowDuringLogin);
    // With the automatic login no dialog action is registered and the flag keeps its starting
    // value, so it means something only in the dialog case.
    if (!GetParam().automatic) {
        EXPECT_FALSE(windowDuringDialog);
    }
    Tmain1 *main = startup.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->document().user().username, QStringLiteral("anna"));
    EXPECT_EQ(main->document().dirs().workingdir, workingdir);
    EXPECT_EQ(main->document().dirs().userdir, workingdir + QStringLiteral("anna/"));
    EXPECT_TRUE(main->document().flags().lang_dev_mode);
    EXPECT_FALSE(main->document().flags().termIm);
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Lorvenda ZQ - Version ")));
    // The action is available exactly when the login was automatic.
    EXPECT_EQ(main->autoLogOffAction()->isEnabled(), GetParam().automatic);
    main->hide();
}

INSTANTIATE_TEST_SUITE_P(App, LoginBeforeWindow,
                         ::testing::Values(LoginCase{"Dialog", false},
                                           LoginCase{"Automatic", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Closing the login dialog ends the program before any window is built.
TEST_F(LoginBeforeWindow, ACancelledLoginBuildsNoWindow)
{
    // A plain TEST_F on the parameterised fixture: it runs once and has no parameter, so neither
    // it nor SetUp may call GetParam().
    test::ModalDriver answers;
    answers.expect(QStringLiteral("login1"), &test::ModalDriver::reject);
    // The update check comes after the login, so it shows whether start-up went on in spite of the
    // cancelled dialog.
    bool updateChecked = false;
    DiaryStartup::Hooks hooks = standardHooks();
    hooks.checkForUpdates = [&](Tmain1 &) { updateChecked = true; };
    DiaryStartup startup(hooks);
    // Cancelling is an ordinary end with code 0, and no main window was ever made, not even a
    // hidden one.
    EXPECT_EQ(startup.run({}), 0);
    EXPECT_EQ(startup.mainWindow(), nullptr);
    EXPECT_FALSE(mainWindowExists());
    EXPECT_FALSE(updateChecked);
}

} // namespace
