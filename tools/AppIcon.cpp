// Draws the application icon for the desktop: a locked diary with a bookmark ribbon, one PNG per
// hicolor size, each painted at its own size so that the small ones stay sharp.
// Usage: lrvzq_app_icon ICONS_DIR   (writes ICONS_DIR/<N>x<N>/lorvenda-zq.png)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Drawn on a 256 x 256 grid and scaled down.
constexpr double kGrid = 256.0;

void cover(QPainter &p)
{
    // Pages showing at the right and bottom edge.
    p.setPen(QPen(QColor(170, 150, 120), 3));
    p.setBrush(QColor(250, 244, 228));
    p.drawRoundedRect(QRectF(58, 30, 168, 204), 14, 14);
    p.setPen(QPen(QColor(205, 190, 160), 2));
    for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(216 + i * 2.0, 44), QPointF(216 + i * 2.0, 222));

    QLinearGradient leather(40, 0, 216, 0);
    leather.setColorAt(0, QColor(92, 28, 44));
    leather.setColorAt(0.18, QColor(150, 46, 66));
    leather.setColorAt(1, QColor(124, 36, 56));
    p.setPen(QPen(QColor(70, 20, 34), 4));
    p.setBrush(leather);
    p.drawRoundedRect(QRectF(34, 22, 180, 206), 16, 16);

    // Spine line and a golden frame on the cover.
    p.setPen(QPen(QColor(70, 20, 34, 160), 4));
    p.drawLine(QPointF(64, 26), QPointF(64, 224));
    p.setPen(QPen(QColor(232, 196, 110), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(80, 48, 112, 152), 8, 8);
}

void ribbon(QPainter &p)
{
    QPainterPath band;
    band.moveTo(166, 226);
    band.lineTo(166, 250);
    band.lineTo(176, 240);
    band.lineTo(186, 250);
    band.lineTo(186, 226);
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 170));
    p.drawPath(band);
}

void clasp(QPainter &p, bool detailed)
{
    // A strap over the right edge with a padlock on it.
    p.setPen(QPen(QColor(60, 40, 20), 3));
    p.setBrush(QColor(196, 150, 70));
    p.drawRoundedRect(QRectF(160, 104, 76, 40), 8, 8);

    QPainterPath shackle;
    shackle.addRoundedRect(QRectF(186, 74, 36, 46), 18, 18);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(110, 116, 126), detailed ? 8 : 10));
    p.drawPath(shackle);

    QLinearGradient metal(0, 96, 0, 156);
    metal.setColorAt(0, QColor(250, 214, 120));
    metal.setColorAt(1, QColor(206, 150, 40));
    p.setPen(QPen(QColor(120, 80, 10), 3));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(176, 96, 56, 56), 10, 10);
    if (detailed) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 50, 10));
        p.drawEllipse(QPointF(204, 118), 7, 7);
        p.drawRect(QRectF(201, 120, 6, 18));
    }
}

QImage drawIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
    cover(p);
    ribbon(p);
    clasp(p, size >= 32);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: lrvzq_app_icon ICONS_DIR\n", stderr);
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = root + QStringLiteral("%1x%1/").arg(size);
        if (!QDir().mkpath(dir) || !drawIcon(size).save(dir + QStringLiteral("lorvenda-zq.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
