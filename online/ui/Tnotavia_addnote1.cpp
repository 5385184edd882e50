/*
 * Asks for the kind of a new note with picture buttons on a frameless, slightly translucent
 * window. Two of the pictures are painted at run time, the cancel picture comes from the style.
 * Mouse events merely set a button's target opacity; a timer moves the current opacity towards it
 * and repaints, and paintEvent draws the icon with that value. A click ends the dialog with a
 * Result code or rejects it, so the caller learns the choice from the dialog's result.
 */
#include "online/ui/Tnotavia_addnote1.h"

#include "lang/Translate.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace lrvzq {

namespace {

constexpr int kRest = 150;
constexpr int kHover = 200;
constexpr int kPressed = 255;
constexpr int kIconSize = 96;

// A sheet with lines (text note) or with a landscape (picture note), drawn at the button's size:
// the style's icons have no large pictures for these.
QIcon noteIcon(bool picture)
{
    // The coordinates below are fixed for a 96 pixel square, so a change of kIconSize needs new
    // numbers here.
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(14, 8, 68, 80);
    p.setPen(QPen(QColor(90, 90, 90), 4));
    p.setBrush(QColor(255, 253, 231));
    p.drawRoundedRect(sheet, 6, 6);
    if (!picture) {
        p.setPen(QPen(QColor(90, 90, 90), 4, Qt::SolidLine, Qt::RoundCap));
        // Draws lines at y 26, 37, 48, 59 and 70; the last ends at x 52 instead of 70, like the
        // end of a paragraph.
        for (int y = 26; y <= 70; y += 11)
            p.drawLine(QPointF(26, y), QPointF(y == 70 ? 52 : 70, y));
        return QIcon(pixmap);
    }
    // Leaves a white border inside the sheet: the picture covers x 22 to 74 and y 18 to 78.
    const QRectF view = sheet.adjusted(8, 10, -8, -10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(144, 202, 249));
    p.drawRect(view);
    p.setBrush(QColor(255, 202, 40));
    p.drawEllipse(QPointF(view.right() - 14, view.top() + 14), 7, 7);
    p.setBrush(QColor(67, 160, 71));
    p.drawPolygon(QPolygonF{view.bottomLeft(), QPointF(view.left() + 20, view.top() + 24),
                            QPointF(view.left() + 34, view.bottom() - 18),
                            QPointF(view.right() - 16, view.top() + 30), view.bottomRight()});
    return QIcon(pixmap);
}

} // namespace

FadingImageButton::FadingImageButton(QWidget *parent)
    : QToolButton(parent)
    , m_step(new QTimer(this))
{
    setAutoRaise(true);
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
    m_step->setInterval(2);
    // With a tick of 2 ms and a step of 1, the way from 150 to 200 takes 50 ticks, about 100 ms at
    // best. A target changed on the way is approached from the current value, so the picture does
    // not jump.
    connect(m_step, &QTimer::timeout, this, [this] {
        if (m_opacity == m_target) {
            m_step->stop();
            return;
        }
        m_opacity += m_opacity < m_target ? 1 : -1;
        repaint();
    });
}

void FadingImageButton::fadeTo(int target)
{
    m_target = target;
    m_step->start();
}

void FadingImageButton::enterEvent(QEnterEvent *event)
{
    fadeTo(kHover);
    QToolButton::enterEvent(event);
}

void FadingImageButton::leaveEvent(QEvent *event)
{
    fadeTo(kRest);
    QToolButton::leaveEvent(event);
}

void FadingImageButton::mousePressEvent(QMouseEvent *event)
{
    fadeTo(kPressed);
    QToolButton::mousePressEvent(event);
}

void FadingImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    fadeTo(kHover);
    QToolButton::mouseReleaseEvent(event);
}

// Replaces the painting of QToolButton altogether, so the focus frame has to be drawn here too. It
// gets full opacity again, or it would fade with the picture.
void FadingImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(m_opacity / 255.0);
    const QPixmap pixmap = icon().pixmap(iconSize());
    p.drawPixmap(rect().center() - pixmap.rect().center(), pixmap);
    if (hasFocus()) {
        p.setOpacity(1.0);
        p.setPen(QPen(palette().highlight().color(), 2));
        p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 6, 6);
    }
}

Tnotavia_addnote1::Tnotavia_addnote1(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Tnotavia_addnote1"));
    // Without this the corners outside the rounded rectangle of paintEvent would not be
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    const QString section = QStringLiteral("ntv_addnote");
    const auto make = [this](const char *name, const QIcon &icon, const QString &hint) {
        auto *b = new FadingImageButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        // Leaves 12 pixels around the icon, room for the focus frame.
        b->setFixedSize(kIconSize + 24, kIconSize + 24);
        return b;
    };
    W7Image1 = make("W7Image1", noteIcon(false),
                    translate(section, QStringLiteral("hint_textnote"),
                              QStringLiteral("Create a new text note")));
    W7Image2 = make("W7Image2", noteIcon(true),
                    translate(section, QStringLiteral("hint_picnote"),
                              QStringLiteral("Create a new picture note")));
    W7Image3 = make("W7Image3", style()->standardIcon(QStyle::SP_DialogCancelButton),
                    translate(section, QStringLiteral("hint_cancel"), QStringLiteral("Cancel")));
    releaseLanguageFile();
    // The result codes 25 and 26 stay clear of QDialog's own 0 and 1, so a cancelled dialog cannot
    // be mistaken for a choice.
    connect(W7Image1, &QToolButton::clicked, this, [this] { done(TextNote); });
    connect(W7Image2, &QToolButton::clicked, this, [this] { done(PictureNote); });
    connect(W7Image3, &QToolButton::clicked, this, &QDialog::reject);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    layout->addWidget(W7Image1);
    layout->addWidget(W7Image2);
    layout->addWidget(W7Image3);
}

void Tnotavia_addnote1::showEvent(QShowEvent *event)
{
    // The layout has given the dialog its size by the time of the show event, so rect() is usable
    // for centring.
    if (QWidget *owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    W7Image1->setFocus();
    QDialog::showEvent(event);
}

void Tnotavia_addnote1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(rect(), 12, 12);
}

} // namespace lrvzq
