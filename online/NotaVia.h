#pragma once

#include "online/WebRequest.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace lrvzq {

// One note of the notes service Nota.Via as the notes window holds it.
struct NoteInfo
{
    enum Type { TextNote = 0, PictureNote = 1 };

    int ID = -1; // -1: the note exists only in the window
    QDate datum;
    QString lastUpdate;
    // A text note's text; a picture note's file name on the service, or the local path of a
    // picture note made in the window.
    QString content;
    int contenttyp = TextNote;
    bool saved = false;

    bool isPicture() const { return contenttyp == PictureNote; }
    bool operator==(const NoteInfo &) const = default;
};

// The list's notes line of a text: whole up to maxWhole characters, else its first 26 and "[...]".
// The list shows loaded notes with maxWhole 26, a note whose options were opened with 28.
QString noteListText(const QString &text, int maxWhole = 26);

// Pictures of notes are at most this large, on the service and when they come back.
constexpr qint64 kMaxNotePictureBytes = 10 * 1024 * 1024;
// The multipart field a picture note's file travels in (the service takes the first file part).
inline const char kNotePictureField[] = "picture";

// --- requests (tasks 3 to 8) ---
WebRequest notesOfDayRequest(const QDate &day, int kid);
WebRequest noteCountsRequest(int month, int year, int kid);
// A picture note is sent as multipart with its local file (content) and the file's base name as
// its content: the service names the stored picture itself, and the local path stays local.
WebRequest createNoteRequest(const NoteInfo &note, int kid);
WebRequest updateNoteRequest(const NoteInfo &note, int kid);
WebRequest deleteNoteRequest(const NoteInfo &note, int kid);
WebRequest notePictureRequest(const QString &fileName, int kid);

// --- answers ---
// The notes of a day (task 3), each dated day and saved. False when the answer does not read.
[[nodiscard]] bool parseNotesOfDay(const QByteArray &answer, const QDate &day,
                                   QList<NoteInfo> *notes);
// The counts of a month (task 7), index 0 = day 1. False (counts untouched) when the answer has no
// day elements or does not read.
[[nodiscard]] bool parseNoteCounts(const QByteArray &answer, QList<int> *counts);
// The new note's id (task 4), -1 when the answer lacks it.
int parseCreatedNoteId(const QByteArray &answer);
// Whether an update (task 5) or delete (task 6) of a note of that type succeeded.
bool parseUpdateResult(const QByteArray &answer, int contenttyp);
bool parseDeleteResult(const QByteArray &answer, int contenttyp);

// A file name from the service or a local path reduced to a plain base name (letters, digits,
// "-", "_", "." and no leading dot), at most 100 characters; "picture" when nothing is left.
QString safePictureName(const QString &name);

// The picture dialog's filter with every "%filter%" (any case) replaced by localized.
QString notePictureFilter(const QString &localized);

// Which month's counts a notes window holds: the counts are asked for once per month and year.
class NoteCountMonth
{
public:
    // True (and remembered) when month/year is not the one remembered.
    bool changeTo(int month, int year);
    bool holds(int month, int year) const { return m_month == month && m_year == year; }
    void forget() { m_month = m_year = 0; }

private:
    int m_month = 0;
    int m_year = 0;
};

} // namespace lrvzq
