#pragma once

#include "search/SearchRun.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>

namespace lrvzq {

// A search run for an event loop: the workers read in the background, and the hits are handed out
// on the owner's thread in list order as soon as the entries before them are settled. Prompts are
// answered there too, through the ask function, one after the other in list order.
class SearchSession : public QObject
{
    Q_OBJECT
public:
    explicit SearchSession(QObject *parent = nullptr);
    ~SearchSession() override;

    void setAsk(SearchAsk ask) { m_ask = std::move(ask); }
    void setThreads(int threads) { m_threads = threads; }
    // Runs over the whole diary use and update the user's search cache.
    void setUseCache(bool use) { m_useCache = use; }
    // False (nothing started) while a search runs.
    bool start(const EntryStore &store, const SearchRequest &request, const diaryResults &entries);
    // The same over every entry of the user, listed while the search runs.
    bool start(const EntryStore &store, const SearchRequest &request);
    // Stops at once: the workers end after the entry they read, no further hit is reported, and
    // finished(true, ...) follows.
    void cancel();
    bool isRunning() const { return m_run != nullptr; }

signals:
    void progress(qsizetype done, qsizetype total, const QString &caption);
    void hitFound(const lrvzq::SearchHit &hit);
    void finished(bool cancelled, int hits);

private:
    std::unique_ptr<SearchRun> m_run;
    SearchAsk m_ask;
    int m_threads = 0;
    bool m_useCache = false;
    LoggedInUser m_user; // whose cache it is
    int m_hits = 0;
    bool m_draining = false;
    std::shared_ptr<std::atomic<bool>> m_posted;

    bool begin(std::unique_ptr<SearchRun> run);
    void drain();
    void finish(bool cancelled);
};

} // namespace lrvzq
