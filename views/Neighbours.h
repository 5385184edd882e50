#pragma once

#include "entries/EntryTypes.h"

#include <QDate>

namespace lrvzq {

// Where the book view can go from the shown entry.
struct neighbourInfo
{
    bool hasNextDay = false;
    QDate nextDay;
    bool hasPrevDay = false;
    QDate prevDay;
    bool hasNextEntry = false;
    bool hasPrevEntry = false;
};

// The earliest later day, the latest earlier day, and whether the day has entries with a lower or
// higher number than entry; entries may come in any order.
neighbourInfo findNeighbours(const diaryResults &entries, int entry, const QDate &day);

} // namespace lrvzq
