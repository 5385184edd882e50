#include "search/SearchCache.h"
#include "search/SearchSession.h"
#include "tests/search/SearchDiary.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lrvzq::test {
namespace {

class SearchCacheTest : public ::testing::Test
{
protected:
    SearchDiary diary;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(diary.build());
        for (int d = 1; d <= 20; ++d)
            saveText(diary.store, QDate(2023, 1, d), 0,
                     QStringLiteral("day %1 garden %2").arg(d).arg(d % 3 ? "rain" : "sun"),
                     QStringLiteral("T%1").arg(d));
    }

    // Every way of searching the diary gives the same hits, titles and excerpts.
    void expectSameAsUncached(const QString &text, bool skipForeign = true,
                              bool caseSensitive = false)
    {
        SearchRequest request;
        request.text = text;
        request.skipForeign = skipForeign;
        request.caseSensitive = caseSensitive;
        const auto yes
            = [](const diaryResult &, PasswordReason, const EntryInfo &) { return true; };
        const QStringList plain
            = described(searchEntries(diary.store, request, diary.listing(), yes, 2));
        QString error;
        const QStringList cached
            = described(searchDiaryCached(diary.store, request, yes, 2, &error));
        EXPECT_EQ(cached, plain) << text.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static QStringList described(const QList<SearchHit> &hits)
    {
        QStringList out;
        for (const SearchHit &h : hits)
            out.append(h.entry.caption + QLatin1Char('|') + h.title + QLatin1Char('|') + h.excerpt);
        return out;
    }

    // Flips one byte of the cache file at offset (from the end when negative).
    void damageAt(qint64 offset)
    {
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qint64 at = offset < 0 ? bytes.size() + offset : offset;
        bytes[at] = char(bytes[at] ^ 0x40);
        file.seek(0);
        file.write(bytes);
    }

    int unreadableBlocks() const
    {
        const SearchCache cache = SearchCache::load(diary.user);
        SearchCache::BlockReader reader;
        int bad = 0;
        for (const qint64 day : cache.days())
            bad += reader.read(cache, *cache.day(day)).isEmpty();
        return bad;
    }

    QString cachePath() const { return SearchCache::pathFor(diary.user.userdir); }
};

TEST_F(SearchCacheTest, SameHitsAsWithoutCacheAcrossEdits)
{
    expectSameAsUncached(QStringLiteral("garden"));
    ASSERT_TRUE(QFile::exists(cachePath()));
    EXPECT_EQ(QFile::permissions(cachePath()) & 0x0077, 0); // nobody else
    expectSameAsUncached(QStringLiteral("sun"));

    // Changed text, a new entry, a deleted one, one saved with another password.
    saveText(diary.store, QDate(2023, 1, 3), 0, QStringLiteral("now it is rain"),
             QStringLiteral("T3"));
    saveText(diary.store, QDate(2023, 1, 21), 0, QStringLiteral("sun again"), QStringLiteral("N"));
    ASSERT_TRUE(diary.store.deleteEntry(0, QDate(2023, 1, 6)).ok);
    ASSERT_TRUE(diary.store.deleteEntry(1, SearchDiary::day(5, 1)).ok); // the day keeps one
    saveText(diary.foreignStore(QStringLiteral("anna"), QStringLiteral("old")), QDate(2023, 1, 9),
             0, QStringLiteral("secret sun"), QStringLiteral("T9"));
    expectSameAsUncached(QStringLiteral("sun"));
    expectSameAsUncached(QStringLiteral("sun"), false);
    expectSameAsUncached(QStringLiteral("rain"));
    expectSameAsUncached(QStringLiteral("t12")); // a title

    // A search over a period brings only its days up to date and keeps the others.
    saveText(diary.store, QDate(2023, 1, 15), 0, QStringLiteral("Grüße aus Köln"),
             QStringLiteral("T15"));
    saveText(diary.store, QDate(2023, 1, 2), 0, QStringLiteral("GRÜSSE"), QStringLiteral("T2"));
    SearchRequest period;
    period.text = QStringLiteral("köln");
    period.limitToPeriod = true;
    period.startDate = QDate(2023, 1, 10);
    period.endDate = QDate(2023, 1, 20);
    EXPECT_EQ(captions(searchDiaryCached(diary.store, period)),
              QStringList{EntryStore::entryCaption(QDate(2023, 1, 15), 0)});
    expectSameAsUncached(QStringLiteral("KÖLN"));
    expectSameAsUncached(QStringLiteral("Grüße"), true, true);
    expectSameAsUncached(QStringLiteral("grüsse"));
    // What is gone or now under another password left the cache: 25 + the new one - the two
    // deleted ones - the one of the other password.
    EXPECT_EQ(SearchCache::load(diary.user).size(), 23);
}

TEST_F(SearchCacheTest, HoldsOnlyTheUsersOwnEntries)
{
    expectSameAsUncached(QStringLiteral("garden"), false);
    const SearchCache cache = SearchCache::load(diary.user);
    // 5 plain entries of the diary and 20 more; not the other password's, the other user's or the
    // damaged one, even when their prompts were answered.
    EXPECT_EQ(cache.size(), 25);
}

TEST_F(SearchCacheTest, DamagedOrForeignCacheIsNeverTrustedAndRebuilt)
{
    expectSameAsUncached(QStringLiteral("garden"));
    // Another password (a password change) cannot read it.
    LoggedInUser changed = diary.user;
    changed.userpw = QStringLiteral("new");
    EXPECT_EQ(SearchCache::load(changed).size(), 0);
    // Nor another account name with the same password (its entries were checked for anna).
    LoggedInUser renamed = diary.user;
    renamed.username = QStringLiteral("ben");
    EXPECT_EQ(SearchCache::load(renamed).size(), 0);

    // A damaged index: nothing of the file is used, and the next search writes it anew.
    ASSERT_NO_FATAL_FAILURE(damageAt(40));
    EXPECT_EQ(SearchCache::load(diary.user).size(), 0);
    expectSameAsUncached(QStringLiteral("garden"));
    EXPECT_EQ(SearchCache::load(diary.user).size(), 25);

    // A damaged day block (the last one): its entries are read from their files and the block is
    // written anew; the other days stay usable.
    ASSERT_NO_FATAL_FAILURE(damageAt(-5));
    EXPECT_EQ(SearchCache::load(diary.user).size(), 25);
    EXPECT_EQ(unreadableBlocks(), 1);
    expectSameAsUncached(QStringLiteral("garden"));
    EXPECT_EQ(unreadableBlocks(), 0);
    expectSameAsUncached(QStringLiteral("garden"));
}

// The diary's search page saves the cache on a thread of its own; the next search waits for it.
TEST_F(SearchCacheTest, SessionSavesInTheBackgroundAndTheNextSearchUsesIt)
{
    SearchSession session;
    session.setUseCache(true);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    QSignalSpy finished(&session, &SearchSession::finished);
    ASSERT_TRUE(session.start(diary.store, request));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(SearchCache::load(diary.user).size(), 25); // waits for the save
    expectSameAsUncached(QStringLiteral("garden"));
}

} // namespace
} // namespace lrvzq::test
