/*
 * Offers save and delete for one note but carries out neither: a click is handed to the notes
 * window set with setMyParent, together with the frame itself. The window can then read the note,
 * its index and its day generation from the frame. Before use the frame needs setMyParent, setNote
 * and loadLang.
 */
#include "online/ui/Tnotavia_frame1.h"

#include "online/ui/NotesWindow.h"

#include "lang/Translate.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lrvzq {

Tnotavia_frame1::Tnotavia_frame1(QWidget *parent)
    : QWidget(parent)
    , W7SpeedButton1(new QPushButton(this))
    , W7SpeedButton3(new QPushButton(this))
{
    setObjectName(QStringLiteral("Tnotavia_frame1"));
    W7SpeedButton1->setObjectName(QStringLiteral("W7SpeedButton1"));
    W7SpeedButton3->setObjectName(QStringLiteral("W7SpeedButton3"));
    W7SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    W7SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QPushButton *b : {W7SpeedButton1, W7SpeedButton3}) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(W7SpeedButton1);
    layout->addWidget(W7SpeedButton3);
    connect(W7SpeedButton1, &QPushButton::clicked, this, &Tnotavia_frame1::W7SpeedButton1Click);
    connect(W7SpeedButton3, &QPushButton::clicked, this, &Tnotavia_frame1::W7SpeedButton3Click);
}

void Tnotavia_frame1::setNote(const NoteInfo &note, int index, int dayGeneration)
{
    Note = note;
    m_index = index;
    m_generation = dayGeneration;
}

// The constructor sets icons only; the buttons have no text until this runs, and a second call
// fetches the texts anew.
void Tnotavia_frame1::loadLang()
{
    const QString section = QStringLiteral("ntv_frame");
    W7SpeedButton1->setText(
        translate(section, QStringLiteral("button_save"), QStringLiteral("Save note")));
    W7SpeedButton3->setText(
        translate(section, QStringLiteral("button_delete"), QStringLiteral("Delete note")));
    releaseLanguageFile();
}

// The flag changes before the signal goes out, so a slot that asks isBusy() gets the new state.
void Tnotavia_frame1::setBusy(bool busy)
{
    m_busy = busy;
    W7SpeedButton1->setEnabled(!busy);
    W7SpeedButton3->setEnabled(!busy);
    emit busyChanged(busy);
}

void Tnotavia_frame1::W7SpeedButton1Click()
{
    // Without a window the click does nothing. The busy test backs up the disabled buttons, so a
    // second request is not started while one runs.
    if (myParent && !m_busy)
        myParent->saveNote(this);
}

void Tnotavia_frame1::W7SpeedButton3Click()
{
    if (myParent && !m_busy)
        myParent->deleteNote(this);
}

} // namespace lrvzq
