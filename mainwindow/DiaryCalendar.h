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

signals:
    // The user chose a day: a new selection, or a click on the day that is already selected.
    void dayChosen(const QDate &day);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CountProvider m_count;
    QWidget *m_dayCells = nullptr; // viewport of the day table
    QDate m_selectedAtPress;
};

} // namespace lrvzq
