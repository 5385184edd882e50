#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace lrvzq {

// The period dialog of the chronicle: a start and an end calendar, both at today.
class Toverview1DateSelect : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 20;

    Toverview1DateSelect(const QString &picdir, QWidget *parent);

    QDate startDate() const;
    QDate endDate() const;

    QCalendarWidget *MonthCalendar1; // start
    QCalendarWidget *MonthCalendar2; // end
    QPushButton *nextButton;
    QPushButton *cancelButton;
    QPushButton *helpButton;

protected:
    // The same dialog under another language section and object name.
    struct Texts
    {
        const char *section;
        const char *objectName;
        const char *caption;
        const char *subcaption;
    };
    Toverview1DateSelect(const QString &picdir, QWidget *parent, const Texts &texts);
};

} // namespace lrvzq
