/*
 * Shows a period's entries as a long column of equal slots while keeping widgets just for those
 * near the view. showChronicle() lists the first entries under the busy window and passes the
 * unfinished listing to listRest(), whose timed slices add to the loader and lengthen the content.
 * Scrolling, resizing, showing and each slice with new entries lead to updateCards(), which
 * recycles distant cards, fills near slots and tells the loader what is missing. Finished cards
 * come in through cardLoaded(). One position number links the slot, m_cards and the loader's
 * entries, so new entries may be added at the end but not in between.
 */
#include "views/ui/Toverview1.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "settings/ui/WindowState.h"
#include "startup/ShippedPictures.h"
#include "views/Chronicle.h"
#include "views/ChronicleLoader.h"
#include "views/ui/TbusyForm1.h"
#include "views/ui/Toverview1Frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

const QString kSection = QStringLiteral("dialog_overview_chronic");
// Listed before the window shows: more than a screenful, so the first screen needs no slice.
constexpr int kFirstListed = 16;
constexpr int kSliceMs = 4; // a slice of the rest of the listing, between the window's events

// Slots are 240 pixels apart below a gap of 15: position 0 starts at 15, position 2 at 495. Given
// the number of entries it yields the height of the whole content, 735 for three.
int slotTop(int position)
{
    return position * Toverview1::SlotHeight + 15;
}

} // namespace

Toverview1::Toverview1(const EntryStore &store, diaryResults entries, const QString &picdir,
                       QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_userdir(store.user().userdir)
    , m_background(picdir + pics::kChronicleCard)
{
    setObjectName(QStringLiteral("overview1"));
    // Closing the window deletes it, so a pointer from showChronicle() must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(translate(kSection, QStringLiteral("caption"),
                             QStringLiteral("Chronicle overview of your entries")));
    setMinimumWidth(1001);
    setMaximumWidth(1017);
    resize(1001, 720);

    // The loader prepares cards for these measures, which are the frame's own text width and text
    // box height. They have to stay in step with the frame, or the prepared text would not fit its
    // label.
    ChronicleCardLook look;
    look.textWidth = Toverview1Frame::TextWidth;
    look.topHeight = Toverview1Frame::TextBoxHeight;
    look.pixelRatio = devicePixelRatioF();
    look.palette = palette();
    m_loader = new ChronicleLoader(store, std::move(entries), 2, look, this);
    connect(m_loader, &ChronicleLoader::cardLoaded, this, &Toverview1::cardLoaded);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("AdvScrollBox1"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps its own fixed size, and its height sets the range of the scroll bar.
    m_scroll->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setFixedSize(10 + Toverview1Frame::CardWidth + 10,
                            slotTop(m_loader->entries().size()));
    m_scroll->setWidget(m_content);
    m_scroll->verticalScrollBar()->setSingleStep(40);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &Toverview1::updateCards);

    m_info = new QCheckBox(translate(kSection, QStringLiteral("checkbox_info"),
                                     QStringLiteral("Show information about entries")),
                           this);
    m_info->setObjectName(QStringLiteral("checkbox_info"));
    m_info->setChecked(true);
    connect(m_info, &QCheckBox::toggled, this, &Toverview1::setInfoVisible);
    m_close = new QPushButton(
        translate(kSection, QStringLiteral("button_close"), QStringLiteral("Close")), this);
    m_close->setObjectName(QStringLiteral("button_close"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_info);
    row->addStretch();
    row->addWidget(m_close);
    layout->addLayout(row);
}

// The scroll bar is disconnected first, because a value change during the deletes would run
// updateCards() on cards that are going away. The memory is handed back last, once the cards and
// the loader are gone.
Toverview1::~Toverview1()
{
    // Freed here rather than after this body, so that their memory can go back at once.
    disconnect(m_scroll->verticalScrollBar(), nullptr, this, nullptr);
    delete m_scroll; // the cards and their texts
    delete m_loader; // stops the workers
    releaseFreedMemory();
}

// A null listing means there is nothing to add. Otherwise the first slice waits for the event
// loop, and since the timer is bound to this window, no slice runs after its destruction.
void Toverview1::listRest(std::unique_ptr<ChronicleListing> rest)
{
    m_rest = std::move(rest);
    if (m_rest)
        QTimer::singleShot(0, this, &Toverview1::listSlice);
}

// The clock is read between batches of 8, so a slice can run past its 4 ms by the length of one
// batch. It queues itself again until the listing ends; dropping m_rest then makes isListed()
// true.
void Toverview1::listSlice()
{
    if (!m_rest)
        return;
    QElapsedTimer slice;
    slice.start();
    diaryResults more;
    while (!m_rest->atEnd() && slice.elapsed() < kSliceMs)
        more.append(m_rest->next(8));
    if (!more.isEmpty()) {
        // The order matters: cardCount() reads the loader's entries, so they are added before the
        // height is set. Going from 16 to 24 entries raises it from 3855 to 5775. The new slots
        // may already be in view, hence updateCards() at the end.
        m_loader->append(more);
        m_content->setFixedHeight(slotTop(cardCount()));
        updateCards();
    }
    if (m_rest->atEnd())
        m_rest.reset();
    else
        QTimer::singleShot(0, this, &Toverview1::listSlice);
}

int Toverview1::cardCount() const
{
    return int(m_loader->entries().size());
}

void Toverview1::updateCards()
{
    const int count = cardCount();
    // With no entries the upper bound count - 1 would be -1, below the lower bound that qBound()
    // is given.
    if (count == 0)
        return;
    const int top = m_scroll->verticalScrollBar()->value();
    const int height = qMax(1, m_scroll->viewport()->height());
    // With the bar at 1000 and a viewport 600 high, (1000 - 15) / 240 gives slot 4 and (1600 - 15)
    // / 240 gives slot 6. In a long list cards 1 to 9 are then made, and existing ones are kept up
    // to 12.
    const int firstSeen = qBound(0, (top - 15) / SlotHeight, count - 1);
    const int lastSeen = qBound(0, (top + height - 15) / SlotHeight, count - 1);
    const int first = qMax(0, firstSeen - Margin);
    const int last = qMin(count - 1, lastSeen + Margin);

    // Released beyond twice the margin, so a small scroll back does not rebuild a card.
    const int keepFirst = firstSeen - 2 * Margin, keepLast = lastSeen + 2 * Margin;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it.key() < keepFirst || it.key() > keepLast) {
            it.value()->hide();
            it.value()->bind({}); // lets go of the text
            // A spare card stays a child of m_content, so it is reused from here or deleted
            // together with the content.
            m_spare.append(it.value());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    QList<int> wanted;
    // Makes sure the position has a card, taking a spare one before creating another, and notes
    // the position as wanted while its entry is not loaded. Cards already filled are therefore not
    // requested again.
    const auto want = [&](int position) {
        Toverview1Frame *frame = m_cards.value(position);
        if (!frame) {
            const diaryResult &entry = m_loader->entries()[position];
            if (m_spare.isEmpty()) {
                frame = new Toverview1Frame(entry, m_background, m_content);
            } else {
                frame = m_spare.takeLast();
                frame->bind(entry);
            }
            frame->setObjectName(QStringLiteral("frame%1").arg(position));
            frame->move(10, slotTop(position));
            frame->show();
            m_cards.insert(position, frame);
        }
        if (!frame->isLoaded())
            wanted.append(position);
    };
    // Slots in view come first, then the margin outwards, below before above. For slots 4 to 6 in
    // view the order is 4, 5, 6, 7, 3, 8, 2, 9, 1, leaving out those already loaded.
    for (int p = firstSeen; p <= lastSeen; ++p)
        want(p);
    for (int d = 1; d <= Margin; ++d) {
        if (lastSeen + d <= last)
            want(lastSeen + d);
        if (firstSeen - d >= first)
            want(firstSeen - d);
    }
    m_loader->want(wanted);
    for (int p : std::as_const(wanted))
        cardLoaded(p); // a result may already wait
}

// Reached from the loader's signal and from updateCards(). The position may have lost its card by
// scrolling or been filled already, and then the result is not taken. When take() has nothing yet,
// the card stays empty until a later call.
void Toverview1::cardLoaded(int position)
{
    Toverview1Frame *frame = m_cards.value(position);
    if (!frame || frame->isLoaded())
        return;
    if (std::unique_ptr<ChronicleCard> card = m_loader->take(position))
        frame->showCard(std::move(*card), m_info->isChecked());
}

// Spare and unfilled cards need no update here: showCard() gets the state of the box when it fills
// them.
void Toverview1::setInfoVisible(bool on)
{
    for (Toverview1Frame *frame : std::as_const(m_cards))
        frame->setInfoVisible(on);
}

// A taller window uncovers more slots without moving the scroll bar, so valueChanged alone would
// miss them.
void Toverview1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCards();
}

void Toverview1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateCards();
}

void Toverview1::closeEvent(QCloseEvent *event)
{
    // Saved while the window still has its geometry; accepting the close leads to its deletion.
    saveWindowState(this, m_userdir);
    QWidget::closeEvent(event);
}

Toverview1 *showChronicle(QWidget *mainWindow, const EntryStore &store, const QString &picdir,
                          const QDate &end, const QDate &start)
{
    diaryResults entries;
    auto listing = std::make_unique<ChronicleListing>(
        store, end.isNull() && start.isNull() ? ChroniclePeriod::all()
                                              : ChroniclePeriod::between(start, end));
    {
        // The inner block ends the busy window before the message or the chronicle appears.
        BusyWindowScope busy(mainWindow);
        while (!listing->atEnd() && entries.size() < kFirstListed)
            entries.append(listing->next(kFirstListed));
    }
    if (entries.isEmpty()) {
        ui::Prompt::information(mainWindow, msg(MSG_ENTRY_NOENTRYINTIME));
        return nullptr;
    }
    auto *view = new Toverview1(store, std::move(entries), picdir, mainWindow);
    view->listRest(std::move(listing));
    if (mainWindow)
        view->move(mainWindow->frameGeometry().center() - view->rect().center());
    // Comes after the centring, so that a restored position has the last word, and before show(),
    // so that the window does not jump.
    restoreWindowState(view, store.user().userdir);
    view->show();
    return view;
}

} // namespace lrvzq
