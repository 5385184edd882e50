#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace lrvzq::test {

ModalDriver::ModalDriver()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

ModalDriver::~ModalDriver()
{
    QStringList missing;
    for (const auto &[name, action] : m_expected)
        missing << name;
    EXPECT_TRUE(missing.isEmpty())
        << "dialogs that never came up: " << missing.join(QStringLiteral(", ")).toStdString();
}

void ModalDriver::expect(const QString &objectName, Action action)
{
    m_expected.emplace_back(objectName, std::move(action));
}

void ModalDriver::always(const QString &objectName, Action action)
{
    m_always[objectName] = std::move(action);
}

void ModalDriver::reject(QWidget *dialog)
{
    if (auto *d = qobject_cast<QDialog *>(dialog))
        d->reject();
    else
        dialog->close();
}

bool ModalDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        std::erase_if(m_showing, [watched](const Showing &s) { return s.dialog == watched; });
    }
    return false;
}

ModalDriver::Showing *ModalDriver::showing(QWidget *dialog)
{
    std::erase_if(m_showing, [](const Showing &s) { return s.dialog.isNull(); });
    const auto it = std::find_if(m_showing.begin(), m_showing.end(),
                                 [dialog](const Showing &s) { return s.dialog == dialog; });
    return it == m_showing.end() ? nullptr : &*it;
}

void ModalDriver::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible())
        return;
    const QString name = dialog->objectName();
    const Showing *known = showing(dialog);
    if (!known) {
        m_showing.push_back({dialog, false});
        dialog->installEventFilter(this);
        m_seen << name;
        if (answerNext(dialog))
            return;
        if (const auto it = m_always.find(name); it != m_always.end())
            answer(dialog, it->second);
        else
            fail(dialog, "unexpected dialog " + name.toStdString());
        return;
    }
    // Its answer is still running (a nested dialog is above it), or it is left open on purpose.
    if (!known->answered || m_always.count(name))
        return;
    if (!answerNext(dialog))
        fail(dialog, "dialog " + name.toStdString() + " is still open after its answer");
}

bool ModalDriver::answerNext(QWidget *dialog)
{
    if (m_expected.empty() || m_expected.front().first != dialog->objectName())
        return false;
    Action action = std::move(m_expected.front().second);
    m_expected.pop_front();
    answer(dialog, std::move(action));
    return true;
}

void ModalDriver::answer(QWidget *dialog, Action action)
{
    showing(dialog)->answered = false;
    // Qt never fires a timer again while its own slot runs: an answer that opens a nested dialog
    // from inside this slot would stop the polling, so the answer runs from an event of its own.
    QTimer::singleShot(0, dialog, [self = QPointer<ModalDriver>(this), dialog, action] {
        action(dialog);
        if (Showing *s = self ? self->showing(dialog) : nullptr)
            s->answered = true;
    });
}

void ModalDriver::fail(QWidget *dialog, const std::string &why)
{
    const QString wanted = m_expected.empty() ? QStringLiteral("none") : m_expected.front().first;
    ADD_FAILURE() << why << " (next expected: " << wanted.toStdString() << ")";
    answer(dialog, &ModalDriver::reject);
}

void type(QWidget *parent, const char *edit, const QString &text)
{
    auto *e = child<QLineEdit>(parent, edit);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    QTest::keyClicks(e, text);
}

void enter(QWidget *parent, const char *edit)
{
    auto *e = child<QLineEdit>(parent, edit);
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Return);
}

void click(QWidget *parent, const char *button)
{
    auto *b = child<QAbstractButton>(parent, button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << button;
    // Radio buttons and check boxes take clicks on their indicator and text only, not on the
    // stretched rest of their row: click near the left edge.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(qMin(8, b->width() / 2), b->height() / 2));
}

} // namespace lrvzq::test
