#pragma once

#include "entries/EntryStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QTextDocument;
class QThread;

namespace lrvzq {

// One entry of a chronicle as the cards show it. An entry that could not be loaded (a failed check,
// a missing or unreadable file) has no document, no title and no times.
struct ChronicleCard
{
    EntryStatus status = EntryStatus::Failed;
    QString title;
    QDateTime lastSaved;                 // invalid = unknown
    QDateTime created;                   // invalid = unknown
    std::unique_ptr<QTextDocument> text; // not laid out yet
};

// Loads and decrypts the entries of a chronicle on worker threads, the wanted ones first, without
// ever asking for a password: an entry that fails a check is skipped. Documents are decrypted and
// built on the worker and handed to the thread that owns the loader, which lays them out. Each
// worker reads through its own copy of the store.
class ChronicleLoader : public QObject
{
    Q_OBJECT
public:
    ChronicleLoader(const EntryStore &store, diaryResults entries, int threads = 2,
                    QObject *parent = nullptr);
    ~ChronicleLoader() override; // stops the workers and waits for them

    const diaryResults &entries() const { return m_entries; }

    // The positions wanted now, most urgent first; replaces what was wanted before. A position that
    // is no longer wanted is not loaded, and its finished result is dropped.
    void want(const QList<int> &positions);
    // The finished card of a position (once); empty when it is not finished.
    std::unique_ptr<ChronicleCard> take(int position);

    // Loads one entry as the workers do (also for a single card on the calling thread).
    static ChronicleCard loadCard(const EntryStore &store, const diaryResult &entry);

signals:
    void cardLoaded(int position);

private:
    const diaryResults m_entries;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<int> m_queue;        // wanted, not started
    QHash<int, bool> m_wanted; // every wanted position
    QSet<int> m_loading;       // taken by a worker
    QHash<int, std::shared_ptr<ChronicleCard>> m_done;
    bool m_stop = false;
    std::vector<std::unique_ptr<QThread>> m_workers;

    void work(EntryStore store);
};

} // namespace lrvzq
