#include "views/Chronicle.h"
#include "views/ChronicleLoader.h"

#include "tests/views/ChronicleDiary.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

struct PeriodCase
{
    const char *name;
    ChroniclePeriod period;
    QDate firstIn, lastIn; // the first and last day shown
};

class ChroniclePeriodTest : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(ChroniclePeriodTest, ShowsExactlyItsDays)
{
    const PeriodCase &c = GetParam();
    EXPECT_TRUE(c.period.contains(c.firstIn));
    EXPECT_TRUE(c.period.contains(c.lastIn));
    EXPECT_FALSE(c.period.contains(c.firstIn.addDays(-1)));
    EXPECT_FALSE(c.period.contains(c.lastIn.addDays(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Periods, ChroniclePeriodTest,
    ::testing::Values(
        // today and the six days before
        PeriodCase{"LastSevenDays", ChroniclePeriod::lastSevenDays(QDate(2024, 3, 15)),
                   QDate(2024, 3, 9), QDate(2024, 3, 15)},
        PeriodCase{"LastSevenDaysOverNewYear", ChroniclePeriod::lastSevenDays(QDate(2024, 1, 2)),
                   QDate(2023, 12, 27), QDate(2024, 1, 2)},
        PeriodCase{"ThisMonthOn15March", ChroniclePeriod::thisMonth(QDate(2024, 3, 15)),
                   QDate(2024, 3, 1), QDate(2024, 3, 31)},
        PeriodCase{"ThisMonthLeapFebruary", ChroniclePeriod::thisMonth(QDate(2024, 2, 29)),
                   QDate(2024, 2, 1), QDate(2024, 2, 29)},
        PeriodCase{"SelectedOneDay", ChroniclePeriod::between(QDate(2013, 5, 3), QDate(2013, 5, 3)),
                   QDate(2013, 5, 3), QDate(2013, 5, 3)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChronicleTest, AllAndReversedPeriods)
{
    EXPECT_TRUE(ChroniclePeriod::all().contains(QDate(1900, 1, 1)));
    const ChroniclePeriod reversed = ChroniclePeriod::between(QDate(2013, 5, 9), QDate(2013, 5, 1));
    EXPECT_FALSE(reversed.contains(QDate(2013, 5, 5)));
}

TEST(ChronicleTest, MonthAbbreviations)
{
    EXPECT_EQ(monthAbbreviation(1), "Jan");
    EXPECT_EQ(monthAbbreviation(5), "Mai");
    EXPECT_EQ(monthAbbreviation(6), "June");
    EXPECT_EQ(monthAbbreviation(9), "Sept");
    EXPECT_EQ(monthAbbreviation(12), "Dec");
    EXPECT_EQ(monthAbbreviation(0), "");
    EXPECT_EQ(monthAbbreviation(13), "");
    EXPECT_EQ(cardMonthText(QDate(2013, 5, 3)), "Mai/13");
    EXPECT_EQ(cardMonthText(QDate(2007, 12, 24)), "Dec/07");
}

TEST(ChronicleTest, OrdersByDayThenNumberAndKeepsThePeriod)
{
    test::ChronicleDiary diary;
    diary.add(QDate(2013, 5, 3), "a", "first of the 3rd");
    diary.add(QDate(2013, 5, 1), "b", "the 1st");
    for (int i = 1; i < 12; ++i) // numbers 1..11: "10th" and "11th" must not come before "2nd"
        diary.add(QDate(2013, 5, 3), "c", QStringLiteral("entry %1").arg(i));
    diary.add(QDate(2013, 6, 1), "d", "outside");

    const diaryResults may = chronicleEntries(
        diary.store, ChroniclePeriod::between(QDate(2013, 5, 1), QDate(2013, 5, 31)));
    ASSERT_EQ(may.size(), 13);
    EXPECT_EQ(may[0].datum, QDate(2013, 5, 1));
    for (int i = 1; i < may.size(); ++i) {
        EXPECT_EQ(may[i].datum, QDate(2013, 5, 3));
        EXPECT_EQ(may[i].entry, i - 1);
    }
    EXPECT_EQ(chronicleEntries(diary.store, ChroniclePeriod::all()).size(), 14);
}

TEST(ChronicleLoaderTest, LoadsWantedCardsAndSkipsOtherPasswordsSilently)
{
    test::ChronicleDiary diary;
    diary.add(QDate(2013, 5, 1), "Mine", "my own text");
    diary.addWithOtherPassword(QDate(2013, 5, 2), "not for this password");
    diary.add(QDate(2013, 5, 3), "Also mine", "more text");
    ChronicleLoader loader(diary.store, chronicleEntries(diary.store, ChroniclePeriod::all()));
    QSignalSpy loaded(&loader, &ChronicleLoader::cardLoaded);
    loader.want({2, 1, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 3; }));

    const auto other = loader.take(1);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, EntryStatus::NeedsPassword);
    EXPECT_FALSE(other->text);
    EXPECT_TRUE(other->title.isEmpty());
    EXPECT_FALSE(other->lastSaved.isValid());

    const auto mine = loader.take(0);
    ASSERT_TRUE(mine && mine->text);
    EXPECT_EQ(mine->title, "Mine");
    EXPECT_EQ(mine->text->toPlainText(), "my own text");
    EXPECT_EQ(mine->lastSaved, QDateTime(QDate(2013, 5, 20), QTime(10, 30)));
    EXPECT_FALSE(loader.take(0)); // handed out once
}

TEST(ChronicleLoaderTest, PositionsNoLongerWantedAreDropped)
{
    test::ChronicleDiary diary;
    for (int i = 0; i < 6; ++i)
        diary.add(QDate(2013, 5, 1 + i), "t", "text");
    ChronicleLoader loader(diary.store, chronicleEntries(diary.store, ChroniclePeriod::all()), 1);
    QSignalSpy loaded(&loader, &ChronicleLoader::cardLoaded);
    loader.want({0, 1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 2; }));
    loader.want({5});
    EXPECT_FALSE(loader.take(0)); // released with the old wish
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 3; }));
    EXPECT_TRUE(loader.take(5));
}

} // namespace
} // namespace lrvzq
