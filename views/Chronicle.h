#pragma once

#include "entries/EntryTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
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

// The entries of a period a few days at a time, earliest first: the same entries in the same order
// as chronicleEntries, but a long diary's chronicle can show its first cards before the last day
// folder is read. Only the user folder is read when it is made.
class ChronicleListing
{
public:
    ChronicleListing(const EntryStore &store, const ChroniclePeriod &period);

    bool atEnd() const { return m_next >= m_folders.size(); }
    // The entries of the next day folders, until at least `wanted` came or the listing ends.
    diaryResults next(int wanted);

private:
    struct DayFolder
    {
        QDate day;
        QString path; // ends in "/"
    };
    QList<DayFolder> m_folders; // in the period, earliest first
    qsizetype m_next = 0;
};

// MSG_MONTH1 .. MSG_MONTH12 ("Jan" .. "Dec", May as "Mai"); empty for other values.
QString monthAbbreviation(int month);
// "Mai/13": the month's abbreviation and the last two digits of the four-digit year.
QString cardMonthText(const QDate &day);
// Short date + " - " + short time in the interface language; empty for an unknown time.
QString cardTimeText(const QDateTime &when);

} // namespace lrvzq
