/*
 * Shows a window-modal wait message with a bar that needs no progress values. The constructor
 * prepares it hidden; showNow() brings it on screen before the caller goes on with its work.
 */
#include "online/ui/Twait_animated1.h"

#include "lang/Translate.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace lrvzq {

Twait_animated1::Twait_animated1(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_owner(owner)
    , m_label(new QLabel)
{
    setObjectName(QStringLiteral("Twait_animated1"));
    const QString section = QStringLiteral("dialog_busy2");
    setWindowTitle(translate(section, QStringLiteral("caption"), QStringLiteral("Please wait...")));
    m_label->setText(translate(section, QStringLiteral("label_waittext"),
                               QStringLiteral("Collecting information from the server...")));
    releaseLanguageFile();
    m_label->setAlignment(Qt::AlignCenter);
    auto *bar = new QProgressBar;
    bar->setRange(0, 0); // moves on its own while the request runs
    bar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(bar);
    setWindowModality(Qt::WindowModal);
    resize(360, 90);
}

void Twait_animated1::showNow()
{
    // Without an owner the position is left to the window system.
    if (m_owner)
        move(m_owner->geometry().center() - rect().center());
    show();
    raise();
    // Paints without waiting for the caller to return to the event loop. The events handled next
    // let the window appear, while clicks and keys stay queued, so the user cannot start something
    // else from inside this call.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString Twait_animated1::text() const
{
    return m_label->text();
}

} // namespace lrvzq
