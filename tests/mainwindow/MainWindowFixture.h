/*
 * Builds a real main window over a temporary directory and drives it through key presses, clicks
 * and date changes. SetUp creates the window without logging in, so a test stores its entries
 * first and then calls login, which starts the diary on them. The storing and reading helpers make
 * their own EntryStore on the same user directory, so they test what was written rather than what
 * the window holds. Answers to dialogs and message boxes are queued before the command that raises
 * them.
 */
#pragma once

#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TempWorkdir.h"

#include "entries/EntryBody.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/Tmain1.h"
#include "platform/ui/Prompt.h"
#include <QToolBox>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace lrvzq::test {

// The window's wizard dialogs: picks an option (if given) and presses Next; "CloseButton" cancels.
inline ModalDriver::Action choose(const char *option, const char *button = "GoOn")
{
    // Captures the bare pointers, so the names must outlive the returned action; string literals
    // do.
    return [option, button](QWidget *d) {
        if (option)
            click(d, option);
        click(d, button);
    };
}

// A logged-in main window over a private working directory.
class MainWindowFixture : public ::testing::Test
{
protected:
    TempWorkdir tmp;
    LoggedInUser user;
    std::unique_ptr<Tmain1> w;
    // Answer to the next password prompt. The hook in SetUp reads it at the moment of asking, so a
    // test can change it between two prompts.
    bool passwordAnswer = false;
    ModalDriver answers;

    static inline const QDate D1{2013, 5, 12};
    static inline const QDate D2{2013, 5, 20};

    void SetUp() override
    {
        // These settings are reached through static and free functions and would outlive one
        // test's window, so they are reset before the window is built.
        ui::Prompt::setAutomatic(true);
        ui::Prompt::clearQueue();
        LangContext::reset();
        resetMessages();
        const QString working = tmp.mkdir(QStringLiteral("work/"));
        user.username = QStringLiteral("anna");
        user.userpw = QStringLiteral("secret");
        // Tests append file names straight to this path, as in userdir + "user.ini", so it must
        // end in a slash.
        user.userdir = tmp.mkdir(QStringLiteral("work/anna/"));
        LangContext::configure(tmp.mkdir(QStringLiteral("lang/")), user.userdir);
        w = std::make_unique<Tmain1>();
        w->document().dirs().workingdir = working;
        w->entryPrompts().ask
            = [this](QWidget *, PasswordReason, const EntryInfo &) { return passwordAnswer; };
    }
    void TearDown() override
    {
        // Catches a queued dialog that never appeared, even if the test itself does not check.
        EXPECT_TRUE(answers.allAnswered());
        if (w) {
            // A test may end with unsaved text; clearing the flag first leaves teardown no changes
            // to ask about.
            w->document().openeddiary().changed = false;
            w->hide();
        }
        w.reset();
        ui::Prompt::clearQueue();
    }

    void login()
    {
        w->startDiary(user, false);
        w->show();
        // Qt delivers shortcuts to the active window, so the key tests depend on this.
        QApplication::setActiveWindow(w.get());
        w->document().flags().finishedCurrentAction = true;
    }

    // An entry stored directly through the store (as an earlier session would have left it).
    void storeEntry(const QDate &day, int n, const QString &text, const QString &title = QString(),
                    const LoggedInUser *owner = nullptr)
    {
        // An owner copied from user keeps the same directory but can carry another password, which
        // puts a locked entry into this diary.
        EntryStore store(owner ? *owner : user);
        QTextDocument doc;
        doc.setPlainText(text);
        OpenedDiary state;
        state.title = title;
        QString error;
        // The assertion returns from this helper, not from the test, which runs on after a failed
        // store.
        ASSERT_TRUE(store.saveEntry(n, day, doc, -1, state, &error)) << error.toStdString();
    }
    // A failed read comes back as its status number, for example <2>, so a mismatch shows the
    // cause.
    QString storedText(const QDate &day, int n) const
    {
        EntryStore store(user);
        EntryReadResult r = store.readEntry(day, n);
        return r.ok() ? entrybody::plainText(r.body).trimmed()
                      : QStringLiteral("<%1>").arg(int(r.status));
    }
    int count(const QDate &day) const { return EntryStore(user).countEntriesOfDay(day); }

    void trigger(QAction *action)
    {
        auto *button = w->findChild<QToolButton *>(QStringLiteral("btn_") + action->objectName());
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            action->trigger();
    }
    // Goes to the editor rather than to the action, so the shortcut itself is tested.
    void key(QKeyCombination keyCombo)
    {
        QApplication::setActiveWindow(
            w.get()); // a closed dialog may have taken the activation along
        QTest::keyClick(w->editor(), keyCombo.key(), keyCombo.keyboardModifiers());
    }
    void type(const QString &text)
    {
        // The cursor goes to the end first, so typing " X" into "two" gives "two X".
        w->editor()->setFocus();
        w->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->editor(), text);
    }
    void pickDay(const QDate &day) { w->calendar()->setSelectedDate(day); }
    void pickDayListRow(int row)
    {
        // The page must be showing and its pending events handled before the row's rectangle is a
        // usable click position.
        w->sidePane()->setCurrentIndex(Tmain1::PageDayList);
        QApplication::processEvents();
        QListWidget *list = w->dayList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    QString editorText() const { return w->editor()->toPlainText().trimmed(); }
    bool isOpened() const { return w->document().openeddiary().opened; }
    bool isChanged() const { return w->document().openeddiary().changed; }
};

} // namespace lrvzq::test
