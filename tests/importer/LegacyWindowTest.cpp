// The predecessor importer driven as a user would: the diary's hand-over of user and password,
// the data folder typed in, the days, the password prompt for one archive, a refused close while
// importing, and the result.
#include "tests/importer/LegacyTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"

#include "importer/ui/Tmain1.h"
#include "lang/Messages.h"
#include "startup/Startup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace lrvzq;
using namespace lrvzq::test;
using lrvzq::legacy::Tmain1;

namespace {

// Drives the importer's window through its steps with typed text, key presses and clicks, then
// checks labels, result list and stored entries. SetUp adds the directories the window needs to
// the archive fixture and empties the log of prompts. One test walks from the handed-over login to
// the Finish button, with a ModalDriver answering the password prompt; the other stays at step 1
// with a wrong login.
class LegacyWindow : public LegacyFixture
{
protected:
    DirectorySet dirs;

    void SetUp() override
    {
        // Has to run first: the temporary folder's contents and the account come from it.
        LegacyFixture::SetUp();
        dirs.curdir = t.mkdir(QStringLiteral("bin/"));
        dirs.picdir = t.mkdir(QStringLiteral("bin/pics/"));
        dirs.workingdir = workingdir;
        // The log is shared between tests, and StepOneStaysOnAnUnknownUserOrAWrongPassword
        // compares it as a whole.
        PromptLog::clear();
    }
};

TEST_F(LegacyWindow, ImportsTheDataFolderStepByStep)
{
    Tmain1 w(dirs);
    // The diary hands over user (any case) and password: step 1 passes at once.
    w.applyCredentials(QStringLiteral("ANNA"), SecretString(QStringLiteral("Geheim1")));
    ASSERT_EQ(w.step(), 2);
    EXPECT_EQ(getLastLoggedInUser(workingdir), QStringLiteral("anna"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), QStringLiteral("Step 2 of 5"));
    auto *next = child<QPushButton>(&w, "ForwardButton");
    EXPECT_FALSE(next->isEnabled());
    type(&w, "Edit1", dataDir);
    ASSERT_TRUE(next->isEnabled());
    enter(&w, "Edit1");
    ASSERT_EQ(w.step(), 3);

    auto *days = child<QListWidget>(&w, "CheckListBox1");
    ASSERT_EQ(days->count(), 4);
    // Untick everything by keys: Next goes off; tick back all but 6.3.2009.
    days->setFocus();
    // The days start out ticked and Space toggles the current one, so this round unticks all four.
    for (int row = 0; row < days->count(); ++row) {
        days->setCurrentRow(row);
        QTest::keyClick(days, Qt::Key_Space);
    }
    EXPECT_FALSE(next->isEnabled());
    // Three days get their tick back; 6.3.2009 stays off and must not be imported.
    for (int row = 0; row < days->count(); ++row) {
        days->setCurrentRow(row);
        if (days->item(row)->text() != QLatin1String("6.3.2009"))
            QTest::keyClick(days, Qt::Key_Space);
    }
    ASSERT_TRUE(next->isEnabled());

    // Has to be set up before the click on Next, because that click returns only after the import,
    // with the prompt opened and answered inside it.
    ModalDriver driver;
    driver.expect(QStringLiteral("TenterPW1"), [](QWidget *dialog) {
        auto *edit = child<QLineEdit>(dialog, "Edit1");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        type(dialog, "Edit1", QStringLiteral("Alt-Pw"));
        click(dialog, "button_import");
    });
    bool closeTried = false, stayedOpen = false;
    // The progress signal arrives while the import is still running inside the click, which is the
    // moment to try closing the window.
    QObject::connect(child<QProgressBar>(&w, "ProgressBar1"), &QProgressBar::valueChanged, &w,
                     [&](int value) {
                         // Limits the attempt to a single one, at the first step of progress.
                         if (value != 1 || closeTried)
                             return;
                         closeTried = true;
                         w.close();
                         stayedOpen = w.isVisible();
                     });
    click(&w, "ForwardButton");
    ASSERT_EQ(w.step(), 5);
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(closeTried);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(PromptLog::messages().contains(
        QStringLiteral("The import is running. Please wait until it has ended.")));

    // Imported are 5.3. and 7.3., skipped is holiday. The unticked 6.3. is not counted, hence
    // three rows in the result list.
    EXPECT_EQ(child<QLabel>(&w, "labelSummary")->text(),
              QStringLiteral("2 days imported, 1 skipped, 0 failed."));
    EXPECT_EQ(child<QListWidget>(&w, "ListBoxResults")->count(), 3);
    EXPECT_EQ(store().countEntriesOfDay(QDate(2009, 3, 6)), 0);
    EXPECT_EQ(store().countEntriesOfDay(QDate(2009, 3, 7)), 1);
    EXPECT_EQ(next->text(), QStringLiteral("Finish"));
    click(&w, "ForwardButton");
    EXPECT_FALSE(w.isVisible());
    expectVerifyPasses();
}

TEST_F(LegacyWindow, StepOneStaysOnAnUnknownUserOrAWrongPassword)
{
    Tmain1 w(dirs);
    w.applyCredentials(QStringLiteral("berta"), SecretString(QStringLiteral("Geheim1")));
    EXPECT_EQ(w.step(), 1);
    // An unknown user leaves the selection empty instead of falling back to an existing account.
    EXPECT_EQ(child<QComboBox>(&w, "ComboBox1")->currentIndex(), -1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(child<QPushButton>(&w, "ForwardButton")->isEnabled());

    child<QComboBox>(&w, "ComboBox1")->setCurrentIndex(0);
    EXPECT_EQ(child<QLineEdit>(&w, "Edit2")->echoMode(), QLineEdit::Password);
    type(&w, "Edit2", QStringLiteral("falsch"));
    enter(&w, "Edit2");
    EXPECT_EQ(w.step(), 1);
    // The list holds exactly one message, so the failed hand-over of "berta" before it raised no
    // prompt.
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_LOGIN_FAILED)});
    // The last user is recorded when step 1 is passed, and neither attempt got that far.
    EXPECT_TRUE(getLastLoggedInUser(workingdir).isEmpty());
}

} // namespace
