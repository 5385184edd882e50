#pragma once

#include "entries/EntryTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace lrvzq {

class EntryStore;

// The days a chronicle shows, both ends included; an open period (null ends) shows every entry.
struct ChroniclePeriod
{
    QDate first;
    QDate last;

    bool isAll() const { return first.isNull() && last.isNull(); }
    bool contains(const QDate &day) const;

    static ChroniclePeriod all() { return {}; }
    // Today and the six days before.
    static ChroniclePeriod lastSevenDays(const QDate &today);
    // The first to the last day of today's month.
    static ChroniclePeriod thisMonth(const QDate &today);
    // The days from start to end, both included (none when start is after end).
    static ChroniclePeriod between(const QDate &start, const QDate &end);
};

// The entries of the period in date order, entries of a day by number (the caption order of the
// listing would put "10th" before "2nd"). Only the folders are listed: no entry is opened.
diaryResults chronicleEntries(const EntryStore &store, const ChroniclePeriod &period);
// The same over a listing already made.
diaryResults chronicleEntries(diaryResults entries, const ChroniclePeriod &period);

// MSG_MONTH1 .. MSG_MONTH12 ("Jan" .. "Dec", May as "Mai"); empty for other values.
QString monthAbbreviation(int month);
// "Mai/13": the month's abbreviation and the last two digits of the four-digit year.
QString cardMonthText(const QDate &day);
// Short date + " - " + short time in the interface language; empty for an unknown time.
QString cardTimeText(const QDateTime &when);

} // namespace lrvzq
