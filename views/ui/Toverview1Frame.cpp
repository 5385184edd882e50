/*
 * Draws one chronicle card and the rich text inside it. A card goes through bind(), which shows
 * date and number and empties the rest, and later showCard(), which brings title, text and times;
 * bind() can then start it over for another entry. The text comes with a ready picture of its top
 * part, and RichTextLabel paints from that as long as it suffices. A QTextDocument is built when
 * something beyond the picture is needed.
 */
#include "views/ui/Toverview1Frame.h"

#include "lang/Messages.h"
#include "views/Chronicle.h"
#include "views/ChronicleLoader.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

namespace lrvzq {

RichTextLabel::RichTextLabel(QWidget *parent)
    : QWidget(parent)
{
}

RichTextLabel::~RichTextLabel() = default;

// Releasing m_doc leaves it null, so document() builds the next one from the new text instead of
// returning the old.
void RichTextLabel::setText(ChronicleText text)
{
    // A long laid-out text takes a while to free: in an event of its own, not the scroll step's
    // (a timer, which also runs where deferred deletes would wait for the outer event loop).
    if (m_doc)
        QTimer::singleShot(0, [old = m_doc.release()] { delete old; });
    setFixedHeight(qMax(1, text.height)); // known ahead: the card never grows while shown
    m_text = std::make_unique<ChronicleText>(std::move(text));
    update();
}

// Built on first use and kept until the next setText(), after which a pointer obtained here is no
// longer valid. Null means that there is no text to show.
const QTextDocument *RichTextLabel::document() const
{
    if (!m_doc && m_text && *m_text)
        m_doc = cardDocument(m_text->body);
    return m_doc.get();
}

QString RichTextLabel::plainText() const
{
    const QTextDocument *doc = document();
    return doc ? doc->toPlainText() : QString();
}

void RichTextLabel::paintEvent(QPaintEvent *event)
{
    if (!m_text)
        return;
    QPainter p(this);
    const QImage &top = m_text->top;
    // The picture serves if it covers the whole area to repaint. Its size is taken in logical
    // pixels: 1600 by 320 at a ratio of 2 counts as 800 by 160, so rows 100 to 150 come from it,
    // while rows 150 to 200 need the document.
    if (QRect(QPoint(0, 0), top.deviceIndependentSize().toSize()).contains(event->rect())) {
        p.drawImage(QPoint(0, 0), top);
        return;
    }
    // The user scrolls the card's text past its top: only now is it laid out here, in Qt's steps.
    if (!document())
        return;
    // Changing the width lays the text out again, so it is skipped when the width already fits.
    if (m_doc->textWidth() != width())
        m_doc->setTextWidth(width());
    paintCardText(&p, m_doc.get(), event->rect(), palette());
}

void showRtfInLabel(ChronicleText text, RichTextLabel *textLabel, QLabel *titleLabel,
                    const QString &title)
{
    titleLabel->setText(title);
    textLabel->setText(std::move(text));
}

namespace {

QLabel *newLabel(QWidget *parent, const char *name, const QRect &geometry, qreal pointScale,
                 bool bold, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    // Plain text keeps characters such as < in an entry's title from being read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * pointScale);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The tag remembers whether there is a time to show: 1 for a valid one, 2 for none.
// setInfoVisible() relies on it later, so that ticking the box does not bring up an empty label.
void setTime(QLabel *label, MessageId caption, const QDateTime &when, bool showInfo)
{
    const bool known = when.isValid();
    label->setProperty("tag", known ? 1 : 2);
    label->setText(known ? msg(caption) + QLatin1Char(' ') + cardTimeText(when) : QString());
    label->setVisible(known && showInfo);
}

} // namespace

Toverview1Frame::Toverview1Frame(const diaryResult &entry, const QPixmap &background,
                                 QWidget *parent)
    : QWidget(parent)
    , m_background(background)
{
    setFixedSize(CardWidth, CardHeight);
    auto *datePanel = new QWidget(this);
    datePanel->setObjectName(QStringLiteral("Panel1"));
    datePanel->setGeometry(12, 12, 74, 78);
    Label1 = newLabel(datePanel, "Label1", QRect(0, 0, 74, 50), 2.4, true, Qt::AlignCenter);
    Label2 = newLabel(datePanel, "Label2", QRect(0, 50, 74, 24), 1.0, false, Qt::AlignCenter);
    auto *numberPanel = new QWidget(this);
    numberPanel->setObjectName(QStringLiteral("Panel2"));
    numberPanel->setGeometry(12, 100, 74, 40);
    Label3 = newLabel(numberPanel, "Label3", QRect(0, 0, 74, 40), 1.6, true, Qt::AlignCenter);

    labelCaption = newLabel(this, "labelCaption", QRect(100, 10, 520, 34), 1.4, true);
    labelCaption->setTextInteractionFlags(Qt::NoTextInteraction);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Label4 = newLabel(this, "Label4", QRect(620, 6, 320, 19), 0.9, false, right);
    Label5 = newLabel(this, "Label5", QRect(620, 25, 320, 19), 0.9, false, right);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(100, 52, CardWidth - 100 - 10, TextBoxHeight);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() below takes ownership of it.
    RtfLabel_21 = new RichTextLabel;
    RtfLabel_21->setObjectName(QStringLiteral("RtfLabel_21"));
    RtfLabel_21->setFixedWidth(TextWidth);
    RtfLabel_21->setFixedHeight(1);
    ScrollBox1->setWidget(RtfLabel_21);
    // Has to follow setWidget(), which turns the background filling on. Without this the label
    // would cover the card's background.
    RtfLabel_21->setAutoFillBackground(false);
    // Last, because it writes to the labels and the scroll box created above.
    bind(entry);
}

// Clears everything an earlier entry left behind, as the window reuses its cards. Until showCard()
// runs, isLoaded() is false and the card counts as still wanted.
void Toverview1Frame::bind(const diaryResult &entry)
{
    m_loaded = false;
    Label1->setText(QString::number(entry.datum.day()));
    Label2->setText(cardMonthText(entry.datum));
    // Entries of a day count from 0 but are shown from 1, so entry 0 reads "1".
    Label3->setText(QString::number(entry.entry + 1));
    showRtfInLabel({}, RtfLabel_21, labelCaption, QString());
    for (QLabel *time : {Label4, Label5}) {
        time->setProperty("tag", 2);
        time->clear();
        time->hide();
    }
    // A reused card would otherwise open its new text at the old scroll position.
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void Toverview1Frame::showCard(ChronicleCard card, bool showInfo)
{
    m_loaded = true;
    // Moves out the text alone; the title and both times of the card are still intact for the
    // calls that use them.
    showRtfInLabel(std::move(card.text), RtfLabel_21, labelCaption, card.title);
    setTime(Label4, MSG_ENTRY_LASTCHANGE, card.lastSaved, showInfo);
    setTime(Label5, MSG_ENTRY_CREATED, card.created, showInfo);
}

void Toverview1Frame::setInfoVisible(bool showInfo)
{
    for (QLabel *time : {Label4, Label5})
        time->setVisible(showInfo && time->property("tag").toInt() == 1);
}

void Toverview1Frame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_background.isNull()) {
        p.drawPixmap(rect(), m_background);
        return;
    }
    p.fillRect(rect(), QColor(250, 250, 246));
    p.setPen(QColor(200, 200, 190));
    // The outline is one pixel smaller because drawRect() puts its right and bottom lines at the
    // full width and height. On a card 100 wide the right line would fall on column 100, outside;
    // now it falls on 99.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace lrvzq
