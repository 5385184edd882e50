#include "search/SearchCache.h"
#include "tests/search/SearchDiary.h"

#include <QFile>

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

    // Every way of searching the diary gives the same hits.
    void expectSameAsUncached(const QString &text, bool skipForeign = true)
    {
        SearchRequest request;
        request.text = text;
        request.skipForeign = skipForeign;
        const auto yes
            = [](const diaryResult &, PasswordReason, const EntryInfo &) { return true; };
        const QStringList plain
            = captions(searchEntries(diary.store, request, diary.listing(), yes, 2));
        QString error;
        const QStringList cached
            = captions(searchDiaryCached(diary.store, request, yes, 2, &error));
        EXPECT_EQ(cached, plain) << text.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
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
    saveText(diary.foreignStore(QStringLiteral("anna"), QStringLiteral("old")), QDate(2023, 1, 9),
             0, QStringLiteral("secret sun"), QStringLiteral("T9"));
    expectSameAsUncached(QStringLiteral("sun"));
    expectSameAsUncached(QStringLiteral("sun"), false);
    expectSameAsUncached(QStringLiteral("rain"));
    expectSameAsUncached(QStringLiteral("t12")); // a title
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

    QFile file(cachePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(SearchCache::load(diary.user).size(), 0);
    expectSameAsUncached(QStringLiteral("garden"));
    EXPECT_EQ(SearchCache::load(diary.user).size(), 25);
}

} // namespace
} // namespace lrvzq::test
