/*
 * Turns a date into its day folder name and back, with an empty string or an invalid date standing
 * for failure.
 */
#include "entries/DayFolder.h"

#include <QStringList>

namespace lrvzq {

QString dayFolderName(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1.%2.%3").arg(date.month()).arg(date.day()).arg(date.year());
}

namespace {
// Plain decimal digits only: "+5", " 5" or "0x5" are not part of a folder name we wrote.
bool readNumber(const QString &text, int *out)
{
    // Six digits at most keep toInt within the range of int.
    if (text.isEmpty() || text.size() > 6)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *out = text.toInt();
    return true;
}
} // namespace

QDate parseDayFolderName(const QString &name)
{
    const qsizetype first = name.indexOf(QLatin1Char('.'));
    const qsizetype second = first < 0 ? -1 : name.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return {};
    int month = 0, day = 0, year = 0;
    if (!readNumber(name.left(first), &month)
        || !readNumber(name.mid(first + 1, second - first - 1), &day)
        || !readNumber(name.mid(second + 1), &year))
        return {};
    // QDate rejects impossible days such as "2.30.2013"; a third full stop has already failed as a
    // non-digit in the year.
    return QDate(year, month, day);
}

} // namespace lrvzq
