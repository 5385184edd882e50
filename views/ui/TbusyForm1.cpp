/*
 * Builds a small fixed-size box and puts it on the screen in one blocking call, for work done on
 * the same thread. BusyWindowScope ties it to a block: the constructor shows the box and the
 * destructor removes it, also when the block is left early.
 */
#include "views/ui/TbusyForm1.h"

#include "lang/Translate.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace lrvzq {

TbusyForm1::TbusyForm1(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TbusyForm1"));
    setFixedSize(406, 81);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    auto *icon = new QLabel(frame);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_text = new QLabel(frame);
    m_text->setObjectName(QStringLiteral("label_waittext"));
    QFont font = m_text->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_text->setFont(font);
    row->addSpacing(12);
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(m_text, 1);
}

void TbusyForm1::showNow()
{
    m_text->setText(translate(QStringLiteral("dialog_busy"), QStringLiteral("label_waittext"),
                              QStringLiteral("Just a moment please...")));
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner      ? owner->frameGeometry()
                       : screen() ? screen()->availableGeometry()
                                  : QRect();
    // Centre on centre: an owner frame of 1000 by 700 at the origin has its centre at (499, 349),
    // the box at (202, 40), so the box goes to (297, 309).
    if (area.isValid())
        move(area.center() - rect().center());
    show();
    raise();
    // Painted now: the work that follows keeps the event loop busy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyWindowScope::BusyWindowScope(QWidget *owner)
    : m_window(new TbusyForm1(owner))
{
    m_window->showNow();
}

BusyWindowScope::~BusyWindowScope()
{
    m_window->close();
    // The delete takes the box off the screen whatever became of the close, which QDialog passes
    // to the empty reject().
    delete m_window;
}

} // namespace lrvzq
