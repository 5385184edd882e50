// Reading the plain text of many entries at once, for search and overviews.
#include "entries/EntryStore.h"

#include "entries/EntryBody.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lrvzq {

QList<EntryText> EntryStore::readPlainTexts(const diaryResults &entries, int threads) const
{
    QList<EntryText> texts(entries.size());
    // Each entry is independent and reading is free of shared state (every thread keeps its own
    // keyed cipher), so workers take the next entry until none is left.
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i = next++; i < entries.size(); i = next++) {
            EntryReadResult r = readEntry(entries[i].datum, entries[i].entry);
            EntryText &t = texts[i];
            t.entry = entries[i];
            t.status = r.status;
            t.reason = r.reason;
            if (r.ok()) {
                t.title = r.info.hasTitleAndTimes() ? r.info.title : QString();
                t.text = entrybody::plainText(r.body);
            }
        }
    };
    const qsizetype wanted = threads > 0 ? threads : QThread::idealThreadCount();
    const int count = int(std::clamp<qsizetype>(wanted, 1, qMax<qsizetype>(1, entries.size())));
    std::vector<std::thread> workers;
    for (int i = 1; i < count; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread &w : workers)
        w.join();
    return texts;
}

} // namespace lrvzq
