#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lrvzq::test {

// Answers the modal dialogs a test brings up, as a user would. Whenever a dialog becomes the
// active modal widget it is matched by object name: answers given with expect() are used once
// each, in the order given; an answer given with always() is used at every appearance of its
// dialog. Any other dialog fails the test and is rejected, so a test never hangs on it.
// Answers run outside the polling timer, so an answer may open a nested dialog (exec() inside
// exec()) that is answered in turn; the outer one waits for its answer to return. A dialog still
// open after an expect() answer takes the next expected answer if that is for it, and otherwise
// fails; one answered by always() is left open (a progress window that closes by itself).
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QWidget *dialog)>;

    ModalDriver();
    ~ModalDriver() override; // fails the test when an expected dialog never came up

    void expect(const QString &objectName, Action action);
    void always(const QString &objectName, Action action);
    // A modal dialog the test shows and drives itself: recorded, never answered, never a failure.
    void ignore(const QString &objectName)
    {
        always(objectName, [](QWidget *) {});
    }

    bool allAnswered() const { return m_expected.empty(); }
    // Object names of the dialogs that came up, one per appearance, in order.
    QStringList seen() const { return m_seen; }

    // An answer that closes the dialog as its Cancel would.
    static void reject(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Showing
    {
        QPointer<QWidget> dialog;
        bool answered = false; // its answer has returned
    };

    void poll();
    Showing *showing(QWidget *dialog);
    bool answerNext(QWidget *dialog);
    void answer(QWidget *dialog, Action action);
    void fail(QWidget *dialog, const std::string &why);

    QTimer m_timer;
    std::deque<std::pair<QString, Action>> m_expected;
    std::map<QString, Action> m_always;
    std::vector<Showing> m_showing; // appeared and not hidden since
    QStringList m_seen;
};

// Widget input for dialog tests, by object name.
template<typename T = QWidget> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void type(QWidget *parent, const char *edit, const QString &text);
void enter(QWidget *parent, const char *edit);
void click(QWidget *parent, const char *button);

} // namespace lrvzq::test
