#include "mainwindow/DiaryCalendar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace lrvzq {

DiaryCalendar::DiaryCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("AdvSmoothCalendar1"));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setMinimumHeight(205); // cells tall enough for the entry badges beside the day numbers
    connect(this, &QCalendarWidget::selectionChanged, this,
            [this] { emit dayChosen(selectedDate()); });
    // A click on the selected day changes no selection, yet the user chose that day.
    connect(this, &QCalendarWidget::clicked, this, [this](QDate day) {
        if (day == m_selectedAtPress)
            emit dayChosen(day);
    });
    if (auto *view = findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"))) {
        m_dayCells = view->viewport();
        m_dayCells->installEventFilter(this);
    }
}

bool DiaryCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dayCells && m_dayCells) {
        if (event->type() == QEvent::MouseButtonPress)
            m_selectedAtPress = selectedDate();
        return false;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void DiaryCalendar::setCountProvider(CountProvider provider)
{
    m_count = std::move(provider);
    updateCells();
}

QString DiaryCalendar::badgeText(const QDate &day) const
{
    const int count = m_count ? m_count(day) : 0;
    return count > 0 ? QString::number(count) : QString();
}

void DiaryCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    const QString badge = badgeText(date);
    if (badge.isEmpty())
        return;
    painter->save();
    // Big enough to read at the normal font size; the cells are tall enough for it to sit above
    // the day number's corner.
    QFont font = painter->font();
    font.setPointSizeF(qMax(8.0, font.pointSizeF() * 0.85));
    font.setBold(true);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int height = metrics.height();
    const int side = qMax(metrics.horizontalAdvance(badge) + 6, height);
    const QRect badgeRect(rect.right() - side, rect.top() + 1, side, height);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xd0, 0x40, 0x30));
    painter->drawRoundedRect(badgeRect, badgeRect.height() / 2.0, badgeRect.height() / 2.0);
    painter->setPen(Qt::white);
    painter->drawText(badgeRect, Qt::AlignCenter, badge);
    painter->restore();
}

} // namespace lrvzq
