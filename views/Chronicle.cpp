/*
 * Selects the diary entries of a span of days, oldest first, and forms the short month and time
 * texts of a card. The whole period can come in one go from the store's listing, or in batches
 * from a ChronicleListing; both test days with the same ChroniclePeriod. A listing takes its
 * folder names once, when it is made, and next() moves forward through them, so a day folder added
 * later does not appear.
 */
#include "views/Chronicle.h"

#include "entries/DayFolder.h"
#include "entries/EntryStore.h"
#include "lang/Language.h"
#include "lang/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace lrvzq {

bool ChroniclePeriod::contains(const QDate &day) const
{
    if (isAll())
        return true;
    return (first.isNull() || day >= first) && (last.isNull() || day <= last);
}

ChroniclePeriod ChroniclePeriod::lastSevenDays(const QDate &today)
{
    // Both ends count, hence six: 10 May gives 4 to 10 May.
    return {today.addDays(-6), today};
}

ChroniclePeriod ChroniclePeriod::thisMonth(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    // One day before the next month's first, so month lengths need no table: February 2024 ends on
    // the 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

ChroniclePeriod ChroniclePeriod::between(const QDate &start, const QDate &end)
{
    return {start, end};
}

diaryResults chronicleEntries(diaryResults entries, const ChroniclePeriod &period)
{
    entries.removeIf([&](const diaryResult &r) { return !period.contains(r.datum); });
    std::sort(entries.begin(), entries.end(), [](const diaryResult &a, const diaryResult &b) {
        return a.datum != b.datum ? a.datum < b.datum : a.entry < b.entry;
    });
    return entries;
}

diaryResults chronicleEntries(const EntryStore &store, const ChroniclePeriod &period)
{
    diaryResults all;
    store.listAllEntries(nullptr, &all);
    return chronicleEntries(std::move(all), period);
}

ChronicleListing::ChronicleListing(const EntryStore &store, const ChroniclePeriod &period)
{
    const QString userdir = store.user().userdir;
    // QDir would take an empty path for the current directory and list that.
    if (userdir.isEmpty())
        return;
    const QStringList names
        = QDir(userdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        const QDate day = parseDayFolderName(name);
        // No separator is added before the name, so userdir has to end in "/".
        if (day.isValid() && period.contains(day))
            m_folders.append({day, userdir + name + QLatin1Char('/')});
    }
    std::sort(m_folders.begin(), m_folders.end(), [](const DayFolder &a, const DayFolder &b) {
        return a.day != b.day ? a.day < b.day : a.path < b.path;
    });
}

diaryResults ChronicleListing::next(int wanted)
{
    diaryResults found;
    // Day folders are not split: with three entries a day, wanted = 5 returns six.
    while (!atEnd() && found.size() < wanted) {
        const DayFolder &folder = m_folders[m_next++];
        // The unbroken run of bodies, as the store lists them: each listed entry opens.
        for (int n = 0; QFileInfo(folder.path + QStringLiteral("diary%1.zqd").arg(n)).isFile(); ++n)
            found.append({EntryStore::entryCaption(folder.day, n), folder.day, n});
    }
    return found;
}

QString monthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return {};
    // Counts on the twelve message ids being consecutive.
    return msg(MessageId(MSG_MONTH1 + month - 1));
}

QString cardMonthText(const QDate &day)
{
    // Padded to four digits so that mid(2, 2) finds the last two: 987 becomes "0987" and gives
    // "87".
    const QString year = QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
    return monthAbbreviation(day.month()) + QLatin1Char('/') + year.mid(2, 2);
}

QString cardTimeText(const QDateTime &when)
{
    if (!when.isValid())
        return {};
    const QLocale locale = interfaceLocale();
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
           + locale.toString(when.time(), QLocale::ShortFormat);
}

} // namespace lrvzq
