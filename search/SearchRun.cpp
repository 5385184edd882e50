/*
 * Searches diary entries on worker threads and hands the results to one consumer in list order.
 * The constructors cut the work into slots, one per day folder or per run of entries of one day.
 * After start(), workers claim slots through a shared counter, read and match their entries, and
 * mark each slot done under the mutex. The consumer calls next() for one entry at a time, and
 * password prompts happen there, not on the workers. With the cache on, one worker loads it while
 * the others stat folders ahead, and cacheUpdate() gathers what the slots learned for the next
 * save.
 */
#include "search/SearchRun.h"

#include "entries/DayFolder.h"
#include "entries/EntryBody.h"
#include "lang/Language.h"
#include "search/EntryMatch.h"

#include <QDir>
#include <QThread>

#include <algorithm>

namespace lrvzq {

bool SearchRequest::inPeriod(const QDate &day) const
{
    if (!limitToPeriod)
        return true;
    // No period chosen: no day lies in it.
    return startDate.isValid() && endDate.isValid() && day >= startDate && day <= endDate;
}

namespace {

// A blocked owner is woken when the day folder it waits for is read and so is the one this many
// places on: a wake-up per folder costs more than the owner's work on it.
constexpr qsizetype WakeBatch = 8;

int workerCount(int threads, qsizetype units)
{
    // Zero or a negative count asks for one thread per core. The inner qMax keeps the upper bound
    // at 1 or more, as std::clamp needs: 8 wanted for 3 units gives 3, and 8 for 0 units gives 1.
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    return int(std::clamp<qsizetype>(wanted, 1, qMax<qsizetype>(1, units)));
}

} // namespace

// Builds the slots from a given list of entries. The matcher takes its text from m_request because
// request has been moved from by then.
SearchRun::SearchRun(const EntryStore &store, SearchRequest request, const diaryResults &entries,
                     int threads)
    : m_store(store)
    , m_request(std::move(request))
    , m_entriesGiven(true)
    , m_entryCount(entries.size())
    , m_matcher(m_request.text, m_request.caseSensitive)
    , m_captionLocale(interfaceLocale())
{
    // Consecutive entries of one day make one unit of work.
    qsizetype units = 0;
    // The runs are counted first so that the slot vector gets its final size at once. Only
    // neighbours are compared: days A, A, B, A make three units, the last A apart from the first.
    for (qsizetype i = 0; i < entries.size(); ++i)
        units += i == 0 || entries[i].datum != entries[i - 1].datum;
    m_slots = std::vector<Slot>(size_t(units));
    qsizetype u = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].datum != entries[i - 1].datum) {
            ++u;
            m_slots[size_t(u)].day = entries[i].datum;
            m_slots[size_t(u)].listed = true;
        }
        m_slots[size_t(u)].entries.append(entries[i]);
    }
    m_threads = workerCount(threads, units);
}

SearchRun::SearchRun(const EntryStore &store, SearchRequest request, int threads)
    : m_store(store)
    , m_request(std::move(request))
    , m_entriesGiven(false)
    , m_matcher(m_request.text, m_request.caseSensitive)
    , m_captionLocale(interfaceLocale())
{
    // The folders in the listing's order; their entries are listed by the workers.
    QList<QDate> days;
    // QDir takes an empty path as the current directory, so without this test a user with no
    // folder would have that one searched.
    if (!m_store.user().userdir.isEmpty()) {
        const QStringList folders
            = QDir(m_store.user().userdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &folder : folders) {
            // Folders whose name is not a day are left out, so they take up no slot.
            const QDate day = parseDayFolderName(folder);
            if (day.isValid())
                days.append(day);
        }
    }
    m_slots = std::vector<Slot>(size_t(days.size()));
    for (qsizetype i = 0; i < days.size(); ++i)
        m_slots[size_t(i)].day = days[i];
    m_threads = workerCount(threads, days.size());
}

SearchRun::~SearchRun()
{
    // The workers use this object, and destroying a std::thread that is still joinable ends the
    // program, so they are stopped and joined here.
    cancel();
}

void SearchRun::start()
{
    // The stamper must exist before the first worker starts, since stampNext() uses it without a
    // check. For the same reason the cache has to be switched on before start().
    if (m_useCache)
        m_stamper = std::make_unique<DayStamper>(m_store.user().userdir);
    for (int i = 0; i < m_threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

void SearchRun::cancel()
{
    {
        // Under the lock, so that a thread between its check and its wait cannot miss it.
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_cv.notify_all();
    join();
}

void SearchRun::join()
{
    // Without a cancel before it, this waits until the workers have gone through every slot. The
    // list is emptied afterwards, so a second call does nothing.
    for (std::thread &w : m_workers)
        w.join();
    m_workers.clear();
}

void SearchRun::work()
{
    SearchCache::BlockReader reader;
    // The exchange lets exactly one worker load the cache; the others go straight on to stamping.
    if (m_useCache && !m_loadTaken.exchange(true))
        loadCache();
    // Workers take the next day folder in list order, so the early hits come first. While the
    // cache is still loading, they stat the day folders ahead.
    const auto count = qsizetype(m_slots.size());
    for (;;) {
        if (m_useCache && !m_cancel) {
            bool ready;
            {
                std::lock_guard lock(m_mutex);
                ready = m_cacheReady;
            }
            // Once no folder is left to stamp, the worker claims a slot even though the cache is
            // still loading, and waits for it in waitUntilStamped().
            if (!ready && stampNext())
                continue;
        }
        // The counter gives each index to one worker. It runs past count at the end, which is how
        // the workers learn that they are finished.
        const qsizetype i = m_claim++;
        if (i >= count || m_cancel)
            break;
        Slot &slot = m_slots[size_t(i)];
        readSlot(slot, reader);
        bool wake;
        {
            // Setting done and testing m_waitUnit under one lock means the owner either sees the
            // slot done or is already registered as waiting. A cancelled slot is marked done too,
            // though perhaps half read; settled tells the two apart for the cache.
            std::lock_guard lock(m_mutex);
            slot.done = true;
            wake = m_waitUnit >= 0 && mayGoOn(m_waitUnit);
        }
        if (wake)
            m_cv.notify_all();
        // The callback runs on the worker's thread, after the lock is released.
        if (m_ready)
            m_ready();
    }
}

bool SearchRun::mayGoOn(qsizetype unit) const
{
    // Workers take the folders in order and finish every one they took, so the later one is read
    // in time; the owner then hands out the batch without waiting.
    const qsizetype later = qMin(unit + WakeBatch - 1, qsizetype(m_slots.size()) - 1);
    // With 100 slots, unit 10 also needs slot 17, while unit 97 needs slot 99, the last. Slots in
    // between are not tested here; next() checks each of them when it gets there.
    return m_slots[size_t(unit)].done && m_slots[size_t(later)].done;
}

void SearchRun::loadCache()
{
    // Loading happens outside the lock, so workers can go on publishing stamps meanwhile.
    auto cache = std::make_shared<const SearchCache>(SearchCache::load(m_store.user()));
    {
        std::lock_guard lock(m_mutex);
        m_cache = std::move(cache);
        m_cacheReady = true;
    }
    m_cv.notify_all();
}

bool SearchRun::stampNext()
{
    // False means only that nothing is left to claim; another worker may still be stamping a
    // folder it took.
    const qsizetype j = m_stampClaim++;
    if (j >= qsizetype(m_slots.size()))
        return false;
    Slot &slot = m_slots[size_t(j)];
    slot.stamps = m_stamper->stamps(slot.day);
    {
        // The stamps are written before the flag, and the flag is set under the lock so that a
        // thread about to wait in waitUntilStamped() cannot miss it.
        std::lock_guard lock(m_mutex);
        slot.stamped = true;
    }
    m_cv.notify_all();
    return true;
}

void SearchRun::waitUntilStamped(Slot &slot)
{
    // The index comes from the address, so slot must be an element of m_slots.
    const qsizetype i = &slot - m_slots.data();
    // Helps with the stamping until the counter has passed this slot. With slot 5 and the counter
    // at 3, it takes 3 and whatever follows until 5 is claimed by someone, then waits for that
    // worker and for the cache.
    while (m_stampClaim.load() <= i && stampNext()) {
    }
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return (slot.stamped.load() && m_cacheReady) || m_cancel; });
}

void SearchRun::readSlot(Slot &slot, SearchCache::BlockReader &reader)
{
    if (m_useCache) {
        waitUntilStamped(slot);
        if (m_cancel)
            return;
        // The stamps set the number of entries, so entries, stamps and outcomes share one index.
        for (int n = 0; n < int(slot.stamps.size()); ++n)
            slot.entries.append(
                {EntryStore::entryCaption(slot.day, n, m_captionLocale), slot.day, n});
        slot.outcomes.resize(size_t(slot.entries.size()));
        return readSlotCached(slot, reader);
    }
    // Listed slots got their entries in the constructor; other slots have them counted here, on
    // the worker.
    if (!slot.listed) {
        const int count = m_store.countEntriesOfDay(slot.day);
        for (int n = 0; n < count; ++n)
            slot.entries.append(
                {EntryStore::entryCaption(slot.day, n, m_captionLocale), slot.day, n});
    }
    slot.outcomes.resize(size_t(slot.entries.size()));
    for (qsizetype k = 0; k < slot.entries.size() && !m_cancel; ++k)
        readInto(slot.entries[k], slot.outcomes[size_t(k)]);
}

// Matches a day from its cached block where the stamps still agree and from the files otherwise,
// and notes in slot.change what the cache should hold for the day. Days that did not change keep
// the default Keep.
void SearchRun::readSlotCached(Slot &slot, SearchCache::BlockReader &reader) const
{
    using Change = SearchCache::Update::Kind;
    slot.change.julianDay = slot.day.toJulianDay();
    if (!m_request.inPeriod(slot.day)) {
        slot.settled = true; // not looked at: the day stays as the cache has it
        return;
    }
    const SearchCache::Day *old = m_cache->day(slot.change.julianDay);
    QByteArrayView block;
    bool blockRead = false;
    bool changed = false;
    // What the day's block would hold: entries of the old block (text there) or read now.
    QList<SearchCache::Entry> keep;
    QList<QByteArray> freshTexts;
    QList<bool> fromBlock;
    const auto count = qsizetype(slot.entries.size());
    for (qsizetype k = 0; k < count; ++k) {
        if (m_cancel)
            return;
        const diaryResult &e = slot.entries[k];
        Outcome &out = slot.outcomes[size_t(k)];
        const EntryStamp &stamp = slot.stamps[size_t(k)];
        const SearchCache::Entry *c = old ? old->entry(e.entry) : nullptr;
        // A stale entry, or one whose body stamp has a negative size, is treated as not cached and
        // read from its files.
        if (c && (c->stamp != stamp || stamp.body.size < 0))
            c = nullptr;
        // The block is unpacked at most once per day, and not at all when no entry of the day can
        // use it.
        if (c && !blockRead) {
            block = reader.read(*m_cache, *old);
            blockRead = true;
        }
        // An empty view normally means a damaged block, but a day whose texts are all empty has
        // plainSize 0 and is still usable.
        if (c && (!block.isEmpty() || old->plainSize == 0)) {
            const bool titleEqual = m_matcher.titleMatches(c->title);
            Utf8Matcher::Match m = m_matcher.find(block.sliced(c->offset, c->length), titleEqual);
            if (titleEqual || m.byteAt != Utf8Matcher::NoMatch) {
                out.kind = Kind::Match;
                out.title = c->title;
                out.excerpt = std::move(m.excerpt);
            }
            keep.append(*c);
            // The empty placeholder keeps keep, freshTexts and fromBlock in step. The text is
            // copied only if the day must be packed again.
            freshTexts.append(QByteArray());
            fromBlock.append(true);
            continue;
        }
        // Not in the cache, stale, or its block is damaged: from the files.
        changed = changed || (old && old->entry(e.entry));
        QString title, text;
        // Entries that need a password or whose text is not storable stay out of keep and are
        // tried from the files again next time.
        if (readFiles(e, out, &title, &text) && Utf8Matcher::storable(text)) {
            SearchCache::Entry fresh;
            fresh.n = e.entry;
            fresh.stamp = stamp;
            fresh.title = title;
            keep.append(fresh);
            freshTexts.append(text.toUtf8());
            fromBlock.append(false);
            changed = true;
        }
    }
    // Entries past the end of the day are gone.
    for (qsizetype i = 0; old && !changed && i < old->entries.size(); ++i)
        changed = old->entries[i].n < 0 || old->entries[i].n >= count;
    // With entries 0 to 4 cached and 3 left in the folder, number 3 is already past the end and
    // the day counts as changed.
    if (changed) {
        // The old offsets point into the reader's buffer, which the next day's block reuses, so
        // the texts are copied out before packDay() lays them out anew.
        for (qsizetype i = 0; i < keep.size(); ++i) {
            if (fromBlock[i])
                freshTexts[i] = block.sliced(keep[i].offset, keep[i].length).toByteArray();
        }
        slot.change.day = SearchCache::packDay(keep, freshTexts);
        slot.change.kind = slot.change.day.entries.isEmpty() ? Change::Drop : Change::Replace;
    }
    // Reached only when every entry was handled; a cancelled day returns earlier and cacheUpdate()
    // leaves it out.
    slot.settled = true;
}

void SearchRun::readInto(const diaryResult &e, Outcome &out) const
{
    if (!m_request.inPeriod(e.datum))
        return;
    QString title, text;
    (void)readFiles(e, out, &title, &text);
}

// Returns whether the entry was read, not whether it matched. On false, title and text are left as
// they were.
bool SearchRun::readFiles(const diaryResult &e, Outcome &out, QString *title, QString *text) const
{
    const EntryReadResult r = m_store.readEntry(e.datum, e.entry);
    if (r.ok()) {
        *title = r.info.hasTitleAndTimes() ? r.info.title : QString();
        *text = entrybody::plainText(r.body);
        matchText(*title, *text, out);
        return true;
    }
    // Workers do not prompt: the reason and info are stored for askUntilRead(). With skipForeign
    // set, entries that need a password of their own are passed over, while other reasons still
    // lead to a question.
    if (r.status == EntryStatus::NeedsPassword
        && !(r.reason == PasswordReason::Password && m_request.skipForeign)) {
        out.kind = Kind::Ask;
        out.reason = r.reason;
        out.info = r.info;
    }
    return false;
}

// The text goes into the outcome alone and not into the slot's change, so entries opened through a
// prompt are not added to the cache.
void SearchRun::matchRead(const EntryReadResult &r, Outcome &out) const
{
    matchText(r.info.hasTitleAndTimes() ? r.info.title : QString(), entrybody::plainText(r.body),
              out);
}

void SearchRun::matchText(const QString &title, const QString &text, Outcome &out) const
{
    // The rule of matchesEntry, with the position kept for the excerpt.
    const bool titleEqual = QString::compare(title, m_request.text, Qt::CaseInsensitive) == 0;
    // The title must equal the whole search text, ignoring case even in a case-sensitive search,
    // while the body need only contain it. On a title match alone, at is negative when it reaches
    // excerptAround().
    const qsizetype at = matchPosition(text, m_request.text, m_request.caseSensitive);
    if (!titleEqual && at < 0) {
        out.kind = Kind::NoMatch;
        return;
    }
    out.kind = Kind::Match;
    out.title = title;
    out.excerpt = excerptAround(text, at, m_request.text.size());
}

bool SearchRun::askUntilRead(const diaryResult &e, Outcome &out, const SearchAsk &ask)
{
    EntryAccess access;
    PasswordReason reason = out.reason;
    EntryInfo info = out.info;
    out.info = {}; // the entry's password is not kept past its prompt
    // Asks again as long as the entry still needs a password, each time with the newest reason and
    // info. A refusal, a cancel or another kind of failure ends the loop without a hit.
    for (;;) {
        if (m_cancel || !ask || !ask(e, reason, info))
            return false;
        access.confirm(reason);
        const EntryReadResult r = m_store.readEntry(e.datum, e.entry, access);
        if (r.ok()) {
            matchRead(r, out);
            return out.kind == Kind::Match;
        }
        if (r.status != EntryStatus::NeedsPassword
            || (r.reason == PasswordReason::Password && m_request.skipForeign))
            return false;
        reason = r.reason;
        info = r.info;
    }
}

// Handles one entry per call and must be called from one thread, as its position counters have no
// lock. Waiting is returned only when block is false.
SearchRun::Step SearchRun::next(bool block, SearchHit *hit, const SearchAsk &ask)
{
    for (;;) {
        if (m_cancel || m_unit >= qsizetype(m_slots.size()))
            return Step::Done;
        Slot &slot = m_slots[size_t(m_unit)];
        if (!slot.done) {
            if (!block)
                return Step::Waiting;
            std::unique_lock lock(m_mutex);
            // Workers read m_waitUnit under this same lock and notify only when the unit named
            // here may go on.
            m_waitUnit = m_unit;
            m_cv.wait(lock, [&] { return mayGoOn(m_unit) || m_cancel; });
            m_waitUnit = -1;
            if (m_cancel)
                return Step::Done;
        }
        // Days without entries are stepped over, so callers do not see them.
        if (m_inUnit < slot.entries.size())
            break;
        ++m_unit;
        m_inUnit = 0;
    }
    Slot &slot = m_slots[size_t(m_unit)];
    const qsizetype k = m_inUnit++;
    m_last = slot.entries[k];
    Outcome &out = slot.outcomes[size_t(k)];
    // Counts every entry handed out, hit or not. After a day with 2 entries and an empty one, the
    // next entry has position 2.
    const qsizetype position = m_position++;
    const bool matched
        = out.kind == Kind::Match || (out.kind == Kind::Ask && askUntilRead(m_last, out, ask));
    // A cancel may arrive while the prompt is open, so it is tested again and wins over a match.
    if (!matched || m_cancel)
        return m_cancel ? Step::Done : Step::NoHit;
    if (hit)
        *hit = {position, m_last, out.title, out.excerpt};
    // The slots live as long as the run, so the strings are released once the hit has been handed
    // over.
    out.title.clear();
    out.excerpt.clear();
    return Step::Hit;
}

// Reads the slots without the lock, so it belongs after join().
SearchCache::Update SearchRun::cacheUpdate() const
{
    using Change = SearchCache::Update::Kind;
    SearchCache::Update update;
    if (!m_useCache || !m_cache)
        return update;
    // Only a run that went through every day folder knows which days are gone.
    update.whole = !m_cancel && !m_request.limitToPeriod && m_unit >= qsizetype(m_slots.size());
    QSet<qint64> seen;
    for (const Slot &slot : m_slots) {
        // Slots not finished or cancelled midway are left out, so the update says nothing about
        // their days.
        if (!slot.done || !slot.settled)
            continue;
        update.days.append(slot.change);
        seen.insert(slot.change.julianDay);
    }
    if (update.whole) {
        // If the cache knows days 1, 2 and 3 and only the folders of 1 and 3 are left, day 2 gets
        // a Drop here.
        for (const qint64 jd : m_cache->days()) {
            if (!seen.contains(jd))
                update.days.append({jd, Change::Drop, {}});
        }
    }
    return update;
}

namespace {

QList<SearchHit> collectHits(SearchRun &run, const SearchAsk &ask)
{
    QList<SearchHit> hits;
    SearchHit hit;
    // Each call blocks until the next entry is ready; entries without a hit are passed over.
    for (SearchRun::Step s; (s = run.next(true, &hit, ask)) != SearchRun::Step::Done;) {
        if (s == SearchRun::Step::Hit)
            hits.append(hit);
    }
    return hits;
}

} // namespace

QList<SearchHit> searchEntries(const EntryStore &store, const SearchRequest &request,
                               const diaryResults &entries, const SearchAsk &ask, int threads)
{
    SearchRun run(store, request, entries, threads);
    run.start();
    const QList<SearchHit> hits = collectHits(run, ask);
    return hits;
}

} // namespace lrvzq

namespace lrvzq {

QList<SearchHit> searchDiaryCached(const EntryStore &store, const SearchRequest &request,
                                   const SearchAsk &ask, int threads, QString *cacheError)
{
    SearchRun run(store, request, threads);
    run.setUseCache(true);
    run.start();
    const QList<SearchHit> hits = collectHits(run, ask);
    // The hits are complete by now, but workers may still be leaving their loop; they must be
    // finished before the slots are read.
    run.join();
    const SearchCache::Update update = run.cacheUpdate();
    // Saves only when something changed. A failed save does not affect the hits, and the general
    // message is used only if save() left none of its own.
    if (run.cache() && update.changes() && !run.cache()->save(store.user(), update, cacheError)
        && cacheError && cacheError->isEmpty())
        *cacheError = QStringLiteral("the search cache could not be written");
    return hits;
}

} // namespace lrvzq
