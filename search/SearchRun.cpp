#include "search/SearchRun.h"

#include "entries/EntryBody.h"
#include "search/EntryMatch.h"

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

SearchRun::SearchRun(const EntryStore &store, SearchRequest request, diaryResults entries,
                     int threads)
    : m_store(store)
    , m_request(std::move(request))
    , m_entries(std::move(entries))
    , m_threads(threads > 0 ? threads : QThread::idealThreadCount())
    , m_slots(size_t(m_entries.size()))
{
    m_threads = int(std::clamp<qsizetype>(m_threads, 1, qMax<qsizetype>(1, m_entries.size())));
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
    for (std::thread &w : m_workers)
        w.join();
    m_workers.clear();
}

void SearchRun::work()
{
    // Workers take the next entry in list order, so the early hits come first.
    for (qsizetype i = m_claim++; i < m_entries.size() && !m_cancel; i = m_claim++) {
        readInto(i, m_slots[size_t(i)]);
        {
            std::lock_guard lock(m_mutex);
            m_slots[size_t(i)].done = true;
        }
        m_cv.notify_all();
        if (m_ready)
            m_ready();
    }
}

void SearchRun::readInto(qsizetype i, Slot &slot) const
{
    const diaryResult &e = m_entries[i];
    if (!m_request.inPeriod(e.datum))
        return;
    const EntryReadResult r = m_store.readEntry(e.datum, e.entry);
    if (r.ok()) {
        matchRead(r, slot);
    } else if (r.status == EntryStatus::NeedsPassword
               && !(r.reason == PasswordReason::Password && m_request.skipForeign)) {
        slot.kind = Kind::Ask;
        slot.reason = r.reason;
        slot.info = r.info;
    }
}

void SearchRun::matchRead(const EntryReadResult &r, Slot &slot) const
{
    const QString title = r.info.hasTitleAndTimes() ? r.info.title : QString();
    const QString text = entrybody::plainText(r.body);
    // The rule of matchesEntry, with the position kept for the excerpt.
    const bool titleEqual = QString::compare(title, m_request.text, Qt::CaseInsensitive) == 0;
    const qsizetype at = matchPosition(text, m_request.text, m_request.caseSensitive);
    if (!titleEqual && at < 0) {
        slot.kind = Kind::NoMatch;
        return;
    }
    slot.kind = Kind::Match;
    slot.title = title;
    slot.excerpt = excerptAround(text, at, m_request.text.size());
}

bool SearchRun::askUntilRead(qsizetype i, Slot &slot, const SearchAsk &ask)
{
    const diaryResult &e = m_entries[i];
    EntryAccess access;
    PasswordReason reason = slot.reason;
    EntryInfo info = slot.info;
    slot.info = {}; // the entry's password is not kept past its prompt
    for (;;) {
        if (m_cancel || !ask || !ask(e, reason, info))
            return false;
        access.confirm(reason);
        const EntryReadResult r = m_store.readEntry(e.datum, e.entry, access);
        if (r.ok()) {
            matchRead(r, slot);
            return slot.kind == Kind::Match;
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
    if (m_cancel || m_next >= m_entries.size())
        return Step::Done;
    Slot &slot = m_slots[size_t(m_next)];
    if (!slot.done) {
        if (!block)
            return Step::Waiting;
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return slot.done || m_cancel; });
        if (m_cancel)
            return Step::Done;
    }
    const qsizetype i = m_next++;
    const bool matched
        = slot.kind == Kind::Match || (slot.kind == Kind::Ask && askUntilRead(i, slot, ask));
    if (!matched || m_cancel)
        return m_cancel ? Step::Done : Step::NoHit;
    if (hit)
        *hit = {i, m_entries[i], slot.title, slot.excerpt};
    slot.title.clear();
    slot.excerpt.clear();
    return Step::Hit;
}

QList<SearchHit> searchEntries(const EntryStore &store, const SearchRequest &request,
                               const diaryResults &entries, const SearchAsk &ask, int threads)
{
    SearchRun run(store, request, entries, threads);
    run.start();
    QList<SearchHit> hits;
    SearchHit hit;
    for (SearchRun::Step s; (s = run.next(true, &hit, ask)) != SearchRun::Step::Done;) {
        if (s == SearchRun::Step::Hit)
            hits.append(hit);
    }
    return hits;
}

} // namespace lrvzq
