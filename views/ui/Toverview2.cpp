/*
 * Shows one entry as two facing pages of an open book and moves through the diary from there. An
 * entry is read into a temporary QTextDocument, cut into a list of RTF pages, and two of these at
 * a time are handed to the page labels, which lay them out again for drawing. The opened date, the
 * entry number and the index of the left page are the shared state: each move changes them first
 * or last, and the visibility of the buttons follows from them. loadDesign has to come before an
 * entry is paginated, because the left page's geometry decides where the text is cut.
 */
#include "views/ui/Toverview2.h"

#include "lang/Language.h"
#include "lang/Translate.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "views/BookPages.h"
#include "views/Neighbours.h"
#include "views/ui/TbusyForm1.h"

#include <QAbstractTextDocumentLayout>
#include <QBitmap>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace lrvzq {

namespace {

const QString kSection = QStringLiteral("dialog_overview_classic");
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 728;
// Pages are cut at this size when a design gives the left page none.
const QSize kFallbackPage(430, 540);
const QColor kInk(52, 38, 28);

// Gives a null pixmap both for a design that names no picture and for a file that is missing;
// loadDesign tests for that and falls back to a plain shape or size.
QPixmap designPicture(const QString &dBookDir, const QString &relative)
{
    if (relative.isEmpty() || !QFileInfo(dBookDir + relative).isFile())
        return {};
    return QPixmap(dBookDir + relative);
}

} // namespace

// ---------------------------------------------------------------------------------------------

BookPageLabel::BookPageLabel(QWidget *parent)
    : QWidget(parent)
{
    m_doc.setUndoRedoEnabled(false);
    // Clicks on the text pass through to the window, so the book can also be dragged by its pages.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The text wraps at the label's present width; when a design gives the label another geometry
// later, resizeEvent wraps it anew.
void BookPageLabel::setRtf(const QByteArray &rtf)
{
    (void)RichText::loadBytes(&m_doc, rtf);
    RichText::setPageColor(&m_doc, QColor()); // the paper is the design's
    m_doc.setTextWidth(width());
    update();
}

void BookPageLabel::clear()
{
    m_doc.clear();
    update();
}

// Drawing goes through the layout because its paint context takes a palette: text without a colour
// of its own comes out in ink instead of the system theme's text colour. List markers are painted
// in a second pass over the same area.
void BookPageLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, kInk);
    context.clip = rect();
    m_doc.documentLayout()->draw(&p, context);
    RichText::paintListMarkers(&p, &m_doc, rect());
}

// Only the line breaks follow the new width. The text stays the page it was cut as, so a changed
// page size needs a new paginateEntry.
void BookPageLabel::resizeEvent(QResizeEvent *)
{
    m_doc.setTextWidth(width());
}

// ---------------------------------------------------------------------------------------------

Toverview2::Toverview2(const EntryStore &store, EntryPrompts prompts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_store(store)
    , m_prompts(std::move(prompts))
{
    setObjectName(QStringLiteral("overview2"));
    // The window deletes itself when closed, by the button or by Escape, so it must live on the
    // heap and callers must not keep a plain pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(translate(kSection, QStringLiteral("caption"), QStringLiteral("Classic view")));
    setFixedSize(kWindowWidth, kWindowHeight);

    // Created first, so that it lies below all the parts made after it; siblings stack in order of
    // creation.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    labelCaption = new QLabel(this);
    labelCaption->setObjectName(QStringLiteral("labelCaption"));
    QFont title = labelCaption->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    labelCaption->setFont(title);
    labelDate = new QLabel(this);
    labelDate->setObjectName(QStringLiteral("labelDate"));
    labelDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont date = labelDate->font();
    date.setItalic(true);
    labelDate->setFont(date);
    for (QLabel *label : {labelCaption, labelDate}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kInk);
        label->setPalette(palette);
    }
    // Serves as the line under the title: a frame filled with ink that loadDesign makes one pixel
    // high.
    panelTitle = new QFrame(this);
    panelTitle->setObjectName(QStringLiteral("panelTitle"));
    panelTitle->setAutoFillBackground(true);
    QPalette line = panelTitle->palette();
    line.setColor(QPalette::Window, kInk);
    panelTitle->setPalette(line);
    labelLeft = new BookPageLabel(this);
    labelLeft->setObjectName(QStringLiteral("labelLeft"));
    labelRight = new BookPageLabel(this);
    labelRight->setObjectName(QStringLiteral("labelRight"));
    imageContent = new QLabel(this);
    imageContent->setObjectName(QStringLiteral("imageContent"));

    imageNext = newButton("imageNext", "hint_next_page", "Next page");
    imageBack = newButton("imageBack", "hint_prev_page", "Previous page");
    imageNextDay = newButton("imageNextDay", "hint_next_day", "Next day");
    imagePrevDay = newButton("imagePrevDay", "hint_prev_day", "Previous day");
    imageNextEntry = newButton("imageNextEntry", "hint_next_entry", "Next entry");
    imagePrevEntry = newButton("imagePrevEntry", "hint_prev_entry", "Previous entry");
    imageQuit = newButton("imageQuit", "hint_close", "Close");
    connect(imageNext, &QToolButton::clicked, this, &Toverview2::nextPage);
    connect(imageBack, &QToolButton::clicked, this, &Toverview2::prevPage);
    connect(imageNextDay, &QToolButton::clicked, this, &Toverview2::nextDay);
    connect(imagePrevDay, &QToolButton::clicked, this, &Toverview2::prevDay);
    connect(imageNextEntry, &QToolButton::clicked, this, &Toverview2::nextEntry);
    connect(imagePrevEntry, &QToolButton::clicked, this, &Toverview2::prevEntry);
    connect(imageQuit, &QToolButton::clicked, this, &QWidget::close);

    // The available area leaves out task bars and docks. Without a screen the position is left to
    // the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QToolButton *Toverview2::newButton(const char *name, const char *hintKey, const char *hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // A button that took the focus would use the arrow keys to move between buttons, and they
    // would not reach keyPressEvent.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    b->setToolTip(translate(kSection, QString::fromLatin1(hintKey), QString::fromLatin1(hint)));
    return b;
}

QToolButton *Toverview2::button(BookButton which) const
{
    switch (which) {
    case BookButton::Next:
        return imageNext;
    case BookButton::Prev:
        return imageBack;
    case BookButton::NextDay:
        return imageNextDay;
    case BookButton::PrevDay:
        return imagePrevDay;
    case BookButton::NextEntry:
        return imageNextEntry;
    case BookButton::PrevEntry:
        return imagePrevEntry;
    case BookButton::Quit:
        return imageQuit;
    // The main icon is a picture and not a button. The null pointer returned for it tells
    // loadDesign to use imageContent instead.
    case BookButton::MainIcon:
        break;
    }
    return nullptr;
}

void Toverview2::loadDesign(const BookDesign &design, const QString &dBookDir)
{
    const QPixmap background = designPicture(dBookDir, design.background);
    Image1->setPixmap(background);
    if (background.isNull()) {
        clearMask();
    } else {
        // Outside the book the picture is transparent, or, without an alpha channel, has the
        // colour of its corner.
        const QImage image = background.toImage();
        // A window mask knows only visible or not, so half-transparent edges are cut at a
        // threshold. In the colour case each pixel that has exactly the corner's colour is cut
        // out, also inside the book.
        const QImage mask = image.hasAlphaChannel()
                                ? image.createAlphaMask(Qt::ThresholdAlphaDither)
                                : image.createMaskFromColor(image.pixel(0, 0), Qt::MaskOutColor);
        setMask(QBitmap::fromImage(mask));
    }
    // Runs over the enum by number, so its values must go from 0 to BookButtonCount - 1 without
    // gaps. A button without a picture still gets an area of 32 x 32 and can be clicked.
    for (int i = 0; i < BookButtonCount; ++i) {
        const BookButton which = BookButton(i);
        const QPixmap picture = designPicture(dBookDir, design.picture(which));
        const QSize size = picture.isNull() ? QSize(32, 32) : picture.size();
        if (QToolButton *b = button(which)) {
            b->setIcon(picture);
            b->setIconSize(size);
            b->setGeometry(QRect(design.position(which), size));
        } else {
            imageContent->setPixmap(picture);
            imageContent->setGeometry(QRect(design.position(which), size));
        }
    }
    panelTitle->setGeometry(design.titleLinePos.x(), design.titleLinePos.y(), design.titleLineWidth,
                            1);
    labelCaption->setGeometry(design.caption);
    labelDate->setGeometry(design.date);
    labelLeft->setGeometry(design.leftPage);
    labelRight->setGeometry(design.rightPage);
}

void Toverview2::paginateEntry(const QTextDocument &text, const QString &title, const QDate &date)
{
    labelCaption->setText(title);
    labelDate->setText(interfaceLocale().toString(date, QLocale::LongFormat));
    // Both pages of a pair are cut at the left page's size. A label without width or height, from
    // a design that gives it none, would leave no room for text.
    const QSize page = labelLeft->size().isEmpty() ? kFallbackPage : labelLeft->size();
    // The namespace is needed: inside the class the plain name finds this method and not the free
    // function.
    m_rtfPages = lrvzq::paginateEntry(text, page);
}

// Clears both sides first, so that a side without a page stays blank. With 3 pages and first = 2,
// page 2 goes to the left and the right stays empty, since index 3 is past the end.
void Toverview2::showPagePair(int first)
{
    labelLeft->clear();
    labelRight->clear();
    if (first >= 0 && first < m_rtfPages.size())
        labelLeft->setRtf(m_rtfPages.at(first));
    if (first + 1 >= 0 && first + 1 < m_rtfPages.size())
        labelRight->setRtf(m_rtfPages.at(first + 1));
}

// The opened date and entry number must be set before, as the day and entry buttons are worked out
// from them.
void Toverview2::showFirstPages()
{
    showPagePair(0);
    m_curPageIndex = 0;
    imageNext->setVisible(m_rtfPages.size() > 2);
    imageBack->setVisible(false);
    const neighbourInfo around = neighbours();
    imageNextDay->setVisible(around.hasNextDay);
    imagePrevDay->setVisible(around.hasPrevDay);
    imageNextEntry->setVisible(around.hasNextEntry);
    imagePrevEntry->setVisible(around.hasPrevEntry);
}

void Toverview2::nextPage()
{
    showPagePair(m_curPageIndex + 2);
    // Still uses the old index, so + 4 is the left page after the one now shown. With 5 pages,
    // going from 0 gives 4 < 5 and the button stays; going from 2 gives 6 and it is hidden.
    imageNext->setVisible(m_curPageIndex + 4 < m_rtfPages.size());
    m_curPageIndex += 2;
    imageBack->setVisible(m_curPageIndex > 1);
}

void Toverview2::prevPage()
{
    if (m_curPageIndex < 2)
        return;
    showPagePair(m_curPageIndex - 2);
    m_curPageIndex -= 2;
    // The pair just left lies ahead again, so there is a next page without checking.
    imageNext->setVisible(true);
    imageBack->setVisible(m_curPageIndex > 1);
}

void Toverview2::openEntry(const QDate &date, int n)
{
    BusyWindowScope busy(this);
    // Set before reading, so that after a failed read the window shows empty pages for the
    // requested entry and its neighbours can still be reached.
    m_openedDate = date;
    m_openedEntryNumber = n;
    m_curPageIndex = 0;
    QTextDocument text;
    const EntryReadResult read
        = loadEntryIntoWithPrompts(this, m_store, &text, false, n, date, m_prompts);
    if (!read.ok())
        text.clear(); // never a part of another entry
    paginateEntry(text, read.ok() ? read.info.title : QString(), date);
    showFirstPages();
}

// Does not check that the entry exists; the buttons for both entry moves are visible only when
// showFirstPages found a neighbour.
void Toverview2::nextEntry()
{
    openEntry(m_openedDate, m_openedEntryNumber + 1);
}

void Toverview2::prevEntry()
{
    openEntry(m_openedDate, m_openedEntryNumber - 1);
}

// Lists the whole store on each call, so entries added or removed meanwhile count. The captions
// are needed only for the call.
neighbourInfo Toverview2::neighbours() const
{
    QStringList captions;
    diaryResults entries;
    m_store.listAllEntries(&captions, &entries);
    return findNeighbours(entries, m_openedEntryNumber, m_openedDate);
}

void Toverview2::nextDay()
{
    const neighbourInfo around = neighbours();
    // Another day opens at its first entry, number 0.
    if (around.hasNextDay)
        openEntry(around.nextDay, 0);
}

void Toverview2::prevDay()
{
    const neighbourInfo around = neighbours();
    if (around.hasPrevDay)
        openEntry(around.prevDay, 0);
}

void Toverview2::keyPressEvent(QKeyEvent *event)
{
    const auto press = [](QToolButton *b) {
        // Hidden means there is no page that way, so keys obey the same limits as clicks. isHidden
        // looks at the button's own state, whereas isVisible would also depend on the window being
        // shown.
        if (!b->isHidden())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        press(imageNext);
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        press(imageBack);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Without a frame the window is moved by dragging the book.
void Toverview2::mousePressEvent(QMouseEvent *event)
{
    // Keeps the distance from the window's corner to the pointer. Pressed at (500, 300) with the
    // window at (400, 250) it is (100, 50); a pointer moved to (520, 310) then puts the window at
    // (420, 260).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void Toverview2::mouseMoveEvent(QMouseEvent *event)
{
    // Move events report held buttons in buttons(); button() names none for them.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

} // namespace lrvzq
