#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

namespace lrvzq::test {

// Answers modal dialogs as they come up: for each dialog object name one action, run once when that
// dialog is the active modal widget; each name is recorded once, at its first appearance. Lets a
// test drive nested exec() calls like a user would.
class ModalDriver
{
public:
    ModalDriver()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    void on(const QString &objectName, std::function<void(QWidget *)> action)
    {
        m_actions[objectName] = std::move(action);
    }
    QStringList seen() const { return m_seen; }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_current)
            return;
        m_current = w;
        if (!m_seen.contains(w->objectName()))
            m_seen.append(w->objectName());
        auto it = m_actions.find(w->objectName());
        if (it == m_actions.end())
            return;
        auto action = std::move(it->second);
        m_actions.erase(it);
        // Run outside the timer's slot: an action that opens a nested dialog must not block polling.
        QTimer::singleShot(0, w, [action, w] { action(w); });
    }

    QTimer m_timer;
    std::map<QString, std::function<void(QWidget *)>> m_actions;
    QWidget *m_current = nullptr;
    QStringList m_seen;
};

template<typename T = QWidget>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void type(QWidget *parent, const char *edit, const QString &text)
{
    auto *e = child<QLineEdit>(parent, edit);
    e->setFocus();
    QTest::keyClicks(e, text);
}

inline void enter(QWidget *parent, const char *edit)
{
    QTest::keyClick(child<QLineEdit>(parent, edit), Qt::Key_Return);
}

inline void click(QWidget *parent, const char *button)
{
    auto *b = child<QAbstractButton>(parent, button);
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace lrvzq::test
