/*
 * Checks that findNeighbours finds the closest days and entries around a given entry in an
 * unsorted list.
 */
#include "views/Neighbours.h"

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

diaryResult at(int y, int m, int d, int n)
{
    return diaryResult{QString(), QDate(y, m, d), n};
}

TEST(NeighboursTest, FindsClosestDaysAndEntriesInAnyOrder)
{
    // Entry 1 of 3 May stands before entry 0, and the days are mixed, so a search that relied on
    // sorted input would fail.
    const diaryResults all{at(2013, 5, 9, 0), at(2013, 5, 3, 1), at(2013, 4, 1, 0),
                           at(2013, 5, 1, 0), at(2013, 5, 3, 0), at(2013, 6, 1, 0)};
    const neighbourInfo first = findNeighbours(all, 0, QDate(2013, 5, 3));
    EXPECT_TRUE(first.hasPrevDay);
    EXPECT_EQ(first.prevDay, QDate(2013, 5, 1));
    EXPECT_TRUE(first.hasNextDay);
    EXPECT_EQ(first.nextDay, QDate(2013, 5, 9));
    // Previous and next entry count within the day only: 1 May has an entry, yet entry 0 of 3 May
    // has none before it.
    EXPECT_FALSE(first.hasPrevEntry);
    EXPECT_TRUE(first.hasNextEntry);

    const neighbourInfo last = findNeighbours(all, 0, QDate(2013, 6, 1));
    EXPECT_FALSE(last.hasNextDay);
    EXPECT_FALSE(last.hasNextEntry);
    EXPECT_EQ(last.prevDay, QDate(2013, 5, 9));

    const neighbourInfo none = findNeighbours({}, 0, QDate(2013, 6, 1));
    EXPECT_FALSE(none.hasPrevDay || none.hasNextDay || none.hasPrevEntry || none.hasNextEntry);
}

} // namespace
} // namespace lrvzq
