#include "webupdate/ui/UpdatePart.h"

#include "mainwindow/Tmain1.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace lrvzq;

// The indicator in the real window starts the updater the way "Look for updates" does.
TEST(UpdateIndicator, ClickRunsTheLookForUpdatesCommand)
{
    test::TempWorkdir work;
    Tmain1 window;
    installUpdatePart(window);
    auto *indicator = window.findChild<QLabel *>("updateIndicator1");
    auto *command = window.findChild<QAction *>("SearchForUpdates1");
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(command, nullptr);
    window.show();
    window.showUpdateIndicator();
    ASSERT_TRUE(indicator->isVisible());
    // The command itself is the editing commands' own; here only whether the click reaches it.
    command->disconnect();
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::mouseClick(indicator, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    QTest::mouseClick(indicator, Qt::RightButton);
    EXPECT_EQ(triggered.count(), 1);
}
