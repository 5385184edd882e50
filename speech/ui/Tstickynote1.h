#pragma once

#include <QFrame>

class QLabel;
class QTimer;

namespace lrvzq {

// The note that slides into the side pane after an automatic login: an icon, a text with a link
// that switches automatic login off, and a close button. It closes itself after 7.5 seconds by
// shrinking 5 pixels at a time, then deletes itself.
class Tstickynote1 : public QFrame
{
    Q_OBJECT
public:
    static constexpr int Height = 124;
    static constexpr int TimeoutMs = 7500;

    // html: the note's text; its link (any href) asks for deactivation.
    explicit Tstickynote1(const QString &html, QWidget *parent = nullptr);

    QLabel *HTMLabel1 = nullptr;
    QTimer *stickyTimer = nullptr;
    // closeStickyNote: stop the timer, shrink in steps, hide, delete.
    void closeStickyNote();
    // Sets how long each shrinking step waits (tests: 0).
    void setStepDelay(int ms) { m_stepDelay = ms; }

signals:
    void deactivateRequested();
    // Each shrinking step, with the new height.
    void shrunk(int height);

private:
    int m_stepDelay = 15;
    bool m_closing = false;
};

// The note's text: sticky_1.html of the current language's help folder, else the built-in one.
QString stickyNoteText(const QString &helpDir);

} // namespace lrvzq
