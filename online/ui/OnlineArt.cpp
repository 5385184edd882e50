/*
 * Paints the online pictures in code, each on a transparent square pixmap. The shaded disc and the
 * tick scale with a size argument, so the 48-pixel status icons and the smaller login icons share
 * one look; the other signs use fixed coordinates. The status pictures are picked by number
 * through onlineStatusIcon, and each call paints afresh, as nothing is cached.
 */
#include "online/ui/OnlineArt.h"

#include <QPainter>
#include <QPainterPath>

namespace lrvzq {

namespace {

constexpr int kStatusSize = 48;

QPixmap canvas(int size)
{
    QPixmap pix(size, size);
    // A new QPixmap has undefined content; without the fill, the parts no painter covers would
    // show random pixels.
    pix.fill(Qt::transparent);
    return pix;
}

// Outline and margin follow size: at 48 the pen is 2 wide and the margin 4, leaving a disc 40
// across; at 24 they are 1 and 2. The pen straddles the ellipse's edge, so the margin also keeps
// the outer half of the outline inside the pixmap.
void disc(QPainter &p, int size, const QColor &colour)
{
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, colour.lighter(125));
    shade.setColorAt(1, colour.darker(115));
    p.setBrush(shade);
    p.setPen(QPen(colour.darker(140), size / 24.0));
    const qreal m = size / 12.0;
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
}

QPen whiteStroke(qreal width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws with the pen the caller has set, so colour and width must be chosen first. The points are
// fractions of size: the lower corner lies near (21, 33) at 48 and near (7, 11) at 16.
void tick(QPainter &p, int size)
{
    QPainterPath path;
    path.moveTo(size * 0.28, size * 0.52);
    path.lineTo(size * 0.44, size * 0.68);
    path.lineTo(size * 0.72, size * 0.34);
    // disc leaves its gradient brush set, and drawPath would fill the tick's open angle with it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A status icon: a shaded disc in colour with a white sign drawn on it.
template<typename Sign> QPixmap statusDisc(const QColor &colour, qreal strokeWidth, Sign sign)
{
    QPixmap pix = canvas(kStatusSize);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, kStatusSize, colour);
    p.setPen(whiteStroke(strokeWidth));
    sign(p);
    return pix;
}

QPixmap loggedIn()
{
    return statusDisc(QColor(0x2e, 0x9e, 0x44), 5, [](QPainter &p) { tick(p, kStatusSize); });
}

QPixmap loginFailed()
{
    return statusDisc(QColor(0xc6, 0x28, 0x28), 5, [](QPainter &p) {
        p.drawLine(QPointF(17, 17), QPointF(31, 31));
        p.drawLine(QPointF(31, 17), QPointF(17, 31));
    });
}

// A plug pulled out of its socket.
QPixmap notConnected()
{
    return statusDisc(QColor(0x8a, 0x8f, 0x96), 3.5, [](QPainter &p) {
        p.drawLine(QPointF(10, 24), QPointF(18, 24));
        p.drawRoundedRect(QRectF(18, 18, 6, 12), 2, 2);
        p.drawLine(QPointF(24, 21), QPointF(27, 21));
        p.drawLine(QPointF(24, 27), QPointF(27, 27));
        p.drawRoundedRect(QRectF(31, 18, 6, 12), 2, 2);
        p.drawLine(QPointF(37, 24), QPointF(40, 24));
    });
}

// A yellow note with lines and a folded corner.
QPixmap notesButton()
{
    QPixmap pix = canvas(kStatusSize);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(9, 6);
    sheet.lineTo(39, 6);
    sheet.lineTo(39, 32);
    sheet.lineTo(29, 42);
    sheet.lineTo(9, 42);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0xb0, 0x8a, 0x10), 1.5));
    p.setBrush(QColor(0xff, 0xe0, 0x66));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(39, 32);
    fold.lineTo(29, 32);
    fold.lineTo(29, 42);
    fold.closeSubpath();
    p.setBrush(QColor(0xe8, 0xc2, 0x3a));
    p.drawPath(fold);
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x10), 2, Qt::SolidLine, Qt::RoundCap));
    for (int y : {14, 20, 26})
        p.drawLine(QPointF(14, y), QPointF(34, y));
    // The last line stops at 24 because at this height the fold begins at x = 29.
    p.drawLine(QPointF(14, 32), QPointF(24, 32));
    return pix;
}

} // namespace

QPixmap onlineStatusIcon(int index)
{
    switch (index) {
    case 0:
        return loggedIn();
    case 1:
        return loginFailed();
    case 2:
        return notConnected();
    case 3:
        return notesButton();
    // An unknown index gives a null pixmap.
    default:
        return {};
    }
}

QIcon onlineAccountIcon()
{
    constexpr int size = 24;
    QPixmap pix = canvas(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, size, QColor(0x1a, 0x5f, 0xb4));
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Moving top and bottom by -1 each shifts the text box up one pixel without changing its
    // height.
    p.drawText(pix.rect().adjusted(0, -1, 0, -1), Qt::AlignCenter, QStringLiteral("@"));
    return QIcon(pix);
}

QIcon credentialsOkIcon()
{
    constexpr int size = 16;
    QPixmap pix = canvas(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2e, 0x9e, 0x44), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    tick(p, size);
    return QIcon(pix);
}

} // namespace lrvzq
