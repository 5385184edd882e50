#include "search/SearchSession.h"

#include <QMetaObject>

namespace lrvzq {

namespace {
// Hands out outcomes for at most this long before letting the window handle its events.
constexpr qint64 DrainSliceMs = 15;
} // namespace

SearchSession::SearchSession(QObject *parent)
    : QObject(parent)
{
}

SearchSession::~SearchSession()
{
    if (m_run)
        m_run->cancel();
    SearchCache::waitForSaves();
}

bool SearchSession::start(const EntryStore &store, const SearchRequest &request,
                          const diaryResults &entries)
{
    return !m_run && begin(std::make_unique<SearchRun>(store, request, entries, m_threads));
}

bool SearchSession::start(const EntryStore &store, const SearchRequest &request)
{
    if (m_run)
        return false;
    auto run = std::make_unique<SearchRun>(store, request, m_threads);
    // The cache is loaded by the run's first worker, not on this thread.
    run->setUseCache(m_useCache);
    if (m_useCache)
        m_user = store.user();
    return begin(std::move(run));
}

bool SearchSession::begin(std::unique_ptr<SearchRun> run)
{
    m_hits = 0;
    m_run = std::move(run);
    // One queued drain at a time, however many entries the workers finish meanwhile.
    auto posted = std::make_shared<std::atomic<bool>>(true);
    m_posted = posted;
    m_run->setReadyHandler([this, posted] {
        if (!posted->exchange(true))
            QMetaObject::invokeMethod(this, &SearchSession::drain, Qt::QueuedConnection);
    });
    m_run->start();
    // The first drain also ends a run over nothing.
    QMetaObject::invokeMethod(this, &SearchSession::drain, Qt::QueuedConnection);
    return true;
}

void SearchSession::cancel()
{
    if (!m_run)
        return;
    m_run->cancel();
    // Inside a drain (a prompt's loop, a slot of hitFound) the drain finishes when it unwinds.
    if (!m_draining)
        finish(true);
}

void SearchSession::drain()
{
    if (m_posted)
        *m_posted = false;
    // A prompt's own event loop may deliver another drain; the outer one goes on by itself.
    if (!m_run || m_draining)
        return;
    m_draining = true;
    QElapsedTimer slice;
    slice.start();
    SearchHit hit;
    SearchRun::Step step = SearchRun::Step::Waiting;
    while (m_run && slice.elapsed() < DrainSliceMs) {
        step = m_run->next(false, &hit, m_ask);
        if (step == SearchRun::Step::Waiting || step == SearchRun::Step::Done)
            break;
        emit progress(m_run->done(), m_run->total(), m_run->lastEntry().caption);
        if (step == SearchRun::Step::Hit) {
            ++m_hits;
            emit hitFound(hit);
        }
    }
    m_draining = false;
    if (!m_run)
        return; // cancelled from a slot
    if (step == SearchRun::Step::Done)
        finish(m_run->isCancelled());
    else if (step != SearchRun::Step::Waiting && !m_posted->exchange(true))
        QMetaObject::invokeMethod(this, &SearchSession::drain, Qt::QueuedConnection);
}

void SearchSession::finish(bool cancelled)
{
    // The run goes first, so that a slot of finished() may start the next search.
    std::unique_ptr<SearchRun> run = std::move(m_run);
    if (m_useCache) {
        // What was read stays useful even when the search was cancelled; it is written on a
        // thread of its own, so the window does not wait for the disk.
        run->join();
        SearchCache::Update update = run->cacheUpdate();
        if (run->cache() && update.changes())
            SearchCache::saveInBackground(run->cache(), m_user, std::move(update));
        m_user = {};
    }
    run.reset();
    emit finished(cancelled, m_hits);
}

} // namespace lrvzq
