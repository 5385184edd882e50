#pragma once

#include <QWidget>

class QLabel;

namespace lrvzq {

// The borderless wait window shown while a request to the web service runs: an animated bar and
// "Collecting information from the server...", centred on its owner.
class Twait_animated1 : public QWidget
{
    Q_OBJECT
public:
    explicit Twait_animated1(QWidget *owner);

    // Shows the window and paints it at once.
    void showNow();
    QString text() const;

private:
    QWidget *m_owner;
    QLabel *m_label;
};

} // namespace lrvzq
