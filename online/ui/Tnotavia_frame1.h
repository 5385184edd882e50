#pragma once

#include "online/NotaVia.h"

#include <QWidget>

class QPushButton;

namespace lrvzq {

class TNotaVia1;

// The content of the notes window's options pop-up: save and delete the note it was opened for.
// The requests run in the window, which applies their answers to that note even when the pop-up
// has closed meanwhile; while one runs, the frame's buttons are disabled.
class Tnotavia_frame1 : public QWidget
{
    Q_OBJECT
public:
    explicit Tnotavia_frame1(QWidget *parent = nullptr);

    void setNote(const NoteInfo &note, int index, int dayGeneration);
    NoteInfo getNote() const { return Note; }
    int noteIndex() const { return m_index; }
    int dayGeneration() const { return m_generation; }
    void setMyParent(TNotaVia1 *parent) { myParent = parent; }
    void loadLang();
    // While a request of the frame runs.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    NoteInfo Note;
    TNotaVia1 *myParent = nullptr;
    QPushButton *W7SpeedButton1 = nullptr; // save note
    QPushButton *W7SpeedButton3 = nullptr; // delete note

signals:
    void busyChanged(bool busy);

private:
    int m_index = -1;
    int m_generation = 0;
    bool m_busy = false;

    void W7SpeedButton1Click();
    void W7SpeedButton3Click();
};

} // namespace lrvzq
