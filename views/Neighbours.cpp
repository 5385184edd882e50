/*
 * Walks the list once, keeping the nearest day on either side of the given one and noting whether
 * that day has lower or higher entry numbers.
 */
#include "views/Neighbours.h"

namespace lrvzq {

neighbourInfo findNeighbours(const diaryResults &entries, int entry, const QDate &day)
{
    neighbourInfo info;
    for (const diaryResult &r : entries) {
        if (r.datum < day) {
            // The flag is tested first because prevDay holds no valid date until a first match.
            if (!info.hasPrevDay || r.datum > info.prevDay)
                info.prevDay = r.datum;
            info.hasPrevDay = true;
        } else if (r.datum > day) {
            if (!info.hasNextDay || r.datum < info.nextDay)
                info.nextDay = r.datum;
            info.hasNextDay = true;
        } else if (r.entry < entry) {
            info.hasPrevEntry = true;
        } else if (r.entry > entry) {
            info.hasNextEntry = true;
        }
    }
    return info;
}

} // namespace lrvzq
