#include "views/ChronicleLoader.h"

#include "entries/EntryBody.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <QThread>

namespace lrvzq {

ChronicleLoader::ChronicleLoader(const EntryStore &store, diaryResults entries, int threads,
                                 QObject *parent)
    : QObject(parent)
    , m_entries(std::move(entries))
{
    // Qt threads: laying a document out starts timers, which need a thread Qt knows.
    for (int i = 0; i < qMax(1, threads); ++i) {
        m_workers.emplace_back(QThread::create([this, store] { work(store); }));
        m_workers.back()->start();
    }
}

ChronicleLoader::~ChronicleLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (const auto &t : m_workers)
        t->wait();
}

void ChronicleLoader::want(const QList<int> &positions)
{
    {
        std::lock_guard lock(m_mutex);
        m_wanted.clear();
        m_queue.clear();
        for (int p : positions) {
            if (p < 0 || p >= m_entries.size() || m_wanted.contains(p))
                continue;
            m_wanted.insert(p, true);
            if (!m_done.contains(p) && !m_loading.contains(p))
                m_queue.append(p);
        }
        m_done.removeIf([this](const auto &it) { return !m_wanted.contains(it.key()); });
    }
    m_wake.notify_all();
}

std::unique_ptr<ChronicleCard> ChronicleLoader::take(int position)
{
    std::shared_ptr<ChronicleCard> card;
    {
        std::lock_guard lock(m_mutex);
        card = m_done.take(position);
    }
    if (!card)
        return {};
    return std::make_unique<ChronicleCard>(std::move(*card));
}

ChronicleCard ChronicleLoader::loadCard(const EntryStore &store, const diaryResult &entry)
{
    ChronicleCard card;
    EntryReadResult r = store.readEntry(entry.datum, entry.entry);
    card.status = r.status;
    if (!r.ok())
        return card;
    auto doc = std::make_unique<QTextDocument>();
    QString error;
    if (!entrybody::loadInto(doc.get(), r.body, r.info.bg_color, &error)) {
        card.status = EntryStatus::Failed;
        return card;
    }
    r.body.fill('\0');
    // The text lies on the card; the page colour belongs to the editor.
    QTextFrameFormat page = doc->rootFrame()->frameFormat();
    page.clearBackground();
    doc->rootFrame()->setFrameFormat(page);
    // Not laid out here: the layout's timers would start on this thread and, moved with the
    // document, could fire after it is gone. The card lays it out.
    if (r.info.hasTitleAndTimes()) {
        card.title = r.info.title;
        card.lastSaved = r.info.lastSaved;
        card.created = r.info.creationDate;
    }
    card.text = std::move(doc);
    return card;
}

void ChronicleLoader::work(EntryStore store)
{
    QThread *home = thread();
    for (;;) {
        int position = -1;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.isEmpty(); });
            if (m_stop)
                return;
            position = m_queue.takeFirst();
            m_loading.insert(position);
        }
        auto card = std::make_shared<ChronicleCard>(loadCard(store, m_entries[position]));
        {
            std::lock_guard lock(m_mutex);
            m_loading.remove(position);
            if (m_stop)
                return;
            if (!m_wanted.contains(position))
                continue; // scrolled away meanwhile: dropped here, on its own thread
            if (card->text)
                card->text->moveToThread(home);
            m_done.insert(position, std::move(card)); // this thread keeps no share of it
        }
        QMetaObject::invokeMethod(
            this, [this, position] { emit cardLoaded(position); }, Qt::QueuedConnection);
    }
}

} // namespace lrvzq
