#pragma once

#include <QDate>
#include <QString>

namespace lrvzq {

// A day written month.day.year without leading zeros, month first (12 May 2013 is "5.12.2013"). It
// names the day folder below userdir and the section of every information file of that day.
QString dayFolderName(const QDate &date);
// Splits at the first two full stops and reads month, day and year. An invalid date for anything
// that is not such a name (the listing skips those folders).
QDate parseDayFolderName(const QString &name);

} // namespace lrvzq
