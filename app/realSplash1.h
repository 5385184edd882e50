#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

namespace lrvzq {

// The start-up splash: a borderless 262 x 262 window with a picture and one phase label.
class realSplash1 : public QWidget
{
    Q_OBJECT

public:
    explicit realSplash1(const QString &picturePath, QWidget *parent = nullptr);
    // Shows the phase text; phases that come in quick succession are painted only once in a while.
    void setPhase(const QString &text);

private:
    QLabel *m_picture = nullptr;
    QLabel *m_label = nullptr;
    QElapsedTimer m_lastFrame;
};

} // namespace lrvzq
