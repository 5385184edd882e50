#pragma once

#include "entries/EntryStore.h"
#include "search/EntryMatch.h"
#include "search/SearchCache.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lrvzq {

// What to look for and where.
struct SearchRequest
{
    QString text;
    bool caseSensitive = false;
    // Entries saved with another password are passed over without asking; entries of another user
    // and damaged ones are asked about in every mode.
    bool skipForeign = true;
    bool limitToPeriod = false;
    QDate startDate; // invalid until a period is chosen
    QDate endDate;

    bool inPeriod(const QDate &day) const;
};

// One entry that matched.
struct SearchHit
{
    qsizetype position = -1; // in the listing the search ran over
    diaryResult entry;
    QString title;
    QString excerpt; // the words around the first match
};

// Asks for the password of an entry that failed a check (reason); true when the right one was
// typed. When it returns false the entry counts as not matching (the caller has said why).
using SearchAsk
    = std::function<bool(const diaryResult &entry, PasswordReason reason, const EntryInfo &info)>;

// One search over a listing, or over the whole diary as its folders are listed. Workers decrypt the
// entries and extract and match their plain text, a day folder at a time (listing it first when
// the run was given the diary); the owner of the run takes the outcomes in list order with next(),
// on its own thread, and answers there the prompts of the entries that need one. The workers go on
// meanwhile.
class SearchRun
{
public:
    enum class Step { Hit, NoHit, Waiting, Done };

    // Over the given entries, in their order.
    SearchRun(const EntryStore &store, SearchRequest request, const diaryResults &entries,
              int threads = 0);
    // Over every entry of the user, in the order of EntryStore::listAllEntries; only the day
    // folders are listed up front, so the first hits come before the whole diary is listed.
    SearchRun(const EntryStore &store, SearchRequest request, int threads = 0);
    ~SearchRun(); // cancels and waits for the workers
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    // Called on a worker thread after each day folder it finished (set before start()).
    void setReadyHandler(std::function<void()> handler) { m_ready = std::move(handler); }
    // Over the whole diary: texts of unchanged entries come from the user's search cache, which the
    // first worker loads while the others stat the day folders (set before start()).
    void setUseCache(bool use) { m_useCache = use && !m_entriesGiven; }
    // After the run: the cache it read and what to change in it (see SearchCache::save).
    std::shared_ptr<const SearchCache> cache() const { return m_cache; }
    SearchCache::Update cacheUpdate() const;
    void start();
    // The outcome of the next entry in list order. Without block, Waiting when it is not read yet.
    // Prompts are answered through ask (none: such entries do not match).
    Step next(bool block, SearchHit *hit, const SearchAsk &ask);
    // Stops the workers after the day folder each is reading and waits for them; next() says Done.
    void cancel();
    bool isCancelled() const { return m_cancel.load(); }
    // Waits for the workers to finish what they took.
    void join();

    // How far the owner got, in entries when the listing was given, else in day folders.
    qsizetype done() const { return m_entriesGiven ? m_position : m_unit; }
    qsizetype total() const { return m_entriesGiven ? m_entryCount : qsizetype(m_slots.size()); }
    // The entry the last next() was about.
    const diaryResult &lastEntry() const { return m_last; }
    const SearchRequest &request() const { return m_request; }

private:
    enum class Kind { NoMatch, Match, Ask };
    struct Outcome
    {
        Kind kind = Kind::NoMatch;
        PasswordReason reason = PasswordReason::None;
        EntryInfo info; // for the prompt
        QString title;
        QString excerpt;
    };
    // One day folder: its entries (listed by the worker when not given) and their outcomes.
    struct Slot
    {
        std::atomic<bool> done{false};
        QDate day;
        bool listed = false;
        diaryResults entries;
        std::vector<Outcome> outcomes;
        // With the cache: the stamps of the day's entries, taken before any is read, and what the
        // day means for the cache once it went through whole.
        std::atomic<bool> stamped{false};
        std::vector<EntryStamp> stamps;
        bool settled = false;
        SearchCache::Update::DayChange change;
    };

    EntryStore m_store;
    SearchRequest m_request;
    bool m_entriesGiven;
    qsizetype m_entryCount = 0;
    int m_threads;
    std::vector<Slot> m_slots;
    std::vector<std::thread> m_workers;
    std::atomic<qsizetype> m_claim{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::function<void()> m_ready;
    Utf8Matcher m_matcher;
    // Taken on the constructing thread: workers must not look it up themselves.
    const QLocale m_captionLocale;
    bool m_useCache = false;
    std::shared_ptr<const SearchCache> m_cache;
    std::atomic<bool> m_loadTaken{false};
    bool m_cacheReady = false; // under m_mutex
    std::atomic<qsizetype> m_stampClaim{0};
    std::unique_ptr<DayStamper> m_stamper;
    // The slot a blocked next() waits for (under m_mutex; -1: none).
    qsizetype m_waitUnit = -1;
    qsizetype m_unit = 0;     // slot the owner is in
    qsizetype m_inUnit = 0;   // entry of that slot next
    qsizetype m_position = 0; // entries handed out
    diaryResult m_last;

    void work();
    void loadCache();
    // Stamps the next day folder not stamped yet; false when none is left.
    bool stampNext();
    void waitUntilStamped(Slot &slot);
    // Whether a next() blocked on unit may go on (under m_mutex): see work().
    bool mayGoOn(qsizetype unit) const;
    void readSlot(Slot &slot, SearchCache::BlockReader &reader);
    void readSlotCached(Slot &slot, SearchCache::BlockReader &reader) const;
    void readInto(const diaryResult &e, Outcome &out) const;
    // Reads from the files; true with the title and text when every check passed.
    bool readFiles(const diaryResult &e, Outcome &out, QString *title, QString *text) const;
    // Fills out from a read that passed every check.
    void matchRead(const EntryReadResult &r, Outcome &out) const;
    void matchText(const QString &title, const QString &text, Outcome &out) const;
    bool askUntilRead(const diaryResult &e, Outcome &out, const SearchAsk &ask);
};

// A whole search on the calling thread's behalf (prompts answered there): the hits in list order.
QList<SearchHit> searchEntries(const EntryStore &store, const SearchRequest &request,
                               const diaryResults &entries, const SearchAsk &ask = {},
                               int threads = 0);

// The same over the whole diary with the user's search cache: unchanged entries come from it, the
// others from their files, and the cache is brought up to date and saved (cacheError says why not).
QList<SearchHit> searchDiaryCached(const EntryStore &store, const SearchRequest &request,
                                   const SearchAsk &ask = {}, int threads = 0,
                                   QString *cacheError = nullptr);

} // namespace lrvzq
