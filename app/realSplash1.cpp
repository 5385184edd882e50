#include "app/realSplash1.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
constexpr QSize kPictureBox(262, 230);
// Phases that follow each other faster than this are not painted one by one: nobody could read
// them, and each forced paint waits for the display to take the previous frame.
constexpr qint64 kPhaseFrameMs = 50;

// Decoded by the format its name gives, at the size it is shown. QPixmap(path) of a PNG first
// loads every image plugin to ask whether it wants the file, which the start-up pays in full.
QPixmap splashPicture(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kPictureBox, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) { // a name that does not tell the format: let the plugins look
        image.load(path);
        if (!image.isNull())
            image = image.scaled(kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap::fromImage(std::move(image));
}
} // namespace

realSplash1::realSplash1(const QString &picturePath, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("realSplash1"));
    setFixedSize(262, 262);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("label_picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    const QPixmap pix = splashPicture(picturePath);
    if (!pix.isNull())
        m_picture->setPixmap(pix);
    else
        setStyleSheet(QStringLiteral("background:#2f4f6f;color:white;"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label_phase"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_label);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void realSplash1::setPhase(const QString &text)
{
    m_label->setText(text);
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < kPhaseFrameMs)
        return; // painted with the next phase that is shown long enough, or not at all
    m_label->repaint();
    QApplication::processEvents();
    m_lastFrame.start();
}

} // namespace lrvzq
