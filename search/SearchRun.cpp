#include "search/SearchRun.h"

#include "entries/DayFolder.h"
#include "entries/EntryBody.h"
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

int workerCount(int threads, qsizetype units)
{
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    return int(std::clamp<qsizetype>(wanted, 1, qMax<qsizetype>(1, units)));
}

} // namespace

SearchRun::SearchRun(const EntryStore &store, SearchRequest request, const diaryResults &entries,
                     int threads)
    : m_store(store)
    , m_request(std::move(request))
    , m_entriesGiven(true)
    , m_entryCount(entries.size())
{
    // Consecutive entries of one day make one unit of work.
    qsizetype units = 0;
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
{
    // The folders in the listing's order; their entries are listed by the workers.
    QList<QDate> days;
    if (!m_store.user().userdir.isEmpty()) {
        const QStringList folders
            = QDir(m_store.user().userdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &folder : folders) {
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
    cancel();
}

void SearchRun::start()
{
    for (int i = 0; i < m_threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

void SearchRun::cancel()
{
    m_cancel = true;
    m_cv.notify_all();
    join();
}

void SearchRun::join()
{
    for (std::thread &w : m_workers)
        w.join();
    m_workers.clear();
}

void SearchRun::work()
{
    // Workers take the next day folder in list order, so the early hits come first.
    const auto count = qsizetype(m_slots.size());
    for (qsizetype i = m_claim++; i < count && !m_cancel; i = m_claim++) {
        Slot &slot = m_slots[size_t(i)];
        readSlot(slot);
        {
            std::lock_guard lock(m_mutex);
            slot.done = true;
        }
        m_cv.notify_all();
        if (m_ready)
            m_ready();
    }
}

void SearchRun::readSlot(Slot &slot) const
{
    if (!slot.listed) {
        const int count = m_store.countEntriesOfDay(slot.day);
        for (int n = 0; n < count; ++n)
            slot.entries.append({EntryStore::entryCaption(slot.day, n), slot.day, n});
    }
    slot.outcomes.resize(size_t(slot.entries.size()));
    for (qsizetype k = 0; k < slot.entries.size() && !m_cancel; ++k)
        readInto(slot.entries[k], slot.outcomes[size_t(k)]);
}

void SearchRun::readInto(const diaryResult &e, Outcome &out) const
{
    if (!m_request.inPeriod(e.datum))
        return;
    EntryStamp stamp;
    if (m_cache) {
        // Stamped before reading: a file that changes meanwhile does not match it afterwards.
        stamp = stampOf(m_store, e.datum, e.entry);
        if (const SearchCache::Entry *c
            = m_cache->find(SearchCache::keyOf(e.datum, e.entry), stamp))
            return matchText(c->title, SearchCache::unpackText(c->packedText), out);
    }
    const EntryReadResult r = m_store.readEntry(e.datum, e.entry);
    if (r.ok()) {
        const QString title = r.info.hasTitleAndTimes() ? r.info.title : QString();
        const QString text = entrybody::plainText(r.body);
        matchText(title, text, out);
        if (m_cache) {
            out.fresh = true;
            out.stamp = stamp;
            out.freshTitle = title;
            out.packedText = SearchCache::packText(text);
        }
    } else if (r.status == EntryStatus::NeedsPassword
               && !(r.reason == PasswordReason::Password && m_request.skipForeign)) {
        out.kind = Kind::Ask;
        out.reason = r.reason;
        out.info = r.info;
    }
}

void SearchRun::matchRead(const EntryReadResult &r, Outcome &out) const
{
    matchText(r.info.hasTitleAndTimes() ? r.info.title : QString(), entrybody::plainText(r.body),
              out);
}

void SearchRun::matchText(const QString &title, const QString &text, Outcome &out) const
{
    // The rule of matchesEntry, with the position kept for the excerpt.
    const bool titleEqual = QString::compare(title, m_request.text, Qt::CaseInsensitive) == 0;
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
            m_cv.wait(lock, [&] { return slot.done || m_cancel; });
            if (m_cancel)
                return Step::Done;
        }
        if (m_inUnit < slot.entries.size())
            break;
        ++m_unit;
        m_inUnit = 0;
    }
    Slot &slot = m_slots[size_t(m_unit)];
    const qsizetype k = m_inUnit++;
    m_last = slot.entries[k];
    Outcome &out = slot.outcomes[size_t(k)];
    const qsizetype position = m_position++;
    const bool matched
        = out.kind == Kind::Match || (out.kind == Kind::Ask && askUntilRead(m_last, out, ask));
    if (!matched || m_cancel)
        return m_cancel ? Step::Done : Step::NoHit;
    if (hit)
        *hit = {position, m_last, out.title, out.excerpt};
    out.title.clear();
    out.excerpt.clear();
    return Step::Hit;
}

void SearchRun::updateCache(SearchCache &cache) const
{
    // Only a run that listed the diary itself knows which entries are gone.
    const bool whole = !m_entriesGiven && !m_cancel && !m_request.limitToPeriod
                       && m_unit >= qsizetype(m_slots.size());
    QSet<SearchCache::Key> seen;
    for (const Slot &slot : m_slots) {
        if (!slot.done)
            continue;
        for (qsizetype k = 0; k < slot.entries.size(); ++k) {
            const diaryResult &e = slot.entries[k];
            const Outcome &out = slot.outcomes[size_t(k)];
            const SearchCache::Key key = SearchCache::keyOf(e.datum, e.entry);
            seen.insert(key);
            if (out.fresh)
                cache.put(key, out.stamp, out.freshTitle, out.packedText);
        }
    }
    if (whole)
        cache.retainOnly(seen);
}

namespace {

QList<SearchHit> collectHits(SearchRun &run, const SearchAsk &ask)
{
    QList<SearchHit> hits;
    SearchHit hit;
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
    SearchCache cache = SearchCache::load(store.user());
    SearchRun run(store, request, threads);
    run.setCache(&cache);
    run.start();
    const QList<SearchHit> hits = collectHits(run, ask);
    run.join();
    run.updateCache(cache);
    if (cache.changed() && !cache.save(store.user(), cacheError) && cacheError
        && cacheError->isEmpty())
        *cacheError = QStringLiteral("the search cache could not be written");
    return hits;
}

} // namespace lrvzq
