#include "views/Chronicle.h"
#include "views/ChronicleLoader.h"

#include "tests/views/ChronicleDiary.h"

#include <QDir>
#include <QFile>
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

// Listed a few days at a time, the chronicle gets the same entries in the same order as listed at
// once: folder names out of date order, a gap in a day's numbers, a folder that is no day.
struct ListingCase
{
    const char *name;
    ChroniclePeriod period;
    int wanted; // entries asked for at a time
};

class ChronicleListingTest : public ::testing::TestWithParam<ListingCase>
{
protected:
    static void SetUpTestSuite()
    {
        diary = std::make_unique<test::ChronicleDiary>();
        diary->add(QDate(2013, 10, 1), "a", "named 10.1.2013, before 9.30.2013 by name");
        diary->add(QDate(2013, 9, 30), "b", "the day before");
        for (int i = 0; i < 3; ++i)
            diary->add(QDate(2013, 9, 30), "c", QStringLiteral("more %1").arg(i));
        diary->add(QDate(2012, 12, 31), "d", "a year earlier");
        diary->add(QDate(2014, 1, 1), "e", "a year later");
        diary->add(QDate(2014, 1, 1), "f", "second of the day");
        // diary2.zqd without diary1.zqd: the run ends at 0, as the store lists it
        QFile::copy(diary->store.bodyPath(QDate(2014, 1, 1), 1),
                    diary->store.bodyPath(QDate(2012, 12, 31), 2));
        QDir(diary->user.userdir).mkdir(QStringLiteral("not a day"));
    }
    static void TearDownTestSuite() { diary.reset(); }
    static std::unique_ptr<test::ChronicleDiary> diary;
};

std::unique_ptr<test::ChronicleDiary> ChronicleListingTest::diary;

TEST_P(ChronicleListingTest, SameEntriesInTheSameOrderAsAtOnce)
{
    const ListingCase &c = GetParam();
    ChronicleListing listing(diary->store, c.period);
    diaryResults slices;
    while (!listing.atEnd()) {
        const diaryResults slice = listing.next(c.wanted);
        EXPECT_FALSE(slice.isEmpty() && !listing.atEnd()); // a slice ends only with the listing
        slices.append(slice);
    }
    const diaryResults atOnce = chronicleEntries(diary->store, c.period);
    ASSERT_EQ(slices.size(), atOnce.size());
    for (qsizetype i = 0; i < atOnce.size(); ++i) {
        EXPECT_EQ(slices[i].datum, atOnce[i].datum) << i;
        EXPECT_EQ(slices[i].entry, atOnce[i].entry) << i;
        EXPECT_EQ(slices[i].caption, atOnce[i].caption) << i;
    }
    EXPECT_TRUE(listing.next(c.wanted).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Slices, ChronicleListingTest,
    ::testing::Values(ListingCase{"AllOneAtATime", ChroniclePeriod::all(), 1},
                      ListingCase{"AllAtOnce", ChroniclePeriod::all(), 1000},
                      ListingCase{"AutumnTwoAtATime",
                                  ChroniclePeriod::between(QDate(2013, 9, 1), QDate(2013, 12, 31)),
                                  2},
                      ListingCase{"NoEntryInThePeriod",
                                  ChroniclePeriod::between(QDate(2013, 1, 1), QDate(2013, 8, 31)),
                                  3}),
    [](const auto &info) { return std::string(info.param.name); });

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
    EXPECT_EQ(cardDocument(mine->text.body)->toPlainText(), "my own text");
    EXPECT_EQ(mine->lastSaved, QDateTime(QDate(2013, 5, 20), QTime(10, 30)));
    EXPECT_FALSE(loader.take(0)); // handed out once
}

// The worker measures the whole text at the card's width and draws as much of its top as a card
// shows, so the window neither lays out nor grows a card while the chronicle scrolls.
TEST(ChronicleLoaderTest, TextComesMeasuredWithItsTopDrawn)
{
    test::ChronicleDiary diary;
    diary.add(QDate(2013, 5, 1), "Short", "one line");
    diary.add(QDate(2013, 5, 2), "Long", test::ChronicleDiary::numberedLines(40));
    ChronicleCardLook look;
    look.textWidth = 300;
    look.topHeight = 100;
    look.pixelRatio = 2;
    ChronicleLoader loader(diary.store, chronicleEntries(diary.store, ChroniclePeriod::all()), 2,
                           look);
    QSignalSpy loaded(&loader, &ChronicleLoader::cardLoaded);
    loader.want({0, 1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 2; }));
    const auto shortCard = loader.take(0);
    const auto longCard = loader.take(1);
    ASSERT_TRUE(shortCard && shortCard->text && longCard && longCard->text);

    QTextDocument measured; // as the card would lay it out itself
    measured.setPlainText(test::ChronicleDiary::numberedLines(40));
    measured.setTextWidth(look.textWidth);
    EXPECT_NEAR(longCard->text.height, measured.size().height(), 2.0);
    EXPECT_GT(longCard->text.height, 20 * shortCard->text.height);

    const auto drawnRows = [](const QImage &top) {
        int rows = 0;
        for (int y = 0; y < top.height(); ++y)
            for (int x = 0; x < top.width(); ++x)
                if (qAlpha(top.pixel(x, y)) > 0) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const QImage &top = longCard->text.top;
    EXPECT_EQ(top.size(), QSize(look.textWidth, look.topHeight) * 2); // capped at what a card shows
    EXPECT_EQ(top.devicePixelRatio(), 2);
    EXPECT_GT(drawnRows(top), top.height() / 3); // line after line down to the bottom
    const QImage &shortTop = shortCard->text.top;
    EXPECT_EQ(shortTop.height(), shortCard->text.height * 2); // no taller than its text
    EXPECT_GT(drawnRows(shortTop), 0);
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
