#include "views/ChronicleLoader.h"

#include "entries/EntryBody.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QThread>

namespace lrvzq {

ChronicleLoader::ChronicleLoader(const EntryStore &store, diaryResults entries, qreal textWidth,
                                 int threads, QObject *parent)
    : QObject(parent)
    , m_entries(std::move(entries))
    , m_textWidth(textWidth)
{
    for (int i = 0; i < qMax(1, threads); ++i)
        m_workers.emplace_back([this, store] { work(store); });
}

ChronicleLoader::~ChronicleLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_workers)
        t.join();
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
            if (!m_done.contains(p))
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

ChronicleCard ChronicleLoader::loadCard(const EntryStore &store, const diaryResult &entry,
                                        qreal textWidth)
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
    doc->setTextWidth(textWidth);
    (void)doc->size(); // laid out here, not when the card is first painted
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
        }
        auto card
            = std::make_shared<ChronicleCard>(loadCard(store, m_entries[position], m_textWidth));
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            if (!m_wanted.contains(position))
                continue; // scrolled away meanwhile: dropped here, on its own thread
            if (card->text)
                card->text->moveToThread(home);
            m_done.insert(position, card);
        }
        QMetaObject::invokeMethod(
            this, [this, position] { emit cardLoaded(position); }, Qt::QueuedConnection);
    }
}

} // namespace lrvzq
