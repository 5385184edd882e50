/*
 * Shows the notes an online service keeps for each day, with a calendar, a list and a text or
 * picture view, and lets the user create, edit, save and delete them or copy them into the diary.
 * NoteInfos is the model: list row i stands for NoteInfos[i], and edits stay there, marked
 * unsaved, until the service confirms them. Every request goes through runRequest, which works on
 * another thread and calls back on the window's thread. Since the user may have moved on by then,
 * callbacks compare generation numbers taken at the start with the current ones. A closed window
 * stays alive until its last worker has ended.
 */
#include "online/ui/NotesWindow.h"

#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/WebClient.h"
#include "online/ui/Tnotavia_addnote1.h"
#include "online/ui/Tnotavia_frame1.h"
#include "online/ui/Twait_animated1.h"

#include "attachments/Attachments.h"
#include "attachments/ui/AttachmentPane.h"
#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/PrivateFiles.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WidgetHelpers.h"
#include "richtext/RichText.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

using ui::named;

// Empties itself when the window is destroyed, and closeEvent clears it earlier, so a window that
// only waits for its workers is not brought back.
QPointer<TNotaVia1> g_openWindow;

const QString kMain = QStringLiteral("ntv_main");
constexpr int kSuccessMs = 5000;
constexpr int kCaptionRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;
// Larger pictures are refused before they are decoded.
constexpr qint64 kMaxPicturePixels = 8192LL * 8192LL;
// The formats the service keeps.
const QList<QByteArray> kServiceFormats{"jpeg", "png", "gif", "bmp", "tiff"};

QString text(const char *key, const char *english)
{
    return translate(kMain, QString::fromLatin1(key), QString::fromUtf8(english));
}

// The picture in bytes when it is one of a sane size; its format in format.
bool decodePicture(const QByteArray &bytes, QImage *image, QByteArray *format = nullptr)
{
    // The size is read from the picture's header before any decoding, so a small file that claims
    // huge dimensions is refused cheaply. A format that cannot tell its size in advance is refused
    // too. The product is computed in 64 bits because 65536 x 65536 would overflow an int.
    if (bytes.isEmpty() || bytes.size() > kMaxNotePictureBytes)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return false;
    if (format)
        *format = reader.format();
    return reader.read(image);
}

QByteArray readPictureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNotePictureBytes)
        return {};
    // Reads one byte more than allowed on purpose: if the file has grown since the size test, the
    // result is too long and decodePicture refuses it, instead of accepting a truncated picture.
    return file.read(kMaxNotePictureBytes + 1);
}

// Used for both painting and hit testing, so the icon drawn and the area that reacts stay the
// same. For an item from x = 0 to 299 the icon starts at 271, while the delegate's text ends at
// 263.
QRect iconRectIn(const QRect &item)
{
    return QRect(item.right() - 28, item.center().y() - 12, 24, 24);
}

// Two lines per note (date and text) and the options icon on the selected one.
class NoteItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : nullptr;
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        const bool selected = opt.state & QStyle::State_Selected;
        p->save();
        p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = opt.rect.adjusted(8, 4, -36, -4);
        const int lineHeight = opt.fontMetrics.height();
        QFont bold = opt.font;
        bold.setBold(true);
        p->setFont(bold);
        p->drawText(QRect(area.left(), area.top(), area.width(), lineHeight), Qt::AlignLeft,
                    index.data(kCaptionRole).toString());
        p->setFont(opt.font);
        const QString line = opt.fontMetrics.elidedText(index.data(kLineRole).toString(),
                                                        Qt::ElideRight, area.width());
        p->drawText(QRect(area.left(), area.top() + lineHeight + 2, area.width(), lineHeight),
                    Qt::AlignLeft, line);
        if (selected && style)
            style->standardIcon(QStyle::SP_FileDialogDetailedView).paint(p, iconRectIn(opt.rect));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Two lines need 4 above, 2 between and 4 below, as laid out in paint(); the remaining 4
        // pixels are spare. Changing the offsets there means changing this sum.
        return QSize(option.rect.width(), option.fontMetrics.height() * 2 + 14);
    }
};

void appendToEditor(QTextEdit *editor, const QString &text)
{
    // A cursor of its own puts the text at the end wherever the user's caret is. The new block is
    // skipped in an empty document, so a fresh entry does not start with a blank paragraph.
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    if (!editor->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening

void openNotesWindow(DiaryHost &host)
{
    if (g_openWindow) {
        g_openWindow->show();
        g_openWindow->raise();
        g_openWindow->activateWindow();
        return;
    }
    auto *window = new TNotaVia1(host, host.hostWindow());
    g_openWindow = window;
    if (QWidget *owner = host.hostWindow(); owner && owner->isVisible())
        window->move(owner->frameGeometry().center() - window->rect().center());
    window->show();
    // Has to be set before selectDay, which asks for the month's counts only when this is true.
    window->showEntryCount = host.document().preferences().showEntryCount;
    const QDate day = host.document().openeddiary().openeddate;
    window->selectDay(day.isValid() ? day : QDate::currentDate());
}

TNotaVia1 *openedNotesWindow()
{
    return g_openWindow;
}

NotesCalendar::NotesCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
}

QString NotesCalendar::statusText(const QDate &day) const
{
    const int count = m_countOf ? m_countOf(day) : 0;
    return count > 0 ? QString::number(count) : QString();
}

void NotesCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // The base class paints the day first, so the badge lies on top of it. The painter is shared
    // with the other cells, hence the save and restore around the changed font, pen and brush.
    QCalendarWidget::paintCell(painter, rect, date);
    const QString badge = statusText(date);
    if (badge.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = painter->font();
    font.setPointSizeF(font.pointSizeF() * 0.75);
    font.setBold(true);
    painter->setFont(font);
    const int size = QFontMetrics(font).height() + 2;
    const QRect dot(rect.right() - size - 1, rect.top() + 1,
                    qMax(size, QFontMetrics(font).horizontalAdvance(badge) + 6), size);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xd9, 0x3f, 0x2b));
    painter->drawRoundedRect(dot, size / 2.0, size / 2.0);
    painter->setPen(Qt::white);
    painter->drawText(dot, Qt::AlignCenter, badge);
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// The window

TNotaVia1::TNotaVia1(DiaryHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_host(host)
{
    setObjectName(QStringLiteral("TNotaVia1"));
    // loadLang sets texts on widgets from both build methods, so it has to come after them.
    buildWindow();
    buildPopUp();
    loadLang();
    setMinimumSize(892, 485);
    resize(892, 485);
    // The notes belong to the diary user: they do not stay on screen for the next one.
    connect(&host.document(), &DiaryDocument::loggingOff, this, [this] {
        // Set before close(), so that closeEvent does not ask about unsaved notes: log-off cannot
        // be held up here, and unsaved notes are dropped.
        m_discardOnClose = true;
        close();
    });
}

TNotaVia1::~TNotaVia1()
{
    // Workers still running finish before their thread objects go.
    for (auto *worker : findChildren<webclientThread *>())
        worker->wait();
    delete m_wait;
}

void TNotaVia1::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The bar must be built first: it creates W7ActiveLabel2, which buildLeftColumn then moves
    // into its own layout.
    layout->addWidget(buildTopBar());
    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addWidget(buildLeftColumn());
    body->addWidget(buildRightArea(), 1);
    layout->addLayout(body, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kSuccessMs);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        successPanel->hide();
    });
}

QWidget *TNotaVia1::buildTopBar()
{
    auto *bar = named(new QFrame, "W7InformationBar1");
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0xff, 0xf8, 0xdc));
    bar->setPalette(pal);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    auto *icon = named(new QLabel, "W7Image1");
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    W7ActiveLabel1 = named(new QPushButton, "W7ActiveLabel1");
    W7ActiveLabel2 = named(new QPushButton, "W7ActiveLabel2");
    for (QPushButton *link : {W7ActiveLabel1, W7ActiveLabel2}) {
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; text-decoration: "
                                           "underline; border: none; text-align: left; }"));
    }
    connect(W7ActiveLabel1, &QPushButton::clicked, this, &TNotaVia1::W7ActiveLabel1Click);
    connect(W7ActiveLabel2, &QPushButton::clicked, this, &TNotaVia1::W7ActiveLabel2Click);
    successPanel = named(new QFrame, "successPanel");
    auto *successRow = new QHBoxLayout(successPanel);
    successRow->setContentsMargins(8, 0, 8, 0);
    auto *successIcon = new QLabel;
    successIcon->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(20, 20));
    successRow->addWidget(successIcon);
    successRow->addWidget(named(new QLabel, "AdvSmoothLabel1"));
    successPanel->setStyleSheet(QStringLiteral("QLabel { color: #1b6e20; font-weight: bold; }"));
    successPanel->hide();
    row->addWidget(icon);
    row->addWidget(W7ActiveLabel1);
    row->addStretch(1);
    row->addWidget(successPanel);
    return bar;
}

QWidget *TNotaVia1::buildLeftColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(W7ActiveLabel2);
    AdvSmoothCalendar2 = named(new NotesCalendar, "AdvSmoothCalendar2");
    AdvSmoothCalendar2->setCountOf([this](const QDate &day) {
        // Entry 0 is the first of the month, so day 5 reads index 4. The calendar page also shows
        // days of the neighbouring months; the counts belong to a single month, so those days get
        // 0 and no badge.
        const int i = day.day() - 1;
        if (!showEntryCount || !m_countsOf.holds(day.month(), day.year()) || i >= NotesOfDay.size())
            return 0;
        return NotesOfDay.at(i);
    });
    AdvSmoothCalendar2->setFixedWidth(300);
    connect(AdvSmoothCalendar2, &QCalendarWidget::selectionChanged, this,
            [this] { AdvSmoothCalendar2SelectDate(AdvSmoothCalendar2->selectedDate()); });
    connect(AdvSmoothCalendar2, &QCalendarWidget::currentPageChanged, this,
            &TNotaVia1::AdvSmoothCalendar2MonthChanged);
    layout->addWidget(AdvSmoothCalendar2);
    AdvSmoothListBox1 = named(new QListWidget, "AdvSmoothListBox1");
    AdvSmoothListBox1->setItemDelegate(new NoteItemDelegate(AdvSmoothListBox1));
    AdvSmoothListBox1->setFixedWidth(300);
    AdvSmoothListBox1->viewport()->installEventFilter(this);
    AdvSmoothListBox1->installEventFilter(this);
    connect(AdvSmoothListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Filling and selecting by code also change the current row. Only a change made by the
        // user may go on, because the handler takes the memo's text for that of the previous row.
        if (m_fillingList)
            return;
        // The signal reports just the new row, so the old one is remembered here.
        const int previous = m_currentRow;
        m_currentRow = row;
        AdvSmoothListBox1ItemSelectionChanged(previous, row);
    });
    W7Image2 = named(new QLabel, "W7Image2");
    W7Image2->setAlignment(Qt::AlignCenter);
    W7Image2->setWordWrap(true);
    W7Image2->setFixedWidth(300);
    layout->addWidget(AdvSmoothListBox1, 1);
    layout->addWidget(W7Image2, 1);
    setListShown(false);
    return column;
}

QWidget *TNotaVia1::buildRightArea()
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    CurvyMemo1 = named(new QPlainTextEdit, "CurvyMemo1");
    CurvyMemo1->setReadOnly(true);
    CurvyMemo1->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars, as typed
    connect(CurvyMemo1, &QPlainTextEdit::textChanged, this, &TNotaVia1::memoEdited);
    ImageNote = named(new QLabel, "ImageNote");
    ImageNote->setAlignment(Qt::AlignCenter);
    ImageNote->setMinimumSize(200, 150);
    // With the usual policy the label would ask for the size of its pixmap, and since each resize
    // sets a newly scaled pixmap, the picture would push the layout about. Ignored lets the layout
    // alone decide.
    ImageNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ImageNote->installEventFilter(this);
    ImageLoadProgress = named(new QProgressBar, "ImageLoadProgress");
    ImageLoadProgress->setRange(0, 0);
    ImageLoadProgress->setTextVisible(false);
    layout->addWidget(CurvyMemo1, 1);
    layout->addWidget(ImageNote, 1);
    layout->addWidget(ImageLoadProgress);
    auto *buttons = new QHBoxLayout;
    button_insertnote = named(new QPushButton, "button_insertnote");
    button_newnote = named(new QPushButton, "button_newnote");
    button_insertpic = named(new QPushButton, "button_insertpic");
    button_addpic = named(new QPushButton, "button_addpic");
    buttons->addStretch(1);
    for (QPushButton *b : {button_insertnote, button_newnote, button_insertpic, button_addpic})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(button_insertnote, &QPushButton::clicked, this, &TNotaVia1::button_insertnoteClick);
    connect(button_newnote, &QPushButton::clicked, this, &TNotaVia1::button_newnoteClick);
    connect(button_insertpic, &QPushButton::clicked, this, &TNotaVia1::button_insertpicClick);
    connect(button_addpic, &QPushButton::clicked, this, &TNotaVia1::button_addpicClick);
    hideNoteViews();
    CurvyMemo1->show();
    return area;
}

// Builds only the shell with its caption and close button. showPopUp puts a new frame into it each
// time, and closePopUp takes that frame away again.
void TNotaVia1::buildPopUp()
{
    ItemPopUp
        = named(new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                "ItemPopUp");
    static_cast<QFrame *>(ItemPopUp)->setFrameStyle(QFrame::Box | QFrame::Plain);
    ItemPopUp->installEventFilter(this);
    auto *layout = new QVBoxLayout(ItemPopUp);
    layout->setContentsMargins(6, 4, 6, 6);
    auto *header = new QHBoxLayout;
    m_popupCaption = named(new QLabel, "popupCaption");
    m_popupCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_popupClose = named(new QPushButton, "popupClose");
    m_popupClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_popupClose->setFlat(true);
    connect(m_popupClose, &QPushButton::clicked, this, &TNotaVia1::closePopUp);
    header->addWidget(m_popupCaption, 1);
    header->addWidget(m_popupClose);
    layout->addLayout(header);
}

void TNotaVia1::loadLang()
{
    setWindowTitle(text("caption", "Nota.Via"));
    W7ActiveLabel2->setText(text("label_newnote", "Create a new note"));
    W7ActiveLabel1->setText(text("label_moreabout", "More information about Nota.Via"));
    findChild<QLabel *>(QStringLiteral("AdvSmoothLabel1"))
        ->setText(text("label_success", "Operation is completed."));
    button_insertnote->setText(text("button_insertnote", "Insert note to entry"));
    button_newnote->setText(text("button_newnote", "Create entry from note"));
    button_insertpic->setText(text("button_insertpic", "Insert picture into entry"));
    button_addpic->setText(text("button_addpic", "Add picture to attachements"));
    W7Image2->setText(text("label_nonotes", "There are no notes for this day."));
    m_popupCaption->setText(translate(QStringLiteral("ntv_frame"), QStringLiteral("caption"),
                                      QStringLiteral("Options")));
    m_popupClose->setToolTip(translate(QStringLiteral("ntv_frame"), QStringLiteral("button_close"),
                                       QStringLiteral("Close")));
    m_popupClose->setAccessibleName(m_popupClose->toolTip());
    releaseLanguageFile();
}

// ---------------------------------------------------------------------------------------------
// Requests

void TNotaVia1::runRequest(const WebRequest &request, bool blocksWindow, Done done)
{
    auto *worker = new webclientThread(webClientSetup(), request, this);
    ++m_running;
    if (blocksWindow && m_blocking++ == 0) {
        setEnabled(false);
        m_wait = new Twait_animated1(this);
        m_wait->showNow();
    }
    emit requestStarted(request.task);
    // Giving this as the context makes the lambda run on the window's thread, although the signal
    // comes from the worker.
    connect(worker, &QThread::finished, this, [this, worker, blocksWindow, done] {
        // Copied before the worker is released, since the reply is a member of it.
        WebReply reply = worker->reply();
        worker->deleteLater();
        if (!reply.ok)
            reply.error = msg(MSG_ERRORDURINGPOST) + QLatin1Char('\n') + webFailureText(reply);
        if (!m_closed)
            done(reply);
        // Comes after done on purpose. If done starts another request, such as the picture of the
        // first note, m_running goes from 1 to 2 and back to 1, so the window is neither reported
        // idle nor deleted in between.
        requestEnded(blocksWindow);
    });
    worker->start();
}

void TNotaVia1::requestEnded(bool blocksWindow)
{
    --m_running;
    if (blocksWindow && --m_blocking == 0) {
        delete m_wait;
        setEnabled(true);
    }
    if (m_running > 0)
        return;
    emit requestsIdle();
    if (m_closed)
        deleteLater();
}

// Tests the transfer first and then the service's own error words, which arrive with a success
// status. The user has already been told when this returns false, so callers just stop.
bool TNotaVia1::acceptedAnswer(const WebReply &reply)
{
    if (!reply.ok) {
        ui::Prompt::information(this, reply.error);
        return false;
    }
    QString message;
    if (!checkResponse(reply.body, &message)) {
        ui::Prompt::information(this, message);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Calendar and counts

void TNotaVia1::selectDay(const QDate &day)
{
    {
        // With the signal blocked and the handler called directly, the day is loaded exactly once,
        // even when it was already the selected one and the calendar would have sent no signal.
        const QSignalBlocker block(AdvSmoothCalendar2);
        AdvSmoothCalendar2->setSelectedDate(day);
    }
    AdvSmoothCalendar2SelectDate(day);
}

void TNotaVia1::AdvSmoothCalendar2SelectDate(const QDate &day)
{
    if (!day.isValid())
        return;
    if (hasUnsavedNotes() && !confirmDiscardUnsaved()) {
        // The calendar has already moved to the new day, so it is put back to the one whose notes
        // are still shown, without starting this handler again.
        const QSignalBlocker block(AdvSmoothCalendar2);
        AdvSmoothCalendar2->setSelectedDate(m_shownDay);
        return;
    }
    // Closing writes the frame's note back into NoteInfos, so it has to happen before the next
    // day's notes replace the list.
    closePopUp();
    // m_countMonth is the month last asked for. Clicking a day of a neighbouring month can also
    // turn the page, and this check keeps the two handlers from asking twice.
    if (showEntryCount && m_countMonth.changeTo(day.month(), day.year()))
        getNotesPerDays(day.month(), day.year());
    loadNotesOfDay(day);
}

void TNotaVia1::AdvSmoothCalendar2MonthChanged(int year, int month)
{
    // The year is the page's: going back from January asks for December of the year before.
    if (showEntryCount && m_countMonth.changeTo(month, year))
        getNotesPerDays(month, year);
}

// Two records are kept: m_countMonth says which month was asked for, m_countsOf which month
// NotesOfDay describes. They differ while a request runs or after it failed. A failure shows no
// message; the badges simply stay as they are.
void TNotaVia1::getNotesPerDays(int month, int year)
{
    runRequest(noteCountsRequest(month, year, getKundenID()), true,
               [this, month, year](const WebReply &reply) {
                   QList<int> counts;
                   // No answer, or one without days, keeps the counts held so far.
                   if (!reply.ok || !parseNoteCounts(reply.body, &counts)) {
                       if (!reply.ok && m_countMonth.holds(month, year))
                           m_countMonth.forget(); // asked again when the month comes back
                       return;
                   }
                   // The counts and their month change together, or the badges of one month would
                   // appear on another.
                   NotesOfDay = counts;
                   (void)m_countsOf.changeTo(month, year);
                   AdvSmoothCalendar2->refreshBadges();
               });
}

// Asks again even when the month has not changed, because a note was just created or deleted. The
// result of changeTo is therefore ignored.
void TNotaVia1::refreshCounts()
{
    if (!showEntryCount)
        return;
    const int month = AdvSmoothCalendar2->monthShown();
    const int year = AdvSmoothCalendar2->yearShown();
    (void)m_countMonth.changeTo(month, year);
    getNotesPerDays(month, year);
}

// ---------------------------------------------------------------------------------------------
// The day's notes

void TNotaVia1::loadNotesOfDay(const QDate &day)
{
    const int generation = ++m_dayGeneration;
    m_shownDay = day;
    NoteInfos.clear();
    fillNoteList();
    showNoteOf(-1);
    setListShown(false);
    runRequest(notesOfDayRequest(day, getKundenID()), true,
               [this, day, generation](const WebReply &reply) {
                   // The generation is tested first, so an outdated answer shows no error message
                   // either.
                   if (generation != m_dayGeneration || !acceptedAnswer(reply))
                       return;
                   QList<NoteInfo> notes;
                   if (!parseNotesOfDay(reply.body, day, &notes)) {
                       WebReply bad;
                       bad.failure = WebFailure::BadAnswer;
                       ui::Prompt::information(this, webFailureText(bad));
                       return;
                   }
                   NoteInfos = notes;
                   // The list is already hidden, so the label for a day without notes stays
                   // visible.
                   if (NoteInfos.isEmpty())
                       return;
                   setListShown(true);
                   fillNoteList();
                   selectItem(0);
               });
}

QString TNotaVia1::captionOf(const NoteInfo &note) const
{
    return interfaceLocale().toString(note.datum, QLocale::ShortFormat)
           + (note.saved ? QString() : QStringLiteral("*"));
}

void TNotaVia1::setItemTexts(int row, const QString &caption, const QString &line)
{
    QListWidgetItem *item = AdvSmoothListBox1->item(row);
    if (!item)
        return;
    item->setData(kCaptionRole, caption);
    item->setData(kLineRole, line);
    item->setText(caption + QLatin1Char('\n') + line); // what screen readers say
}

// Rebuilds the rows from NoteInfos and leaves nothing selected. Afterwards m_currentRow is -1 and
// the memo no longer belongs to a row, so typed text must be taken over with commitMemo before,
// and a caller has to choose what is shown after.
void TNotaVia1::fillNoteList()
{
    m_fillingList = true;
    AdvSmoothListBox1->clear();
    m_currentRow = -1;
    for (int i = 0; i < NoteInfos.size(); ++i) {
        const NoteInfo &note = NoteInfos.at(i);
        AdvSmoothListBox1->addItem(QString());
        setItemTexts(i, captionOf(note),
                     note.isPicture() ? text("string_picture", "Picture")
                                      : noteListText(note.content));
    }
    releaseLanguageFile();
    m_fillingList = false;
}

void TNotaVia1::selectItem(int index)
{
    // A fresh selection: nothing of a previous note is taken over.
    m_fillingList = true;
    AdvSmoothListBox1->setCurrentRow(index);
    m_fillingList = false;
    m_currentRow = index;
    // -1 stands for no previous note. After a deletion the memo still holds the text of a note
    // that is gone or has moved, and it must not be written into whatever now has that row.
    AdvSmoothListBox1ItemSelectionChanged(-1, index);
}

int TNotaVia1::selectedIndex() const
{
    const int row = AdvSmoothListBox1->currentRow();
    return row >= 0 && row < NoteInfos.size() ? row : -1;
}

void TNotaVia1::setListShown(bool shown)
{
    AdvSmoothListBox1->setVisible(shown);
    W7Image2->setVisible(!shown);
}

// Only unsaved notes need this: memoEdited clears saved at the first keystroke, so the content of
// a saved note still matches the memo.
void TNotaVia1::commitMemo()
{
    const int index = m_currentRow;
    if (index < 0 || index >= NoteInfos.size())
        return;
    NoteInfo &note = NoteInfos[index];
    if (!note.saved && !note.isPicture())
        note.content = CurvyMemo1->toPlainText();
}

// The order matters: the memo still shows the previous note until showNoteOf replaces it, so its
// text is taken over first. The note stays unsaved and the message only reminds the user. A
// picture note has no text to take over, but the reminder comes all the same.
void TNotaVia1::AdvSmoothListBox1ItemSelectionChanged(int previous, int index)
{
    closePopUp();
    if (previous >= 0 && previous < NoteInfos.size() && !NoteInfos.at(previous).saved) {
        NoteInfo &note = NoteInfos[previous];
        if (!note.isPicture()) {
            note.content = CurvyMemo1->toPlainText();
            setItemTexts(previous, captionOf(note), noteListText(note.content));
        }
        ui::Prompt::information(this, msg(MSG_NOTEUNSAVED));
    }
    showNoteOf(index >= 0 && index < NoteInfos.size() ? index : -1);
}

void TNotaVia1::hideNoteViews()
{
    for (QWidget *w : std::initializer_list<QWidget *>{CurvyMemo1, ImageNote, ImageLoadProgress,
                                                       button_insertnote, button_newnote,
                                                       button_insertpic, button_addpic})
        w->hide();
}

// Shows the note with this index, or an empty read-only memo for -1. The buttons for a picture
// appear only in showPicture, once there is a picture to use.
void TNotaVia1::showNoteOf(int index)
{
    hideNoteViews();
    ++m_pictureGeneration; // a download still running is not shown any more
    m_shownPicture.clear();
    CurvyMemo1->setReadOnly(index < 0);
    if (index < 0) {
        // setPlainText and clear also send textChanged; without this flag, merely showing a note
        // would mark it as unsaved.
        m_settingText = true;
        CurvyMemo1->clear();
        m_settingText = false;
        CurvyMemo1->show();
        return;
    }
    const NoteInfo &note = NoteInfos.at(index);
    if (!note.isPicture()) {
        m_settingText = true;
        CurvyMemo1->setPlainText(note.content);
        m_settingText = false;
        CurvyMemo1->show();
        button_insertnote->show();
        button_newnote->show();
        return;
    }
    ImageNote->clear();
    ImageNote->show();
    ImageLoadProgress->show();
    // A picture comes from one of three places: a note not stored yet has its file path in
    // content, a picture seen before is in m_pictures under the note's ID, and anything else is
    // downloaded.
    if (note.ID == -1)
        showPicture(m_pictureGeneration, readPictureFile(note.content));
    else if (m_pictures.contains(note.ID))
        showPicture(m_pictureGeneration, m_pictures.value(note.ID));
    else
        downloadNotePicture(index);
}

void TNotaVia1::downloadNotePicture(int index)
{
    const int generation = m_pictureGeneration;
    // Taken by value, because NoteInfos may have been replaced or reordered when the answer
    // arrives.
    const NoteInfo note = NoteInfos.at(index);
    // Does not block the window, so the user can move on while it loads. A picture that arrives
    // late is still kept in m_pictures for the next time, but showPicture ignores it because the
    // generation has changed.
    runRequest(notePictureRequest(note.content, getKundenID()), false,
               [this, generation, note](const WebReply &reply) {
                   QString message;
                   if (reply.ok && !checkResponse(reply.body, &message)) {
                       if (generation == m_pictureGeneration)
                           ui::Prompt::information(this, message);
                       return;
                   }
                   QImage image;
                   if (reply.ok && decodePicture(reply.body, &image))
                       m_pictures.insert(note.ID, reply.body);
                   // A failed transfer passes an empty array, which cannot be decoded, so
                   // showPicture puts its failure text in place of the picture.
                   showPicture(generation, reply.ok ? reply.body : QByteArray());
               });
}

void TNotaVia1::showPicture(int generation, const QByteArray &bytes)
{
    if (generation != m_pictureGeneration)
        return;
    ImageLoadProgress->hide();
    QImage image;
    if (!decodePicture(bytes, &image)) {
        ImageNote->setPixmap(QPixmap());
        ImageNote->setText(text("msg_picturefailed", "The picture could not be loaded."));
        releaseLanguageFile();
        return;
    }
    // Both forms are kept: the original bytes go into the diary or an attachment unchanged, and
    // the decoded picture is the source for every scaling.
    m_shownPicture = bytes;
    m_shownImage = QPixmap::fromImage(image);
    scalePicture();
    button_insertpic->show();
    button_addpic->show();
}

void TNotaVia1::scalePicture()
{
    if (m_shownImage.isNull())
        return;
    // Limiting the target to the picture's own size means it is shrunk but never enlarged: 4000 x
    // 3000 in a label of 800 x 600 becomes 800 x 600, while 100 x 80 stays as it is. Scaling
    // always starts from the full picture, so repeated resizing does not blur it.
    const QSize room = ImageNote->size().boundedTo(m_shownImage.size());
    ImageNote->setPixmap(m_shownImage.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Only the first edit of a saved note has an effect: it clears saved and so adds the "*" to the
// caption. The list's second line keeps the old text until the memo is taken over.
void TNotaVia1::memoEdited()
{
    if (m_settingText)
        return;
    const int index = selectedIndex();
    if (index < 0)
        return;
    NoteInfo &note = NoteInfos[index];
    if (note.saved && !note.isPicture()) {
        note.saved = false;
        setItemTexts(index, captionOf(note),
                     AdvSmoothListBox1->item(index)->data(kLineRole).toString());
    }
}

// New notes count as well, since appendNewNote creates them with saved false.
bool TNotaVia1::hasUnsavedNotes() const
{
    return std::any_of(NoteInfos.begin(), NoteInfos.end(),
                       [](const NoteInfo &note) { return !note.saved; });
}

bool TNotaVia1::confirmDiscardUnsaved()
{
    const QString question
        = text("msg_discardnotes", "A note of this day is not saved yet. If you go on, it is "
                                   "lost. Go on anyway?");
    releaseLanguageFile();
    return ui::Prompt::question(this, question) == QMessageBox::Yes;
}

// ---------------------------------------------------------------------------------------------
// Options pop-up

QRect TNotaVia1::optionsIconRect(int row) const
{
    QListWidgetItem *item = AdvSmoothListBox1->item(row);
    return item ? iconRectIn(AdvSmoothListBox1->visualItemRect(item)) : QRect();
}

void TNotaVia1::openOptions(int index)
{
    if (index < 0 || index >= NoteInfos.size())
        return;
    if (NoteInfos.at(index).isPicture())
        showPictureNoteOptions(index);
    else
        showTextNoteOptions(index);
}

// The index must be that of the selected row, because the memo's text is stored into that note.
// Both ways of opening the options ensure this. It is done before showPopUp, so the frame's copy
// includes what was just typed.
void TNotaVia1::showTextNoteOptions(int index)
{
    ImageNote->hide();
    CurvyMemo1->show();
    NoteInfo &note = NoteInfos[index];
    note.content = CurvyMemo1->toPlainText();
    setItemTexts(index, captionOf(note), noteListText(note.content, 28));
    showPopUp(index);
}

void TNotaVia1::showPictureNoteOptions(int index)
{
    CurvyMemo1->hide();
    ImageNote->show();
    showPopUp(index);
}

void TNotaVia1::showPopUp(int index)
{
    closePopUp();
    m_frame = new Tnotavia_frame1(ItemPopUp);
    m_frame->loadLang();
    // The frame works on a copy. The index and the day generation go with it, so that the copy can
    // later be written back to the right note, or dropped when another day is shown.
    m_frame->setNote(NoteInfos.at(index), index, m_dayGeneration);
    m_frame->setMyParent(this);
    connect(m_frame, &Tnotavia_frame1::busyChanged, m_popupClose, &QWidget::setDisabled);
    ItemPopUp->layout()->addWidget(m_frame);
    ItemPopUp->adjustSize();
    ItemPopUp->resize(ItemPopUp->width() + 15, ItemPopUp->height());
    // Beside the options icon, so it opens in the same place from the mouse and the keyboard.
    const QRect icon = optionsIconRect(index);
    const QPoint at = AdvSmoothListBox1->viewport()->mapToGlobal(
        QPoint(icon.right() + 7, icon.center().y() - ItemPopUp->height() / 2));
    ItemPopUp->move(at);
    // The text is the frame's note while the pop-up is open.
    CurvyMemo1->setReadOnly(true);
    if (m_host.document().preferences().animations) {
        ItemPopUp->setWindowOpacity(0.0);
        auto *fade = new QPropertyAnimation(ItemPopUp, "windowOpacity", ItemPopUp);
        fade->setDuration(150);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        // Needed because the same pop-up is used again, and an earlier fade may have left it
        // partly transparent.
        ItemPopUp->setWindowOpacity(1.0);
    }
    ItemPopUp->show();
    ItemPopUp->raise();
    m_frame->W7SpeedButton1->setFocus();
}

// Writes the frame's copy over the list's note, which is why the memo is read-only while the
// pop-up is open: text typed meanwhile would be lost here.
void TNotaVia1::ItemPopUpBeforeClose()
{
    if (!m_frame)
        return;
    const int index = m_frame->noteIndex();
    if (m_frame->dayGeneration() == m_dayGeneration && index >= 0 && index < NoteInfos.size()) {
        NoteInfo &note = NoteInfos[index];
        note = m_frame->getNote();
        setItemTexts(index, captionOf(note),
                     AdvSmoothListBox1->item(index)->data(kLineRole).toString());
    }
}

// Can be called at any time and does nothing without an open frame. Anything that removes or
// reorders notes must call it first, since the write-back goes by index.
void TNotaVia1::closePopUp()
{
    if (!m_frame)
        return;
    ItemPopUpBeforeClose();
    Tnotavia_frame1 *frame = m_frame;
    // Cleared before the frame is hidden, so a nested call finds nothing left to close. The frame
    // goes through deleteLater because this may run inside one of its own commands.
    m_frame = nullptr;
    frame->hide();
    frame->deleteLater();
    // A frame that was closed while busy can no longer report that it is idle, so the button is
    // enabled here for the next one.
    m_popupClose->setEnabled(true);
    ItemPopUp->hide();
    CurvyMemo1->setReadOnly(selectedIndex() < 0);
}

// ---------------------------------------------------------------------------------------------
// Saving and deleting (the frame's commands)

void TNotaVia1::saveNote(Tnotavia_frame1 *frame)
{
    const NoteInfo note = frame->getNote();
    const int index = frame->noteIndex();
    const int generation = frame->dayGeneration();
    // A picture note goes up once; the window cannot change a stored one.
    if (note.isPicture() && note.ID != -1)
        return;
    QByteArray picture;
    if (note.isPicture()) {
        // The note holds only the path, so the file is read again now and may differ from what was
        // shown. The format is checked here because appendNewNote accepts every picture that can
        // be decoded.
        picture = readPictureFile(note.content);
        QImage image;
        QByteArray format;
        if (!decodePicture(picture, &image, &format) || !kServiceFormats.contains(format)) {
            ui::Prompt::information(this, text("msg_picturekind",
                                               "Only JPEG, PNG, GIF, BMP and TIFF pictures of at "
                                               "most 10 MB can be saved as notes."));
            releaseLanguageFile();
            return;
        }
    }
    const bool create = note.ID == -1;
    const int kid = getKundenID();
    frame->setBusy(true);
    QPointer<Tnotavia_frame1> guard(frame);
    runRequest(create ? createNoteRequest(note, kid) : updateNoteRequest(note, kid), false,
               [this, guard, note, index, generation, create, picture](const WebReply &reply) {
                   if (guard)
                       guard->setBusy(false);
                   if (!acceptedAnswer(reply))
                       return;
                   NoteInfo stored = note;
                   stored.ID = create ? parseCreatedNoteId(reply.body) : note.ID;
                   if (stored.ID == -1
                       || (!create && !parseUpdateResult(reply.body, note.contenttyp)))
                       return; // an answer without the expected elements: no message
                   stored.saved = true;
                   // Keeps the bytes just sent under the new ID, which saves downloading them when
                   // the note is shown again.
                   if (!picture.isEmpty())
                       m_pictures.insert(stored.ID, picture);
                   noteStored(stored, note.content, index, generation, guard);
                   showSuccessPanel();
                   // An update leaves the number of notes per day unchanged, so only a new note
                   // needs fresh counts.
                   if (create)
                       refreshCounts();
               });
}

void TNotaVia1::noteStored(const NoteInfo &stored, const QString &sentContent, int index,
                           int generation, Tnotavia_frame1 *frame)
{
    if (frame)
        frame->Note = stored;
    if (generation == m_dayGeneration && index >= 0 && index < NoteInfos.size()) {
        NoteInfo &note = NoteInfos[index];
        // Text typed after the pop-up closed stays unsaved.
        const QString now = index == selectedIndex() && !note.isPicture()
                                ? CurvyMemo1->toPlainText()
                                : note.content;
        // The ID is taken over in any case, so a later save becomes an update and not a second new
        // note. saved depends on the text: if "abc" was sent and the memo now says "abcd", the
        // note stays marked as unsaved.
        note.ID = stored.ID;
        note.saved = now == sentContent;
        // closePopUp below writes the frame's note back over this one, so the frame must carry the
        // same saved state.
        if (frame && frame == m_frame)
            frame->Note.saved = note.saved;
        setItemTexts(index, captionOf(note),
                     AdvSmoothListBox1->item(index)->data(kLineRole).toString());
    }
    if (frame && frame == m_frame)
        closePopUp();
}

void TNotaVia1::deleteNote(Tnotavia_frame1 *frame)
{
    const NoteInfo note = frame->getNote();
    const int index = frame->noteIndex();
    const int generation = frame->dayGeneration();
    const QString question = translate(QStringLiteral("ntv_frame"), QStringLiteral("msg_delete"),
                                       QStringLiteral("Do you really want to delete this note?"));
    releaseLanguageFile();
    if (ui::Prompt::question(this, question) != QMessageBox::Yes)
        return;
    if (note.ID == -1) {
        // Only in the window: nothing to ask the service.
        closePopUp();
        if (generation == m_dayGeneration)
            noteDeleted(index);
        return;
    }
    frame->setBusy(true);
    QPointer<Tnotavia_frame1> guard(frame);
    runRequest(deleteNoteRequest(note, getKundenID()), false,
               [this, guard, note, index, generation](const WebReply &reply) {
                   if (guard)
                       guard->setBusy(false);
                   if (!acceptedAnswer(reply) || !parseDeleteResult(reply.body, note.contenttyp))
                       return;
                   m_pictures.remove(note.ID);
                   if (guard && guard == m_frame)
                       closePopUp();
                   // Rows may have moved while the request ran, so the ID has to match as well as
                   // the index. If it does not, the list is left alone and only the counts are
                   // refreshed.
                   if (generation == m_dayGeneration && index < NoteInfos.size()
                       && NoteInfos.at(index).ID == note.ID)
                       noteDeleted(index);
                   refreshCounts();
                   showSuccessPanel();
               });
}

// Changes only NoteInfos, plus the switch to the label when the last note goes. The rows no longer
// match until noteDeleted fills the list again.
void TNotaVia1::deleteNoteFromList(int index)
{
    if (index < 0 || index >= NoteInfos.size())
        return;
    if (NoteInfos.size() == 1) {
        NoteInfos.clear();
        setListShown(false);
        return;
    }
    NoteInfos.removeAt(index);
}

void TNotaVia1::noteDeleted(int index)
{
    // The note on display may be a different one with unsaved text, and filling the list would
    // lose track of it.
    commitMemo();
    deleteNoteFromList(index);
    fillNoteList();
    if (NoteInfos.isEmpty()) {
        showNoteOf(-1);
        return;
    }
    // The selection stays at the same position, or moves to the new last row: of three notes,
    // deleting index 2 selects 1, and deleting index 0 selects the one that moved up to 0.
    selectItem(qMin(index, int(NoteInfos.size()) - 1));
}

void TNotaVia1::showSuccessPanel()
{
    successPanel->show();
    // Starting a running timer restarts it, so a second success keeps the panel up for the full
    // five seconds.
    Timer1->start();
}

// ---------------------------------------------------------------------------------------------
// New notes

void TNotaVia1::W7ActiveLabel1Click()
{
    ui::Prompt::openUrl(QUrl(webClientSetup().settings.endpoint + QLatin1Char('/')));
}

void TNotaVia1::W7ActiveLabel2Click()
{
    Tnotavia_addnote1 chooser(this);
    const int result = chooser.exec();
    if (result == Tnotavia_addnote1::TextNote)
        appendNewNote(NoteInfo::TextNote);
    else if (result == Tnotavia_addnote1::PictureNote)
        appendNewNote(NoteInfo::PictureNote);
}

// Adds a note that exists only in this window: ID -1, unsaved, dated to the day shown. The service
// hears of it when the user saves it from the options. A cancelled or unreadable picture choice
// returns before the list is touched.
void TNotaVia1::appendNewNote(int contenttyp)
{
    closePopUp();
    commitMemo();
    NoteInfo note;
    note.ID = -1;
    note.datum = m_shownDay.isValid() ? m_shownDay : QDate::currentDate();
    note.contenttyp = contenttyp;
    note.saved = false;
    if (contenttyp == NoteInfo::PictureNote) {
        // The picture is chosen first: a cancelled choice leaves no empty picture note behind.
        const DirectorySet &dirs = m_host.document().dirs();
        const QString path = ui::Prompt::openFile(
            this, text("dialog_title", "Select a picture"),
            dirs.userdir.isEmpty() ? QString()
                                   : recallFolder(dirs.userdir, QStringLiteral("picdir")),
            notePictureFilter(text("dialog_filefilters", "Supported picture formats")));
        releaseLanguageFile();
        if (path.isEmpty())
            return;
        QImage image;
        if (!decodePicture(readPictureFile(path), &image)) {
            ui::Prompt::information(this,
                                    text("msg_picturefailed", "The picture could not be loaded."));
            releaseLanguageFile();
            return;
        }
        note.content = path;
    } else {
        note.content = text("string_newnote", "New note");
        releaseLanguageFile();
    }
    NoteInfos.append(note);
    fillNoteList();
    setListShown(true);
    selectItem(int(NoteInfos.size()) - 1);
    if (!note.isPicture()) {
        CurvyMemo1->setFocus();
        // With everything selected, the first keystroke replaces the placeholder text.
        CurvyMemo1->selectAll();
    }
}

// ---------------------------------------------------------------------------------------------
// Into the diary

void TNotaVia1::button_insertnoteClick()
{
    if (QTextEdit *editor = m_host.editor())
        appendToEditor(editor, CurvyMemo1->toPlainText());
}

// Works through the host window's own actions, found by their object names, so creating and saving
// follow the same path as in the main window. If one of them or the editor is missing, nothing
// happens.
void TNotaVia1::button_newnoteClick()
{
    QWidget *window = m_host.hostWindow();
    QTextEdit *editor = m_host.editor();
    auto *newEntry = window ? window->findChild<QAction *>(QStringLiteral("AdvNeu1")) : nullptr;
    auto *save = window ? window->findChild<QAction *>(QStringLiteral("AdvSaveEntry1")) : nullptr;
    if (!editor || !newEntry || !save)
        return;
    const QString noteText = CurvyMemo1->toPlainText();
    newEntry->trigger();
    // The user may have kept the entry shown (cancelled leaving it): the note does not go into it.
    const OpenedDiary &opened = m_host.document().openeddiary();
    if (opened.opened || opened.changed || !editor->document()->isEmpty())
        return;
    appendToEditor(editor, noteText);
    save->trigger();
}

void TNotaVia1::button_insertpicClick()
{
    QTextEdit *editor = m_host.editor();
    if (!editor || m_shownPicture.isEmpty())
        return;
    QTextCursor cursor = editor->textCursor();
    if (RichText::insertImage(cursor, m_shownPicture, true))
        editor->setTextCursor(cursor);
}

void TNotaVia1::button_addpicClick()
{
    const int index = selectedIndex();
    if (index < 0 || m_shownPicture.isEmpty())
        return;
    // Picture and name are copied before storeCurrentEntryAsking, which may ask the user
    // something, so later changes to the view or the list do not affect them.
    const QByteArray picture = m_shownPicture;
    const QString name = safePictureName(NoteInfos.at(index).content);
    auto *pane
        = m_host.hostWindow()
              ? m_host.hostWindow()->findChild<AttachmentPane *>(QStringLiteral("attachmentPane"))
              : nullptr;
    if (!pane || !m_host.document().isLoggedIn() || !m_host.storeCurrentEntryAsking()) {
        ui::Prompt::information(this, msg(MSG_ADDNOTADDED));
        return;
    }
    const DiaryDocument &doc = m_host.document();
    // Read only after the entry has been stored, so that the attachment refers to the entry as it
    // exists then.
    const AttachmentPane::EntryRef entry{doc.openeddiary().openeddate, doc.openeddiary().entry};
    // The copy lies in a folder of its own below the private scratch folder; only that goes.
    QString error;
    if (!makePrivatePath(doc.dirs().tempdir, &error)) {
        ui::Prompt::error(this, error);
        return;
    }
    // tempdir has to end with a separator, as the name is appended directly. The folder is deleted
    // with its contents when scratch goes out of scope, which is after addAttachments has
    // returned.
    QTemporaryDir scratch(doc.dirs().tempdir + QStringLiteral("notavia-XXXXXX"));
    const QString copy = scratch.path() + QLatin1Char('/') + name;
    if (!scratch.isValid()
        || !writePrivateFile(
            copy, false,
            [&picture](QFileDevice &out, QString *e) { return writeAll(out, picture, e); },
            &error)) {
        ui::Prompt::error(this, error.isEmpty() ? scratch.errorString() : error);
        return;
    }
    if (pane->addAttachments(entry, {copy}))
        showSuccessPanel();
}

// ---------------------------------------------------------------------------------------------
// Events

bool TNotaVia1::eventFilter(QObject *watched, QEvent *event)
{
    // Opens the options only when press and release hit the icon of the same row, as a button
    // would. A press on the icon is kept from the list; any other press goes through, so the first
    // click on an unselected row selects it and only the next one can reach the icon.
    QWidget *viewport = AdvSmoothListBox1 ? AdvSmoothListBox1->viewport() : nullptr;
    if (watched == viewport
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        QListWidgetItem *item = AdvSmoothListBox1->itemAt(pos);
        const int row = item ? AdvSmoothListBox1->row(item) : -1;
        const bool onIcon = row >= 0 && optionsIconRect(row).contains(pos);
        if (event->type() == QEvent::MouseButtonPress) {
            // The icon shows on the selected item only; elsewhere a click just selects.
            m_pressedIconRow = onIcon && row == selectedIndex() ? row : -1;
            return m_pressedIconRow >= 0;
        }
        if (m_pressedIconRow >= 0 && row == m_pressedIconRow && onIcon) {
            m_pressedIconRow = -1;
            openOptions(row);
            return true;
        }
        m_pressedIconRow = -1;
    } else if (watched == AdvSmoothListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Menu) {
            openOptions(selectedIndex());
            return true;
        }
    } else if (watched == ItemPopUp && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // While the frame is busy, Escape is swallowed without closing, in line with the close
        // button being disabled.
        if (!m_frame || !m_frame->isBusy())
            closePopUp();
        return true;
    } else if (watched == ImageNote && event->type() == QEvent::Resize) {
        scalePicture();
    }
    return QWidget::eventFilter(watched, event);
}

void TNotaVia1::closeEvent(QCloseEvent *event)
{
    // The question is left out when the window is already closed or when the diary user logs off.
    if (!m_closed && !m_discardOnClose && hasUnsavedNotes() && !confirmDiscardUnsaved()) {
        event->ignore();
        return;
    }
    closePopUp();
    if (m_wait)
        m_wait->hide();
    // From here on runRequest drops the answers that still arrive, and requestEnded deletes the
    // window after the last one. With g_openWindow cleared, opening the notes again creates a new
    // window at once.
    m_closed = true;
    if (g_openWindow == this)
        g_openWindow = nullptr;
    event->accept();
    // Workers still running end first; the window goes with the last of them.
    if (m_running == 0)
        deleteLater();
}

} // namespace lrvzq
