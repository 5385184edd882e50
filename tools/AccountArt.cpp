// Draws the shipped avatar pictures, the dialogs' background pictures and the splash picture.
// Usage: lrvzq_account_art PICS_DIR   (writes PICS_DIR/avatars/*.png, the backgrounds, splash.png)

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The width and height of an avatar in pixels. The figures below mostly use fixed coordinates
// around 64, half of this, so changing the value alone would put them off centre.
constexpr int kSize = 128;

// Fills the rounded square behind a figure. The gradient's radius is 0.7 * 128 = 89.6, nearly the
// 90.5 from centre to corner, so the outer colour is reached only near the corners. The pen stays
// switched off afterwards, which the shapes drawn next rely on.
void backdrop(QPainter &p, QColor inner, QColor outer)
{
    QRadialGradient g(kSize / 2.0, kSize / 2.0, kSize * 0.7);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, kSize, kSize), 22, 22);
}

// Draws both eyes around the vertical middle line: for the cat, dx 17 gives centres at x 47 and
// 81. Pupils and highlights are shifted the same way in both eyes, not mirrored, so that the
// figure looks in one direction. The brush is white afterwards, so the caller must set its own
// before the next shape.
void eyes(QPainter &p, double y, double dx, double r, QColor white = Qt::white)
{
    for (double x : {kSize / 2.0 - dx, kSize / 2.0 + dx}) {
        p.setBrush(white);
        p.drawEllipse(QPointF(x, y), r, r);
        p.setBrush(QColor(40, 40, 50));
        p.drawEllipse(QPointF(x + r * 0.15, y + r * 0.1), r * 0.55, r * 0.55);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x + r * 0.35, y - r * 0.2), r * 0.18, r * 0.18);
    }
}

// Draws the lower part of an ellipse centred at y. Qt counts angles in sixteenths of a degree,
// counter-clockwise from three o'clock, so the arc runs from 200 to 340 degrees through the
// bottom. For the cat, y 88 and w 18 put the lowest point at 88 + 6 = 94. The pen is off and the
// brush empty afterwards, so a filled shape needs a new brush.
void smile(QPainter &p, double y, double w, QColor colour, double width = 3.5)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(kSize / 2.0 - w / 2, y - w / 3, w, w / 1.5), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
}

void cheeks(QPainter &p, double y, double dx)
{
    // Partly transparent, so the colour of the face shows through.
    p.setBrush(QColor(255, 120, 140, 110));
    p.drawEllipse(QPointF(kSize / 2.0 - dx, y), 9, 6);
    p.drawEllipse(QPointF(kSize / 2.0 + dx, y), 9, 6);
}

// As in the other figures, later shapes cover earlier ones: the ears come before the head, which
// hides their lower edge, and the face comes last.
void cat(QPainter &p)
{
    backdrop(p, QColor(255, 236, 200), QColor(250, 190, 120));
    const QColor fur(245, 150, 70);
    p.setBrush(fur);
    // The factor -1 or 1 mirrors each point at x 64, so the ear tips lie at 22 and 106. The path
    // is left open, as filling closes it.
    for (int side : {-1, 1}) {
        QPainterPath ear;
        ear.moveTo(64 + side * 14, 44);
        ear.lineTo(64 + side * 42, 18);
        ear.lineTo(64 + side * 40, 62);
        p.drawPath(ear);
    }
    p.drawEllipse(QPointF(64, 72), 44, 38);
    p.setBrush(QColor(255, 230, 210));
    p.drawEllipse(QPointF(64, 86), 20, 14);
    eyes(p, 66, 17, 8);
    p.setBrush(QColor(230, 90, 110));
    p.drawEllipse(QPointF(64, 80), 5, 4);
    smile(p, 88, 18, QColor(120, 60, 40), 2.5);
    // Whiskers are lines and need a pen. They start 4 pixels apart and end 7 apart, so they fan
    // out: from y 80, 84 and 88 to 73, 80 and 87.
    p.setPen(QPen(QColor(120, 60, 40), 1.6));
    for (int side : {-1, 1})
        for (int k = -1; k <= 1; ++k)
            p.drawLine(QPointF(64 + side * 22, 84 + k * 4), QPointF(64 + side * 42, 80 + k * 7));
    // Puts back the state without outlines that the other shapes expect.
    p.setPen(Qt::NoPen);
}

void fox(QPainter &p)
{
    backdrop(p, QColor(220, 245, 230), QColor(120, 190, 150));
    const QColor fur(235, 110, 40);
    p.setBrush(fur);
    for (int side : {-1, 1}) {
        QPainterPath ear;
        ear.moveTo(64 + side * 10, 40);
        ear.lineTo(64 + side * 38, 12);
        ear.lineTo(64 + side * 42, 58);
        p.drawPath(ear);
    }
    // A quadratic curve is drawn towards its control point without reaching it: the top edge
    // between the ears peaks at y 39, halfway between 52 and 26.
    QPainterPath head;
    head.moveTo(20, 52);
    head.quadTo(64, 26, 108, 52);
    head.quadTo(104, 92, 64, 112);
    head.quadTo(24, 92, 20, 52);
    p.drawPath(head);
    p.setBrush(Qt::white);
    // Ends in the same chin point (64, 112) as the head, so the white reaches exactly to the tip.
    QPainterPath muzzle;
    muzzle.moveTo(36, 74);
    muzzle.quadTo(64, 66, 92, 74);
    muzzle.quadTo(84, 98, 64, 112);
    muzzle.quadTo(44, 98, 36, 74);
    p.drawPath(muzzle);
    eyes(p, 62, 18, 7);
    p.setBrush(QColor(40, 40, 50));
    p.drawEllipse(QPointF(64, 100), 6, 5);
}

void bear(QPainter &p)
{
    backdrop(p, QColor(225, 235, 255), QColor(140, 165, 230));
    const QColor fur(150, 100, 70);
    p.setBrush(fur);
    // Both ears and their lighter insides are finished before the head is drawn over their lower
    // parts.
    p.drawEllipse(QPointF(30, 36), 16, 16);
    p.drawEllipse(QPointF(98, 36), 16, 16);
    p.setBrush(QColor(210, 160, 130));
    p.drawEllipse(QPointF(30, 36), 8, 8);
    p.drawEllipse(QPointF(98, 36), 8, 8);
    p.setBrush(fur);
    p.drawEllipse(QPointF(64, 70), 44, 42);
    p.setBrush(QColor(225, 190, 160));
    p.drawEllipse(QPointF(64, 86), 20, 16);
    eyes(p, 62, 16, 7);
    p.setBrush(QColor(50, 35, 30));
    p.drawEllipse(QPointF(64, 80), 7, 5);
    smile(p, 92, 14, QColor(80, 50, 40), 2.5);
    cheeks(p, 80, 30);
}

void owl(QPainter &p)
{
    backdrop(p, QColor(240, 225, 255), QColor(170, 140, 220));
    const QColor body(110, 90, 150);
    p.setBrush(body);
    for (int side : {-1, 1}) {
        QPainterPath tuft;
        tuft.moveTo(64 + side * 18, 30);
        tuft.lineTo(64 + side * 40, 14);
        tuft.lineTo(64 + side * 38, 40);
        p.drawPath(tuft);
    }
    p.drawEllipse(QPointF(64, 72), 44, 44);
    p.setBrush(QColor(250, 235, 200));
    // The pale discs have the same centres as the eyes drawn next, 64 - 18 = 46 and 64 + 18 = 82,
    // so a change to one needs the other.
    p.drawEllipse(QPointF(46, 62), 17, 17);
    p.drawEllipse(QPointF(82, 62), 17, 17);
    eyes(p, 62, 18, 10, QColor(255, 210, 80));
    p.setBrush(QColor(250, 160, 50));
    QPainterPath beak;
    beak.moveTo(58, 78);
    beak.lineTo(70, 78);
    beak.lineTo(64, 92);
    p.drawPath(beak);
    p.setBrush(QColor(200, 180, 230));
    // Three feather marks at x 50, 64 and 78, even about the middle.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(50 + i * 14, 102), 6, 4);
}

void penguin(QPainter &p)
{
    backdrop(p, QColor(215, 245, 255), QColor(90, 170, 220));
    p.setBrush(QColor(40, 50, 70));
    p.drawEllipse(QPointF(64, 70), 44, 46);
    p.setBrush(Qt::white);
    QPainterPath face;
    // Two curves mirrored at x 64, with control points 30 and 98, then 26 and 102. Both first rise
    // from the notch at y 50, which gives the white face its heart shape.
    face.moveTo(64, 50);
    face.cubicTo(30, 30, 26, 100, 64, 112);
    face.cubicTo(102, 100, 98, 30, 64, 50);
    p.drawPath(face);
    eyes(p, 64, 15, 7);
    p.setBrush(QColor(255, 170, 40));
    QPainterPath beak;
    beak.moveTo(54, 78);
    beak.lineTo(74, 78);
    beak.lineTo(64, 90);
    p.drawPath(beak);
    cheeks(p, 84, 26);
}

void sun(QPainter &p)
{
    backdrop(p, QColor(255, 250, 220), QColor(255, 200, 90));
    p.setBrush(QColor(255, 170, 40));
    // Twelve rays, 30 degrees apart. Their base at radius 38 lies under the disc of radius 40
    // drawn afterwards, so no gap shows, and their tips at 58 stay within the 64 pixels to the
    // edge.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        QPainterPath ray;
        ray.moveTo(64 + 38 * std::cos(a - 0.18), 64 + 38 * std::sin(a - 0.18));
        ray.lineTo(64 + 58 * std::cos(a), 64 + 58 * std::sin(a));
        ray.lineTo(64 + 38 * std::cos(a + 0.18), 64 + 38 * std::sin(a + 0.18));
        p.drawPath(ray);
    }
    p.setBrush(QColor(255, 215, 60));
    p.drawEllipse(QPointF(64, 64), 40, 40);
    eyes(p, 58, 14, 6);
    smile(p, 74, 28, QColor(170, 80, 20));
    cheeks(p, 72, 24);
}

// Gives the drawing function a painter that is ready for shapes without outlines, then writes the
// result as PNG, which keeps the transparent corners.
void saveAvatar(const QString &path, const std::function<void(QPainter &)> &draw)
{
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the backdrop does not cover the corners.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    draw(p);
    // The painter must let go of the image before it is saved.
    p.end();
    img.save(path, "PNG");
}

// A soft diagonal gradient with faint circles, light enough for black text.
void saveBackground(const QString &path, int w, int h, QColor a, QColor b, int seed)
{
    // No alpha channel is needed, as JPEG has none. The gradient fills the whole image, so it need
    // not be cleared first.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // A small generator of its own, so that a seed gives the same sequence of numbers on every
    // run. Unsigned arithmetic wraps around on overflow by definition, which a signed type would
    // not.
    unsigned state = unsigned(seed) * 2654435761u + 1;
    auto next = [&state](int mod) {
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after few steps, so they are dropped. The
        // result lies between 0 and mod - 1, and mod must not be 0.
        return int((state >> 8) % unsigned(mod));
    };
    for (int i = 0; i < 18; ++i) {
        // The opacity is 18 to 39 of 255 and the radius below 20 to 109. Each circle takes four
        // numbers, so one more call here would change every circle after it.
        p.setBrush(QColor(255, 255, 255, 18 + next(22)));
        const int r = 20 + next(90);
        p.drawEllipse(QPoint(next(w), next(h)), r, r);
    }
    p.end();
    img.save(path, "JPG", 90);
}

// A closed diary with a clasp, for the splash picture.
void diary(QPainter &p, const QRectF &r)
{
    // Built up from back to front: shadow, pages, cover, spine, frame, clasp and star. Sizes are
    // fixed in pixels and only positions follow r, so a much smaller r would make the parts
    // overlap.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(6, 8), 14, 14);
    p.setBrush(QColor(250, 246, 236));
    // The pages end 4 pixels right of r and the cover 8 pixels short of it, so a strip 12 pixels
    // wide stays visible.
    p.drawRoundedRect(r.adjusted(10, 6, 4, -6), 10, 10); // pages
    QLinearGradient cover(r.topLeft(), r.bottomRight());
    cover.setColorAt(0, QColor(70, 110, 165));
    cover.setColorAt(1, QColor(38, 70, 112));
    p.setBrush(cover);
    p.drawRoundedRect(r.adjusted(0, 0, -8, 0), 14, 14);
    p.setBrush(QColor(28, 52, 86));
    p.drawRoundedRect(QRectF(r.left(), r.top(), 22, r.height()), 10, 10); // spine
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(36, 18, -26, -18), 8, 8);
    p.setPen(Qt::NoPen);
    // Reaches from the cover across the page edge: with the splash's r, whose right side is at
    // 542, it spans x 512 to 546.
    const QRectF clasp(r.right() - 30, r.center().y() - 22, 34, 44);
    p.setBrush(QColor(214, 178, 96));
    p.drawRoundedRect(clasp, 8, 8);
    p.setBrush(QColor(120, 90, 40));
    p.drawEllipse(clasp.center(), 6, 6);
    p.setBrush(QColor(255, 215, 60));
    QPainterPath star;
    // Shifted to sit near the middle of the frame rather than of r: at a width of 150 the frame's
    // centre is 80 from the left and the star's 79.
    const QPointF c(r.center().x() + 4, r.center().y());
    // Ten corners 36 degrees apart, in turn at radius 26 and 11, make a star with five points. It
    // starts at -90 degrees, which is straight up because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rad = i % 2 ? 11 : 26;
        const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        // The first corner opens the path and the others extend it.
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    p.drawPath(star);
}

// The start-up splash and the login and copy progress windows show it; those windows lay their
// text over its lower part, so the title stays at the top left and the rest remains light.
void saveSplash(const QString &path)
{
    const int w = 600, h = 300;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(236, 243, 252));
    g.setColorAt(1, QColor(196, 214, 240));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // Each circle moves 30 left and 34 down, grows by 9 and gets more opaque. The last one has its
    // centre at (290, 244), radius 124 and opacity 62.
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(255, 255, 255, 26 + 6 * i));
        p.drawEllipse(QPointF(470 - 30 * i, 40 + 34 * i), 70 + 9 * i, 70 + 9 * i);
    }
    // With its shadow the book reaches to x 548 and y 274, inside the 600 by 300 picture.
    diary(p, QRectF(392, 70, 150, 196));
    QFont title(QStringLiteral("DejaVu Serif"));
    // A size in pixels keeps the title the same whatever the screen's resolution. Qt picks another
    // font if this one is not installed.
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(38, 70, 112));
    // The point is the left end of the text's baseline, not its top corner.
    p.drawText(QPointF(24, 54), QStringLiteral("Lorvenda ZQ"));
    p.end();
    img.save(path, "PNG");
}

// The background of a chronicle card: a sheet of paper with a coloured date tab on the left and a
// rule under the title line.
void saveChronicleCard(const QString &path)
{
    const int w = 953, h = 225;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The area outside the rounded sheet must stay see-through, so the undefined pixels are
    // cleared first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    // The shadow ends at (952, 224) and the sheet at (948.5, 219.5), so it shows only along the
    // right and bottom edges.
    p.drawRoundedRect(QRectF(3, 4, w - 4, h - 5), 10, 10);
    QLinearGradient paper(0, 0, 0, h);
    paper.setColorAt(0, QColor(255, 254, 250));
    paper.setColorAt(1, QColor(246, 242, 230));
    p.setBrush(paper);
    p.setPen(QPen(QColor(214, 206, 186), 1));
    // The half pixel puts the outline, 1 wide, on the middle of a pixel row. On whole coordinates
    // smoothing would spread it over two rows. The rule under the title does the same with 47.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 5, h - 6), 10, 10);
    QLinearGradient tab(0, 0, 0, h);
    tab.setColorAt(0, QColor(206, 222, 242));
    tab.setColorAt(1, QColor(176, 200, 232));
    p.setPen(Qt::NoPen);
    p.setBrush(tab);
    p.drawRoundedRect(QRectF(8, 8, 82, h - 22), 8, 8);
    p.setBrush(QColor(255, 255, 255, 150));
    // Centred across the tab: 14 + 35 and 8 + 41 are both 49.
    p.drawRoundedRect(QRectF(14, 98, 70, 42), 6, 6);
    p.setPen(QPen(QColor(200, 190, 166), 1));
    p.drawLine(QPointF(100, 47.5), QPointF(w - 16, 47.5));
    p.end();
    img.save(path, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // The splash title needs fonts, and those need a QGuiApplication. It also removes Qt's own
    // options from argc, so the arguments are counted after it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: lrvzq_account_art PICS_DIR\n", stderr);
        return 2;
    }
    const QString pics = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    // Creates PICS_DIR too if it is missing; saving an image does not create folders.
    QDir().mkpath(pics + QStringLiteral("avatars"));
    saveAvatar(pics + QStringLiteral("avatars/cat.png"), cat);
    saveAvatar(pics + QStringLiteral("avatars/fox.png"), fox);
    saveAvatar(pics + QStringLiteral("avatars/bear.png"), bear);
    saveAvatar(pics + QStringLiteral("avatars/owl.png"), owl);
    saveAvatar(pics + QStringLiteral("avatars/penguin.png"), penguin);
    saveAvatar(pics + QStringLiteral("avatars/sun.png"), sun);
    // The size in each file name repeats the width and height passed here, so both must change
    // together. The seeds 1 to 6 are all different, which gives each background its own pattern of
    // circles.
    saveBackground(pics + QStringLiteral("login_640_240.jpg"), 640, 240, QColor(232, 240, 252),
                   QColor(196, 214, 240), 1);
    saveBackground(pics + QStringLiteral("dialog_600x375.jpg"), 600, 375, QColor(240, 246, 252),
                   QColor(206, 222, 242), 2);
    saveBackground(pics + QStringLiteral("dialog_600x375_B.jpg"), 600, 375, QColor(238, 247, 250),
                   QColor(198, 226, 236), 6);
    saveBackground(pics + QStringLiteral("dialog_600x375_C.jpg"), 600, 375, QColor(244, 248, 240),
                   QColor(210, 230, 200), 3);
    saveBackground(pics + QStringLiteral("dialog_600x375_D.jpg"), 600, 375, QColor(250, 244, 236),
                   QColor(236, 216, 192), 4);
    saveBackground(pics + QStringLiteral("dialog_600x375_F.jpg"), 600, 375, QColor(246, 240, 250),
                   QColor(222, 208, 238), 5);
    saveSplash(pics + QStringLiteral("splash.png"));
    saveChronicleCard(pics + QStringLiteral("background_chronicalView.png"));
    return 0;
}
