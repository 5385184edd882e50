/*
 * Checks the search from its smallest rule up to its use in an event loop. The first tests cover
 * matching, positions and excerpts on plain strings. The fixture then builds a SearchDiary, and
 * the parameterised test compares both searchEntries and a streamed SearchRun with
 * sequentialSearch, for hits, their order and the prompts raised. Further tests fix the listing
 * order, the prompting modes and the period limit. The last ones run SearchSession, where hits and
 * the end of the run arrive as signals, and cancel it from inside a delivery.
 */
#include "search/SearchSession.h"
#include "tests/search/SearchDiary.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lrvzq::test {
namespace {

// --- the match rule ---

struct MatchCase
{
    // The strings are UTF-8 and are decoded with fromUtf8 in the test, so umlauts can stand in the
    // table directly.
    const char *search;
    bool caseSensitive;
    const char *text;
    const char *title;
    bool matches;
};

class MatchRuleTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchRuleTest, FollowsTheRule)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(matchesEntry(QString::fromUtf8(c.search), c.caseSensitive, QString::fromUtf8(c.text),
                           QString::fromUtf8(c.title)),
              c.matches);
}

// Text and title follow different rules. "hol" is found inside "a hole", but the title "Holiday"
// has to equal the search word as a whole, and that comparison ignores case even when the text
// comparison does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchRuleTest,
    ::testing::Values(MatchCase{"garden", false, "The Garden", "", true},
                      MatchCase{"garden", true, "The Garden", "", false},
                      MatchCase{"garden", true, "the garden", "", true},
                      MatchCase{"GÄRTEN", false, "viele gärten", "", true},
                      MatchCase{"holiday", true, "text", "Holiday", true}, // title ignores case
                      MatchCase{"hol", false, "text", "Holiday", false},   // never a substring
                      MatchCase{"hol", false, "a hole", "Holiday", true}));

TEST(MatchExcerptTest, ShowsWholeWordsAroundTheFirstMatch)
{
    const QString text = QStringLiteral("Alpha beta gamma delta epsilon zeta eta theta iota kappa");
    // EPSILON is found at 23. Eight characters back is 15, the last letter of gamma, and six past
    // the end at 30 is 36, the first letter of eta. Both words are shown whole, and an ellipsis
    // marks each side where text was left out.
    const qsizetype at = matchPosition(text, QStringLiteral("EPSILON"), false);
    EXPECT_EQ(excerptAround(text, at, 7, 8, 6), QStringLiteral("… gamma delta epsilon zeta eta …"));
    // Position -1 stands for no match: the excerpt then starts at the beginning of the text. The
    // line break becomes a space, and nothing is cut, so there is no ellipsis.
    EXPECT_EQ(excerptAround(QStringLiteral("short\ntext"), -1, 0), QStringLiteral("short text"));
}

// The per-character lower-casing agrees with lower-casing the whole text, also where the two
// differ in length.
TEST(MatchPositionTest, AgreesWithLowerCasingTheWholeText)
{
    // İ lowers to two characters, i and a combining dot. In "İstanbul iki" the word iki stands at
    // 9, but at 10 once the text is lowered, and 10 is what matchPosition has to return: its
    // result counts in the lowered text.
    const QStringList texts{QStringLiteral("Straße ÄÖÜ ΣΊΣΥΦΟΣ"), QStringLiteral("İstanbul iki"),
                            QStringLiteral("emoji 😀 GARDEN"), QStringLiteral("KELVIN \u212A k")};
    const QStringList needles{QStringLiteral("äöü"), QStringLiteral("σ"),      QStringLiteral("i̇s"),
                              QStringLiteral("iki"), QStringLiteral("garden"), QStringLiteral("k")};
    for (const QString &t : texts) {
        for (const QString &n : needles)
            EXPECT_EQ(matchPosition(t, n, false), t.toLower().indexOf(n.toLower()))
                << t.toStdString() << " / " << n.toStdString();
    }
}

// --- the search run over a diary ---

class SearchRunTest : public ::testing::Test
{
protected:
    SearchDiary diary;
    // Prompts in the order they were raised. The list only grows, so a test that runs several
    // searches clears it between them.
    QList<QPair<QString, PasswordReason>> asked;

    // build stops at a failed ASSERT but returns normally to its caller; the wrapper ends SetUp as
    // well.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(diary.build()); }

    // Answers every prompt with answer and records it.
    SearchAsk answering(bool answer)
    {
        // The callback holds this and appends to asked, so it must not outlive the fixture.
        return [this, answer](const diaryResult &e, PasswordReason reason, const EntryInfo &) {
            asked.append({e.caption, reason});
            return answer;
        };
    }

    // The same entry number n applies to all the days given.
    QStringList captionsOf(std::initializer_list<QDate> days, int n = 0) const
    {
        QStringList out;
        for (const QDate &d : days)
            out.append(EntryStore::entryCaption(d, n));
        return out;
    }
};

struct RunCase
{
    const char *text;
    bool caseSensitive;
    // When set, an entry saved with another password is passed over without a prompt. Prompts for
    // another owner or a changed body still come.
    bool skipForeign;
    bool answer;
};

class SearchRunEquivalenceTest : public SearchRunTest,
                                 public ::testing::WithParamInterface<std::tuple<RunCase, int>>
{
};

TEST_P(SearchRunEquivalenceTest, SameHitsInTheSameOrderAsOneByOne)
{
    const auto [c, threads] = GetParam();
    SearchRequest request;
    request.text = QString::fromUtf8(c.text);
    request.caseSensitive = c.caseSensitive;
    request.skipForeign = c.skipForeign;
    // One listing serves the reference and the run, so a hit's position can be checked as an index
    // into it.
    const diaryResults all = diary.listing();

    const QStringList expected
        = captions(sequentialSearch(diary.store, request, all, answering(c.answer)));
    // Copied before the clear, because the reference and the searches under test record into the
    // same list.
    const auto expectedAsks = asked;
    asked.clear();
    const QList<SearchHit> hits
        = searchEntries(diary.store, request, all, answering(c.answer), threads);
    EXPECT_EQ(captions(hits), expected);
    EXPECT_EQ(asked, expectedAsks); // the same prompts, in list order
    for (const SearchHit &h : hits)
        EXPECT_EQ(all[h.position].caption, h.entry.caption);

    // Listed while it runs: the same again.
    asked.clear();
    // Gets no listing from the test, unlike searchEntries above, yet its positions must index the
    // same order.
    SearchRun streamed(diary.store, request, threads);
    streamed.start();
    QList<SearchHit> streamedHits;
    SearchHit hit;
    for (SearchRun::Step s;
         (s = streamed.next(true, &hit, answering(c.answer))) != SearchRun::Step::Done;) {
        // hit is read only after a Hit step; any other step before Done just continues the loop.
        if (s == SearchRun::Step::Hit)
            streamedHits.append(hit);
    }
    EXPECT_EQ(captions(streamedHits), expected);
    EXPECT_EQ(asked, expectedAsks);
    for (const SearchHit &h : streamedHits)
        EXPECT_EQ(all[h.position].caption, h.entry.caption);
}

// Five cases with 1, 2 and 5 threads give fifteen runs. The thread count may change how the work
// is spread, but neither the hits nor the order of the prompts.
INSTANTIATE_TEST_SUITE_P(Cases, SearchRunEquivalenceTest,
                         ::testing::Combine(::testing::Values(RunCase{"garden", false, true, true},
                                                              RunCase{"garden", true, false, true},
                                                              RunCase{"GARDEN", false, false,
                                                                      false},
                                                              RunCase{"holiday", true, true, false},
                                                              RunCase{"none", false, false, true}),
                                            ::testing::Values(1, 2, 5)));

TEST_F(SearchRunTest, HitsFollowTheFolderListingNotTheDate)
{
    SearchRequest request;
    request.text = QStringLiteral("garden");
    // The empty callback answers no prompt, so the three entries of 3 May, which all need one, are
    // missing from the hits.
    const QList<SearchHit> hits = searchEntries(diary.store, request, diary.listing(), {}, 2);
    // "10.1.2024" is listed before the May folders.
    EXPECT_EQ(captions(hits), captionsOf({SearchDiary::day(10, 1), SearchDiary::day(5, 1),
                                          SearchDiary::day(5, 2), SearchDiary::day(5, 4)}));
    EXPECT_EQ(hits.first().title, QStringLiteral("Ten"));
    EXPECT_EQ(hits.first().excerpt, QStringLiteral("Autumn garden"));
}

TEST_F(SearchRunTest, SkippingModeAsksOnlyForOtherUsersAndDamagedBodies)
{
    SearchRequest request;
    request.text = QStringLiteral("garden");
    request.skipForeign = true;
    const QList<SearchHit> hits
        = searchEntries(diary.store, request, diary.listing(), answering(true), 2);
    // On this day entry 0 has another password, entry 1 belongs to Ben and entry 2 has the changed
    // body.
    const QDate may3 = SearchDiary::day(5, 3);
    // Ben's entry: the owner prompt, then its other password is passed over silently.
    EXPECT_EQ(asked, (QList<QPair<QString, PasswordReason>>{
                         {EntryStore::entryCaption(may3, 1), PasswordReason::Owner},
                         {EntryStore::entryCaption(may3, 2), PasswordReason::Digest}}));
    // Once its digest prompt is confirmed, the changed body is searched as it now stands, and it
    // reads "damaged garden".
    EXPECT_TRUE(captions(hits).contains(EntryStore::entryCaption(may3, 2)));
    EXPECT_FALSE(captions(hits).contains(EntryStore::entryCaption(may3, 0)));
}

TEST_F(SearchRunTest, AskingModeFindsEntriesOfAnotherPasswordOnlyWhenAnswered)
{
    SearchRequest request;
    request.text = QStringLiteral("old garden");
    request.skipForeign = false;
    const diaryResults all = diary.listing();
    EXPECT_EQ(captions(searchEntries(diary.store, request, all, answering(false), 2)),
              QStringList());
    // A refused prompt ends that entry, so each of the three asks once.
    EXPECT_EQ(asked.size(), 3); // other password, other user, damaged body
    asked.clear();
    EXPECT_EQ(captions(searchEntries(diary.store, request, all, answering(true), 2)),
              captionsOf({SearchDiary::day(5, 3)}));
}

TEST_F(SearchRunTest, PeriodLimitsWhatIsExamined)
{
    SearchRequest request;
    request.text = QStringLiteral("garden");
    request.limitToPeriod = true;
    request.skipForeign = false;
    // No period chosen: nothing lies in it and nothing is read.
    EXPECT_TRUE(searchEntries(diary.store, request, diary.listing(), answering(true)).isEmpty());
    EXPECT_TRUE(asked.isEmpty());

    // Both ends belong to the period: the entries of 1 May and 2 May are found, those of 4 May and
    // 1 October are not.
    request.startDate = SearchDiary::day(5, 1);
    request.endDate = SearchDiary::day(5, 2);
    EXPECT_EQ(captions(searchEntries(diary.store, request, diary.listing(), answering(true))),
              captionsOf({SearchDiary::day(5, 1), SearchDiary::day(5, 2)}));
    EXPECT_TRUE(asked.isEmpty()); // the prompting entries of 3 May are never opened
}

// --- the session for an event loop ---

TEST_F(SearchRunTest, SessionReportsHitsInOrderAndRefusesASecondStart)
{
    SearchSession session;
    session.setThreads(2);
    QStringList seen;
    QObject::connect(&session, &SearchSession::hitFound,
                     [&](const SearchHit &h) { seen.append(h.entry.caption); });
    QSignalSpy finished(&session, &SearchSession::finished);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    ASSERT_TRUE(session.start(diary.store, request));
    // A running session refuses a new start, and the run already begun goes on undisturbed, as the
    // results below show.
    EXPECT_FALSE(session.start(diary.store, request, diary.listing()));
    // Waiting runs the event loop in which the session delivers its hits.
    ASSERT_TRUE(finished.wait(5000));
    // The signal carries whether the run was cancelled, then the number of hits. Four are found;
    // the entries of 3 May are not, as no prompt is answered.
    EXPECT_EQ(finished.first().at(0).toBool(), false);
    EXPECT_EQ(finished.first().at(1).toInt(), 4);
    EXPECT_EQ(seen, captions(searchEntries(diary.store, request, diary.listing())));
    EXPECT_FALSE(session.isRunning());
}

TEST_F(SearchRunTest, SessionCancelStopsAtOnceAndAllowsANewRun)
{
    SearchSession session;
    int hits = 0;
    QObject::connect(&session, &SearchSession::hitFound, [&](const SearchHit &) {
        ++hits;
        session.cancel(); // from inside the delivery
    });
    QSignalSpy finished(&session, &SearchSession::finished);
    SearchRequest request;
    request.text = QStringLiteral("garden");
    ASSERT_TRUE(session.start(diary.store, request, diary.listing()));
    ASSERT_TRUE(finished.wait(5000));
    // More entries match, but none is delivered after the cancel in the handler.
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_TRUE(session.start(diary.store, request, diary.listing()));
    session.cancel();
    // No event loop runs between this cancel and the check, so cancel itself has to emit finished
    // before it returns. The first of the two signals is from the run above.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_FALSE(session.isRunning());
}

} // namespace
} // namespace lrvzq::test
