// Draws the pictures of the two shipped book designs: the backgrounds (1024 x 728, transparent
// outside the book), the content icons and the shared button pictures in default/.
// Usage: lrvzq_book_art DBOOKS_DIR   (the design files beside them are written by hand)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Paints pictures in code and saves them as PNG files. A background is built from back to front,
// with the cover first, then the pages, then an optional ribbon, each layer covering part of the
// one before; a palette supplies the colours, so two designs share the same shapes. Icons and
// buttons are drawn on small canvases of their own. The first failed save stops the remaining ones
// and decides the exit code.
constexpr int kWidth = 1024;
constexpr int kHeight = 728;

// Filled by position in main, so changing the order of the fields would swap colours without a
// compile error.
struct Palette
{
    QColor coverLight, coverDark, coverEdge;
    QColor paper, paperShade, paperEdge;
    QColor ribbon;
};

// A page from the spine outwards; its upper and lower edges rise a little towards the spine.
QPainterPath pagePath(double outer, double spine, double top, double bottom)
{
    // The edges meet the spine at half this height: with top 34 and bottom 694 the page is 660
    // high at its outer side and runs from 29 to 699 at the spine.
    const double lift = 10;
    QPainterPath p;
    p.moveTo(outer, top);
    p.cubicTo((outer + spine) / 2, top - 2, spine - 60, top - lift, spine, top - lift / 2);
    p.lineTo(spine, bottom + lift / 2);
    p.cubicTo(spine - 60, bottom + lift, (outer + spine) / 2, bottom + 2, outer, bottom);
    p.closeSubpath();
    return p;
}

void drawCover(QPainter &p, const Palette &c)
{
    // Leaves a margin of 8 pixels at the sides and 12 above and below, which stays transparent
    // along with the area outside the rounded corners.
    const QRectF cover(8, 12, kWidth - 16, kHeight - 24);
    QLinearGradient g(cover.topLeft(), cover.bottomRight());
    g.setColorAt(0, c.coverLight);
    g.setColorAt(1, c.coverDark);
    p.setPen(QPen(c.coverEdge, 3));
    p.setBrush(g);
    p.drawRoundedRect(cover, 26, 26);
    // stitched border
    p.setPen(QPen(c.coverLight.lighter(140), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cover.adjusted(9, 9, -9, -9), 19, 19);
}

void drawPages(QPainter &p, const Palette &c)
{
    const double spine = kWidth / 2.0;
    const double top = 34;
    const double bottom = kHeight - 34;
    // the stack of pages below the open ones
    for (int i = 4; i >= 1; --i) {
        // Counts down so that the deepest sheet is painted first and nearer ones cover it. For i =
        // 4 the left sheet starts at x = 26 instead of 30 and its outer corner reaches down to 704
        // instead of 694, in paper darkened by the factor 116, so a thin step of each sheet shows
        // at the side and the bottom.
        p.setPen(QPen(c.paperEdge, 1));
        p.setBrush(c.paper.darker(100 + i * 4));
        p.drawPath(pagePath(30 - i, spine, top + i * 1.5, bottom + i * 2.5));
        p.drawPath(pagePath(kWidth - 30 + i, spine, top + i * 1.5, bottom + i * 2.5));
    }
    for (const bool left : {true, false}) {
        const double outer = left ? 30 : kWidth - 30;
        // Runs from the outer edge to the spine, so the same stops serve both pages. The shade is
        // confined to the last tenth, about 48 of 482 pixels next to the fold.
        QLinearGradient g(outer, 0, spine, 0);
        g.setColorAt(0, c.paper);
        g.setColorAt(0.9, c.paper);
        g.setColorAt(1, c.paperShade);
        p.setPen(QPen(c.paperEdge, 1.2));
        p.setBrush(g);
        p.drawPath(pagePath(outer, spine, top, bottom));
    }
    // the fold
    QLinearGradient fold(spine - 14, 0, spine + 14, 0);
    // Black at all three stops with just the opacity changing, 0 to 70 and back to 0 over 28
    // pixels, so the shadow has no hard rim.
    fold.setColorAt(0, QColor(0, 0, 0, 0));
    fold.setColorAt(0.5, QColor(0, 0, 0, 70));
    fold.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fold);
    p.drawRect(QRectF(spine - 14, top - 6, 28, bottom - top + 12));
}

void drawRibbon(QPainter &p, const Palette &c)
{
    QPainterPath r;
    const double x = kWidth / 2.0 - 8; // in the fold, clear of both pages
    r.moveTo(x, 26);
    r.lineTo(x + 16, 26);
    // The two tips end at y = 724 and the notch between them at 714. The cover ends at 716, so the
    // tips hang out below the book.
    r.lineTo(x + 16, kHeight - 4);
    r.lineTo(x + 8, kHeight - 14);
    r.lineTo(x, kHeight - 4);
    r.closeSubpath();
    p.setPen(QPen(c.ribbon.darker(130), 1));
    p.setBrush(c.ribbon);
    p.drawPath(r);
}

QImage background(const Palette &c, bool ribbon)
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the area outside the book would hold
    // garbage instead of being transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawCover(p, c);
    drawPages(p, c);
    if (ribbon)
        drawRibbon(p, c);
    return img;
}

// A round button with a symbol; kind: '>' '<' page, 'E' 'e' entry, 'D' 'd' day, 'x' close.
QImage button(char kind, QColor fill)
{
    constexpr int s = 36;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(s * 0.4, s * 0.35, s * 0.6);
    g.setColorAt(0, fill.lighter(135));
    g.setColorAt(1, fill);
    p.setPen(QPen(fill.darker(150), 1.2));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
    p.setPen(QPen(QColor(255, 250, 235), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const bool back = kind == '<' || kind == 'e' || kind == 'd';
    // The origin moves to the centre before the mirroring, so the symbol flips in place. The tip
    // for '>' lies at x = 4, pixel 22, and for '<' at -4, pixel 14. Each symbol therefore needs
    // its forward shape only.
    p.translate(s / 2.0, s / 2.0);
    if (back)
        p.scale(-1, 1);
    const auto chevron = [&p](double dx) {
        p.drawPolyline(QPolygonF({QPointF(dx - 4, -7), QPointF(dx + 3, 0), QPointF(dx - 4, 7)}));
    };
    switch (kind) {
    case '>':
    case '<':
        chevron(1);
        break;
    case 'E':
    case 'e':
        // The arrows span -7 to 0 and 1 to 8, which leaves a gap of one unit between their centre
        // lines.
        chevron(-3);
        chevron(5);
        break;
    case 'D':
    case 'd':
        chevron(-2);
        p.drawLine(QPointF(6, -8), QPointF(6, 8));
        break;
    default:
        // Reached by 'x' and by any kind without a case of its own.
        p.drawLine(QPointF(-6, -6), QPointF(6, 6));
        p.drawLine(QPointF(-6, 6), QPointF(6, -6));
    }
    return img;
}

// A small closed book with a bookmark.
QImage contentIcon(QColor cover, QColor paper)
{
    constexpr int s = 32;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cover.darker(150), 1));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(7, 4, 21, 25), 2, 2);
    // The cover lies 3 pixels further left and 1 higher than the paper of the same size, so a
    // strip of pages shows at the right and bottom.
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4, 3, 21, 25), 3, 3);
    p.setPen(QPen(paper, 1.5));
    p.drawLine(QPointF(9, 10), QPointF(20, 10));
    p.drawLine(QPointF(9, 14), QPointF(18, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 170, 60));
    p.drawPolygon(QPolygonF(
        {QPointF(19, 20), QPointF(23, 20), QPointF(23, 31), QPointF(21, 28), QPointF(19, 31)}));
    return img;
}

bool save(const QImage &img, const QString &path)
{
    if (img.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lrvzq_book_art DBOOKS_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    // mkpath also creates the missing parents, including the target directory itself; QImage::save
    // creates no directories.
    QDir().mkpath(dir + QStringLiteral("default"));

    const Palette leather{QColor(150, 62, 40),   QColor(86, 30, 22),    QColor(60, 20, 14),
                          QColor(252, 246, 228), QColor(222, 208, 178), QColor(190, 172, 140),
                          QColor(176, 40, 44)};
    const Palette night{QColor(46, 72, 120),   QColor(18, 30, 60),    QColor(10, 18, 40),
                        QColor(244, 246, 250), QColor(206, 214, 228), QColor(160, 170, 190),
                        QColor(220, 170, 60)};
    bool ok = save(background(leather, false), dir + QStringLiteral("book_1.png"))
              && save(contentIcon(leather.coverLight, leather.paper),
                      dir + QStringLiteral("book_1_mainicon.png"))
              && save(background(night, true), dir + QStringLiteral("book_2.png"))
              && save(contentIcon(night.coverLight, night.paper),
                      dir + QStringLiteral("book_2_mainicon.png"));
    const QColor brown(132, 70, 40);
    // The letter selects the symbol in button() and the name goes into the file name: 'D' writes
    // default/default_nextday.png.
    const struct
    {
        char kind;
        const char *name;
    } buttons[] = {{'>', "nextpage"},  {'<', "prevpage"},  {'D', "nextday"}, {'d', "prevday"},
                   {'E', "nextentry"}, {'e', "preventry"}, {'x', "quit"}};
    for (const auto &b : buttons)
        ok = ok
             && save(button(b.kind, brown),
                     dir + QStringLiteral("default/default_%1.png").arg(QLatin1String(b.name)));
    return ok ? 0 : 1;
}
