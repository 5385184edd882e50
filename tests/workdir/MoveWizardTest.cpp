/*
 * Drives the working directory wizard through key presses and button clicks, and checks both its
 * widgets and the files on disk. Each test gets a small temporary working directory, opens the
 * wizard on it and steps from the information page to the choice of target. From there one test
 * lets the move finish, one aborts it during copying and one has it refused before it begins.
 * Callbacks set on the wizard show whether the move was reported, and folder snapshots show that
 * an aborted move left the old place unchanged.
 */
#include "workdir/ui/TmoveWorkingDir1.h"

#include "platform/ui/Prompt.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TempWorkdir.h"
#include "tests/workdir/FolderSnapshot.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

class MoveWizard : public ::testing::Test
{
protected:
    TempWorkdir t;
    DirectorySet dirs;

    void SetUp() override
    {
        dirs.curdir = t.mkdir(QStringLiteral("prog/"));
        dirs.picdir = dirs.curdir + QStringLiteral("pics/");
        dirs.workingdir = t.mkdir(QStringLiteral("work/"));
        t.writeFile(QStringLiteral("work/lorvenda_zq.ini"), "[general]\n");
        // The account files hold 1536 + 1024 = 2560 bytes, which the wizard shows as 2.5KByte. The
        // ini file in the folder above them is copied too but not part of that size.
        t.writeFile(QStringLiteral("work/anna/user.ini"), QByteArray(1536, 'u'));
        t.writeFile(QStringLiteral("work/bert/1.2.2020/diary0.zqd"), QByteArray(1024, 'b'));
        test::PromptLog::clear();
    }

    // Selects the old text so the first key replaces it, then sends real key events, so that the
    // wizard's checks react after each character as they do for a user.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(MoveWizard, GoesThroughItsStepsAndSwitchesToTheNewPlace)
{
    TmoveWorkingDir1 wizard(dirs);
    QString movedTo;
    wizard.movedTo = [&](const QString &dir) { movedTo = dir; };
    wizard.show();
    EXPECT_EQ(wizard.accountsLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(wizard.sizeLabel->text(), QStringLiteral("2.5KByte"));
    EXPECT_EQ(wizard.leftButton->text(), QStringLiteral("Cancel"));

    QTest::mouseClick(wizard.rightButton, Qt::LeftButton);
    ASSERT_EQ(wizard.step(), 1);
    EXPECT_EQ(wizard.leftButton->text(), QStringLiteral("<< Previous"));
    EXPECT_FALSE(wizard.rightButton->isEnabled()) << "the field still names the current folder";
    type(wizard.targetEdit, dirs.workingdir.chopped(1)); // without the final "/"
    EXPECT_FALSE(wizard.rightButton->isEnabled());
    // A folder inside the working directory is refused, and here the wizard must also say why.
    type(wizard.targetEdit, dirs.workingdir + QStringLiteral("anna/sub"));
    EXPECT_FALSE(wizard.rightButton->isEnabled());
    EXPECT_FALSE(wizard.problemLabel->text().isEmpty());

    const QString target = t.path() + QStringLiteral("new/");
    type(wizard.targetEdit, target);
    ASSERT_TRUE(wizard.rightButton->isEnabled());
    // With the focus on the left button, Return would go back a step if the dialog followed the
    // focus.
    wizard.leftButton->setFocus();
    QTest::keyClick(&wizard, Qt::Key_Return); // the right button, not the focused one
    // The move goes on while the event loop turns, so the test keeps processing events until the
    // last step shows, for at most 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(wizard.step(), 3, 20000);

    EXPECT_EQ(movedTo, target);
    EXPECT_EQ(wizard.filesCopiedLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(wizard.summary->topLevelItemCount(), 3);
    EXPECT_FALSE(wizard.leftButton->isVisible());
    EXPECT_EQ(wizard.rightButton->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("bert/1.2.2020/diary0.zqd")));
    EXPECT_FALSE(QFileInfo::exists(dirs.workingdir));
    QTest::mouseClick(wizard.rightButton, Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(MoveWizard, TheAbortButtonReturnsToTheChoiceWithTheOldPlaceIntact)
{
    const auto before = test::folderSnapshot(dirs.workingdir);
    TmoveWorkingDir1 wizard(dirs);
    bool moved = false;
    wizard.movedTo = [&](const QString &) { moved = true; };
    // The wizard creates the move itself, so this static hook is the test's way to reach the
    // object before it starts.
    TmoveWorkingDir1::setMoveStartingHook([&](workdir::WorkdirMove *move) {
        move->setStepHook([&](int step) {
            // Steps count from 0 and the hook runs before each, so at step 1 the first file is
            // already copied and the abort has something to remove.
            if (step == 1)
                QTest::mouseClick(wizard.abortButton, Qt::LeftButton);
        });
    });
    wizard.show();
    QTest::mouseClick(wizard.rightButton, Qt::LeftButton);
    const QString target = t.path() + QStringLiteral("new/");
    type(wizard.targetEdit, target);
    QTest::mouseClick(wizard.rightButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(wizard.step(), 1, 20000);
    // The hook is static and its function refers to this test's local wizard, so it must be
    // cleared before the test ends.
    TmoveWorkingDir1::setMoveStartingHook({});

    EXPECT_FALSE(moved);
    EXPECT_EQ(wizard.targetEdit->text(), target) << "the field keeps its text";
    EXPECT_TRUE(
        test::PromptLog::messages().contains(QStringLiteral("Copying of files has been aborted.")));
    EXPECT_EQ(test::folderSnapshot(dirs.workingdir), before);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MoveWizard, UnsavedEditsTheUserKeepsStopTheMoveBeforeAnythingIsCopied)
{
    TmoveWorkingDir1 wizard(dirs);
    wizard.beforeMove = [] { return false; };
    wizard.show();
    QTest::mouseClick(wizard.rightButton, Qt::LeftButton);
    type(wizard.targetEdit, t.path() + QStringLiteral("new/"));
    QTest::mouseClick(wizard.rightButton, Qt::LeftButton);
    EXPECT_EQ(wizard.step(), 1);
    // The refusal by beforeMove comes before a move object is created, not merely before its first
    // copy.
    EXPECT_EQ(wizard.currentMove(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(t.path() + QStringLiteral("new/")));
}

} // namespace
