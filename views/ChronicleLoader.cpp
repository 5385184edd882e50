/*
 * Turns diary entries into finished cards on worker threads. want() fills the queue, work() takes
 * positions from it and has loadCard() read, lay out and draw them, and take() hands the result to
 * the caller after cardLoaded. A position moves from m_queue through m_loading to m_done, and
 * m_wanted decides at the end whether the card is kept. One mutex guards these containers and
 * m_entries; the slow loading runs outside it.
 */
#include "views/ChronicleLoader.h"

#include "crypto/Wipe.h"
#include "entries/EntryBody.h"
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QThread>

#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lrvzq {

namespace {

// Lays the text out here, on the calling thread, and draws its top: the layout caches font
// engines of this thread, so the laid-out document never leaves it.
ChronicleText drawnText(QTextDocument *doc, const ChronicleCardLook &look)
{
    ChronicleText text;
    doc->setTextWidth(look.textWidth);
    // Rounded up so that a fractional last line is not cut, and at least 1 because height 0 means
    // "no text" to ChronicleText's bool operator.
    text.height = qMax(1, int(std::ceil(doc->documentLayout()->documentSize().height())));
    const int top = qMin(text.height, look.topHeight);
    // The image is sized in device pixels but painted in card units: at ratio 2, a top of 820 x
    // 163 becomes 1640 x 326. The ratio has to be set before the painter opens, and the fill is
    // needed because a new QImage holds undefined pixels.
    text.top
        = QImage(QSize(look.textWidth, top) * look.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    text.top.setDevicePixelRatio(look.pixelRatio);
    text.top.fill(Qt::transparent);
    QPainter painter(&text.top);
    paintCardText(&painter, doc, QRectF(0, 0, look.textWidth, top), look.palette);
    return text;
}

} // namespace

ChronicleText &ChronicleText::operator=(ChronicleText &&other)
{
    // The old body goes first, since the assignment below would release its decrypted bytes as
    // they are.
    wipe(body);
    body = std::move(other.body);
    top = std::move(other.top);
    height = other.height;
    return *this;
}

ChronicleText::~ChronicleText()
{
    wipe(body);
}

std::unique_ptr<QTextDocument> cardDocument(const QByteArray &body)
{
    auto doc = std::make_unique<QTextDocument>();
    QString error;
    if (!entrybody::loadInto(doc.get(), body, EntryInfo::DefaultBackground, &error))
        return {};
    // The text lies on the card; the page colour belongs to the editor.
    QTextFrameFormat page = doc->rootFrame()->frameFormat();
    // frameFormat() returned a copy; the change takes effect only when it is set back on the root
    // frame.
    page.clearBackground();
    doc->rootFrame()->setFrameFormat(page);
    return doc;
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void paintCardText(QPainter *painter, const QTextDocument *doc, const QRectF &clip,
                   const QPalette &palette)
{
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout uses this clip to leave out blocks outside it; the painter's own clip below cuts
    // the lines that cross its edge.
    context.clip = clip;
    context.palette = palette;
    painter->save();
    painter->setClipRect(clip);
    doc->documentLayout()->draw(painter, context);
    RichText::paintListMarkers(painter, doc, clip); // lists that start after 1
    painter->restore();
}

ChronicleLoader::ChronicleLoader(const EntryStore &store, diaryResults entries, int threads,
                                 const ChronicleCardLook &look, QObject *parent)
    : QObject(parent)
    , m_entries(std::move(entries))
    , m_look(look)
{
    // Qt threads: laying a document out starts timers, which need a thread Qt knows.
    for (int i = 0; i < qMax(1, threads); ++i) {
        // The members are initialised before the constructor body runs, so a worker can lock the
        // mutex and read the queue from its first step.
        m_workers.emplace_back(QThread::create([this, store] { work(store); }));
        m_workers.back()->start();
    }
}

ChronicleLoader::~ChronicleLoader()
{
    {
        // Set under the mutex, or a worker between testing m_stop and going to sleep could miss
        // the wake-up.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // A worker in the middle of a card finishes it first. Waiting here, before the QObject part is
    // destroyed, keeps `this` valid for its queued call.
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
            // A card still loading is not queued twice; if it was dropped and is wanted again
            // before it finishes, work() keeps it. A card already taken is no longer in m_done, so
            // wanting its position again loads it anew.
            if (!m_done.contains(p) && !m_loading.contains(p))
                m_queue.append(p);
        }
        m_done.removeIf([this](const auto &it) { return !m_wanted.contains(it.key()); });
    }
    m_wake.notify_all();
}

void ChronicleLoader::append(const diaryResults &more)
{
    // No worker is woken: new positions reach the queue through want().
    std::lock_guard lock(m_mutex);
    m_entries.append(more);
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
                                        const ChronicleCardLook &look)
{
    ChronicleCard card;
    EntryReadResult r = store.readEntry(entry.datum, entry.entry);
    card.status = r.status;
    if (!r.ok())
        return card;
    const std::unique_ptr<QTextDocument> doc = cardDocument(r.body);
    if (!doc) {
        // No ChronicleText has taken the body yet, so its destructor cannot wipe it.
        wipe(r.body);
        card.status = EntryStatus::Failed;
        return card;
    }
    if (r.info.hasTitleAndTimes()) {
        card.title = r.info.title;
        card.lastSaved = r.info.lastSaved;
        card.created = r.info.creationDate;
    }
    card.text = drawnText(doc.get(), look);
    card.text.body = std::move(r.body);
    return card; // the laid-out document, its layout timers with it, ends on this thread
}

void ChronicleLoader::work(EntryStore store)
{
    bool worked = false;
    for (;;) {
        int position = -1;
        diaryResult entry;
        {
            std::unique_lock lock(m_mutex);
            // Runs once after a batch, not after each card. The mutex is released meanwhile so
            // that want() and take() need not wait, and the predicate of the wait below then looks
            // at the queue afresh.
            if (worked && m_queue.isEmpty() && !m_stop) {
                lock.unlock(); // idle: the wanted cards are done
                releaseFreedMemory();
                worked = false;
                lock.lock();
            }
            m_wake.wait(lock, [this] { return m_stop || !m_queue.isEmpty(); });
            if (m_stop)
                return;
            position = m_queue.takeFirst();
            // A copy, because append() may move the list's storage once the mutex is released.
            entry = m_entries[position];
            m_loading.insert(position);
        }
        auto card = std::make_shared<ChronicleCard>(loadCard(store, entry, m_look));
        worked = true;
        {
            std::lock_guard lock(m_mutex);
            m_loading.remove(position);
            if (m_stop)
                return;
            if (!m_wanted.contains(position))
                continue; // scrolled away meanwhile: dropped here, on its own thread
            m_done.insert(position, std::move(card)); // this thread keeps no share of it
        }
        // Queued to the loader's thread, so cardLoaded is emitted there. want() may have dropped
        // the card by then, and take() returns empty.
        QMetaObject::invokeMethod(
            this, [this, position] { emit cardLoaded(position); }, Qt::QueuedConnection);
    }
}

} // namespace lrvzq
