#pragma once

#include "tests/support/TempWorkdir.h"

#include "entries/EntryBody.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/Tmain1.h"
#include <QToolBox>
#include "platform/ui/Prompt.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"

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
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace lrvzq::test {

// Answers the window's own modal dialogs in the order they are expected, as a user would click.
class DialogAnswers
{
public:
    using Action = std::function<void(QWidget *dialog)>;
    DialogAnswers()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    void expect(const QString &objectName, Action action) { m_queue.push_back({objectName, std::move(action)}); }
    bool allAnswered() const { return m_queue.empty(); }
    QStringList shown() const { return m_shown; }

    static void click(QWidget *dialog, const char *name)
    {
        auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // Radio buttons take clicks on their indicator and text only, not on the stretched rest.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Picks an option (if given) and presses Next; "CloseButton" cancels.
    static Action choose(const char *option, const char *button = "GoOn")
    {
        return [option, button](QWidget *d) {
            if (option)
                click(d, option);
            click(d, button);
        };
    }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_last || !w->isVisible())
            return;
        m_last = w;
        m_shown << w->objectName();
        if (m_queue.empty() || m_queue.front().first != w->objectName()) {
            ADD_FAILURE() << "unexpected dialog " << w->objectName().toStdString();
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        Action action = std::move(m_queue.front().second);
        m_queue.pop_front();
        action(w);
        m_last = nullptr;
    }
    QTimer m_timer;
    std::deque<std::pair<QString, Action>> m_queue;
    QWidget *m_last = nullptr;
    QStringList m_shown;
};

// A logged-in main window over a private working directory.
class MainWindowFixture : public ::testing::Test
{
protected:
    TempWorkdir tmp;
    LoggedInUser user;
    std::unique_ptr<Tmain1> w;
    bool passwordAnswer = false;
    DialogAnswers answers;

    static inline const QDate D1{2013, 5, 12};
    static inline const QDate D2{2013, 5, 20};

    void SetUp() override
    {
        ui::Prompt::setAutomatic(true);
        ui::Prompt::clearQueue();
        LangContext::reset();
        resetMessages();
        const QString working = tmp.mkdir(QStringLiteral("work/"));
        user.username = QStringLiteral("anna");
        user.userpw = QStringLiteral("secret");
        user.userdir = tmp.mkdir(QStringLiteral("work/anna/"));
        LangContext::configure(tmp.mkdir(QStringLiteral("lang/")), user.userdir);
        w = std::make_unique<Tmain1>();
        w->dirs.workingdir = working;
        w->prompts.ask = [this](QWidget *, PasswordReason, const EntryInfo &) { return passwordAnswer; };
    }
    void TearDown() override
    {
        EXPECT_TRUE(answers.allAnswered());
        if (w) {
            w->openeddiary.changed = false;
            w->hide();
        }
        w.reset();
        ui::Prompt::clearQueue();
    }

    void login()
    {
        w->startDiary(user, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->finishedCurrentAction = true;
    }

    // An entry stored directly through the store (as an earlier session would have left it).
    void storeEntry(const QDate &day, int n, const QString &text, const QString &title = QString(),
                    const LoggedInUser *owner = nullptr)
    {
        EntryStore store(owner ? *owner : user);
        QTextDocument doc;
        doc.setPlainText(text);
        OpenedDiary state;
        state.title = title;
        QString error;
        ASSERT_TRUE(store.saveEntry(n, day, doc, -1, state, &error)) << error.toStdString();
    }
    QString storedText(const QDate &day, int n) const
    {
        EntryStore store(user);
        EntryReadResult r = store.readEntry(day, n);
        return r.ok() ? entrybody::plainText(r.body).trimmed() : QStringLiteral("<%1>").arg(int(r.status));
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
    void key(QKeyCombination keyCombo)
    {
        QApplication::setActiveWindow(w.get()); // a closed dialog may have taken the activation along
        QTest::keyClick(w->editor(), keyCombo.key(), keyCombo.keyboardModifiers());
    }
    void type(const QString &text)
    {
        w->editor()->setFocus();
        w->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->editor(), text);
    }
    void pickDay(const QDate &day) { w->calendar()->setSelectedDate(day); }
    void pickDayListRow(int row)
    {
        w->sidePane()->setCurrentIndex(Tmain1::PageDayList);
        QApplication::processEvents();
        QListWidget *list = w->dayList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    QString editorText() const { return w->editor()->toPlainText().trimmed(); }
    bool isOpened() const { return w->openeddiary.opened; }
    bool isChanged() const { return w->openeddiary.changed; }
};

} // namespace lrvzq::test
