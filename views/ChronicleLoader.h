#pragma once

#include "entries/EntryStore.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QPainter;
class QRectF;
class QTextDocument;
class QThread;

namespace lrvzq {

// How the cards show their text, for the workers that draw it ahead.
struct ChronicleCardLook
{
    int textWidth = 820;
    int topHeight = 163; // what a card shows of its text before its box is scrolled
    qreal pixelRatio = 1;
    QPalette palette;
};

// An entry's text as a card shows it: its height at the card's text width and its top already
// drawn on a worker, so the window never lays out text while the chronicle scrolls. The card builds
// a document of its own from the body only when its box is scrolled past the top.
struct ChronicleText
{
    QByteArray body; // decrypted RTF, wiped when released
    QImage top;      // transparent where there is no text
    int height = 0;

    ChronicleText() = default;
    ChronicleText(ChronicleText &&) = default;
    ChronicleText &operator=(ChronicleText &&other);
    ~ChronicleText();
    explicit operator bool() const { return height > 0; }
};

// An entry body as a card shows it: on the card, without the editor's page colour. Empty when the
// body cannot be read.
std::unique_ptr<QTextDocument> cardDocument(const QByteArray &body);

// One entry of a chronicle as the cards show it. An entry that could not be loaded (a failed check,
// a missing or unreadable file) has no text, no title and no times.
struct ChronicleCard
{
    EntryStatus status = EntryStatus::Failed;
    QString title;
    QDateTime lastSaved; // invalid = unknown
    QDateTime created;   // invalid = unknown
    ChronicleText text;
};

// Paints a laid-out (or lazily laid-out) card text within clip, list numbers included.
void paintCardText(QPainter *painter, const QTextDocument *doc, const QRectF &clip,
                   const QPalette &palette);

// Gives memory freed on any thread back to the system. A thread's heap keeps the memory of the
// texts it laid out after they are freed, and glibc gives it back only when asked: without this a
// long chronicle left tens of megabytes behind.
void releaseFreedMemory();

// Loads and decrypts the entries of a chronicle on worker threads, the wanted ones first, without
// ever asking for a password: an entry that fails a check is skipped. A worker builds the document,
// lays it out and draws its top in its own thread (fonts and layouts never change threads) and
// hands a fresh copy of it to the thread that owns the loader. Each worker reads through its own
// copy of the store.
class ChronicleLoader : public QObject
{
    Q_OBJECT
public:
    ChronicleLoader(const EntryStore &store, diaryResults entries, int threads = 2,
                    const ChronicleCardLook &look = {}, QObject *parent = nullptr);
    ~ChronicleLoader() override; // stops the workers and waits for them

    // Read and appended to only on the thread that owns the loader.
    const diaryResults &entries() const { return m_entries; }
    // Entries listed later, after the last one.
    void append(const diaryResults &more);

    // The positions wanted now, most urgent first; replaces what was wanted before. A position that
    // is no longer wanted is not loaded, and its finished result is dropped.
    void want(const QList<int> &positions);
    // The finished card of a position (once); empty when it is not finished.
    std::unique_ptr<ChronicleCard> take(int position);

    // Loads one entry as the workers do (also for a single card on the calling thread).
    static ChronicleCard loadCard(const EntryStore &store, const diaryResult &entry,
                                  const ChronicleCardLook &look);

signals:
    void cardLoaded(int position);

private:
    diaryResults m_entries; // the workers read it under the mutex
    const ChronicleCardLook m_look;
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
