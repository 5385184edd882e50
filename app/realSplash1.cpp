#include "app/realSplash1.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace lrvzq {

realSplash1::realSplash1(const QString &picturePath, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("realSplash1"));
    setFixedSize(262, 262);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    const QPixmap pix(picturePath);
    if (!pix.isNull())
        m_picture->setPixmap(pix.scaled(262, 230, Qt::KeepAspectRatio, Qt::SmoothTransformation));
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
    m_label->repaint();
    QApplication::processEvents();
}

} // namespace lrvzq
