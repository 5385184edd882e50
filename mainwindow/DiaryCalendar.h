#pragma once

#include <QCalendarWidget>

#include <functional>

namespace lrvzq {

// The calendar of the side pane: weeks start on Monday; a day with entries shows their number in a
// small badge when a count provider is set (0 = no badge).
class DiaryCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    using CountProvider = std::function<int(const QDate &day)>;

    explicit DiaryCalendar(QWidget *parent = nullptr);

    void setCountProvider(CountProvider provider);
    // The badge text drawn for a day ("" = none).
    QString badgeText(const QDate &day) const;
    // Repaints the badges after entries were added or removed.
    void refreshBadges() { updateCells(); }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    CountProvider m_count;
};

} // namespace lrvzq
