#pragma once

#include <QDialog>
#include <QToolButton>

class QTimer;

namespace lrvzq {

// A picture button of the chooser: it fades from opacity 150 up to 200 while the mouse is over it
// and to 255 while pressed, one step at a time.
class FadingImageButton : public QToolButton
{
    Q_OBJECT
public:
    explicit FadingImageButton(QWidget *parent = nullptr);
    int opacity() const { return m_opacity; }
    int targetOpacity() const { return m_target; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_opacity = 150;
    int m_target = 150;
    QTimer *m_step;
    void fadeTo(int target);
};

// The chooser of a new note: text note (result 25), picture note (26) or cancel, as three large
// pictures on a borderless white window centred on its owner.
class Tnotavia_addnote1 : public QDialog
{
    Q_OBJECT
public:
    enum Result { TextNote = 25, PictureNote = 26 };
    explicit Tnotavia_addnote1(QWidget *owner);

    FadingImageButton *W7Image1 = nullptr; // text note
    FadingImageButton *W7Image2 = nullptr; // picture note
    FadingImageButton *W7Image3 = nullptr; // cancel

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace lrvzq
