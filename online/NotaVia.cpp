/*
 * Turns note operations into WebRequest values and the service's answers back into notes, counts,
 * ids or success flags. Nothing is sent from here: a caller runs the request, for instance with
 * runWebRequest, and hands the answer to the parser of the same task. Creating and updating share
 * noteRequest, so their fields differ only by the note id. The parsers rest on parseAnswer, and
 * those for a single note read the root's "info" child. NoteCountMonth alone keeps state between
 * calls.
 */
#include "online/NotaVia.h"

#include "online/WebClient.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lrvzq {

namespace {

constexpr int kListChars = 26;
constexpr int kMaxPictureName = 100;

// Numbers go out without leading zeros: 5 March 2024 is sent as 5, 3 and 2024.
WebFields dayFields(const QDate &day, int kid)
{
    return {{QStringLiteral("day"), QString::number(day.day())},
            {QStringLiteral("month"), QString::number(day.month())},
            {QStringLiteral("year"), QString::number(day.year())},
            {QStringLiteral("KID"), QString::number(kid)}};
}

WebRequest noteRequest(int task, const NoteInfo &note, int kid)
{
    WebRequest r;
    r.task = task;
    r.fields = dayFields(note.datum, kid);
    r.fields.append({QStringLiteral("contenttyp"), QString::number(note.contenttyp)});
    if (note.isPicture()) {
        r.form = WebRequest::MultipartWithFile;
        r.fileField = QString::fromLatin1(kNotePictureField);
        r.filePath = note.content;
        // filePath keeps the full local path for reading the file, while the content field gets
        // the cleaned name: "/tmp/My cat.png" is sent as "Mycat.png".
        r.fields.append({QStringLiteral("content"), safePictureName(note.content)});
    } else {
        r.fields.append({QStringLiteral("content"), note.content});
    }
    return r;
}

// The root's "info" child, or nothing when the answer does not read.
bool infoOf(const QByteArray &answer, AnswerElement *info)
{
    AnswerElement root;
    if (!parseAnswer(answer, &root))
        return false;
    const AnswerElement *child = root.child(QStringLiteral("info"));
    if (!child)
        return false;
    *info = *child;
    return true;
}

bool isSuccess(const AnswerElement &info, const char *name)
{
    // A missing child reads as empty text and so counts as no success.
    return info.childText(QString::fromLatin1(name)) == QLatin1String("success");
}

} // namespace

QString noteListText(const QString &text, int maxWhole)
{
    if (text.size() <= maxWhole)
        return text;
    // maxWhole decides only whether to cut, kListChars where. With maxWhole 28, a text of 28
    // characters stays whole, but one of 29 becomes its first 26 plus "[...]".
    return text.left(kListChars) + QStringLiteral("[...]");
}

WebRequest notesOfDayRequest(const QDate &day, int kid)
{
    WebRequest r;
    r.task = 3;
    r.fields = dayFields(day, kid);
    return r;
}

WebRequest noteCountsRequest(int month, int year, int kid)
{
    WebRequest r;
    r.task = 7;
    r.fields = {{QStringLiteral("month"), QString::number(month)},
                {QStringLiteral("year"), QString::number(year)},
                {QStringLiteral("KID"), QString::number(kid)}};
    return r;
}

WebRequest createNoteRequest(const NoteInfo &note, int kid)
{
    return noteRequest(4, note, kid);
}

WebRequest updateNoteRequest(const NoteInfo &note, int kid)
{
    WebRequest r = noteRequest(5, note, kid);
    r.fields.append({QStringLiteral("noteid"), QString::number(note.ID)});
    return r;
}

WebRequest deleteNoteRequest(const NoteInfo &note, int kid)
{
    WebRequest r;
    r.task = 6;
    r.fields = dayFields(note.datum, kid);
    r.fields.append({QStringLiteral("noteid"), QString::number(note.ID)});
    return r;
}

WebRequest notePictureRequest(const QString &fileName, int kid)
{
    WebRequest r;
    r.task = 8;
    r.form = WebRequest::FileDownload;
    r.fields
        = {{QStringLiteral("KID"), QString::number(kid)}, {QStringLiteral("filename"), fileName}};
    return r;
}

bool parseNotesOfDay(const QByteArray &answer, const QDate &day, QList<NoteInfo> *notes)
{
    // Cleared before parsing, so a failed answer leaves no notes of another day in the list. A
    // readable answer without "number0" is an empty day and returns true.
    notes->clear();
    AnswerElement root;
    if (!parseAnswer(answer, &root))
        return false;
    // Notes are named by position; one missing ends the list.
    for (int i = 0;; ++i) {
        const AnswerElement *e = root.child(QStringLiteral("number") + QString::number(i));
        if (!e)
            break;
        NoteInfo note;
        note.ID = e->childInt(QStringLiteral("id"));
        // Any type but 1, also a missing one (read as -1), becomes a text note, so contenttyp
        // holds one of the two enum values.
        note.contenttyp = e->childInt(QStringLiteral("contenttyp")) == NoteInfo::PictureNote
                              ? NoteInfo::PictureNote
                              : NoteInfo::TextNote;
        note.content = e->childText(QStringLiteral("content"));
        note.lastUpdate = e->childText(QStringLiteral("lastupdate"));
        note.datum = day;
        note.saved = true;
        notes->append(note);
    }
    return true;
}

bool parseNoteCounts(const QByteArray &answer, QList<int> *counts)
{
    AnswerElement root;
    if (!parseAnswer(answer, &root) || root.children.isEmpty())
        return false;
    // Collected apart so that counts changes only on success. The first missing day ends the list:
    // day1 to day30 give 30 entries, and without day1 there are none and the result is false.
    QList<int> result;
    for (int d = 1; d <= 31; ++d) {
        const AnswerElement *e = root.child(QStringLiteral("day") + QString::number(d));
        if (!e)
            break;
        result.append(e->childInt(QStringLiteral("count")));
    }
    if (result.isEmpty())
        return false;
    *counts = result;
    return true;
}

int parseCreatedNoteId(const QByteArray &answer)
{
    AnswerElement info;
    if (!infoOf(answer, &info) || !info.child(QStringLiteral("id")))
        return -1;
    const int id = info.childInt(QStringLiteral("id"));
    // Only a positive id is accepted; anything else becomes -1, the value NoteInfo uses for a note
    // that exists only in the window.
    return id > 0 ? id : -1;
}

bool parseUpdateResult(const QByteArray &answer, int contenttyp)
{
    AnswerElement info;
    // A picture note needs both updatetable and fileresult to read "success"; for a text note
    // fileresult is not looked at.
    return infoOf(answer, &info) && isSuccess(info, "updatetable")
           && (contenttyp != NoteInfo::PictureNote || isSuccess(info, "fileresult"));
}

bool parseDeleteResult(const QByteArray &answer, int contenttyp)
{
    AnswerElement info;
    return infoOf(answer, &info) && isSuccess(info, "deletedbresult")
           && (contenttyp != NoteInfo::PictureNote || isSuccess(info, "deletefileresult"));
}

QString safePictureName(const QString &name)
{
    QString base = name;
    base = base.mid(qMax(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')))
                    + 1);
    static const QRegularExpression notPlain(QStringLiteral("[^A-Za-z0-9._-]"));
    base.remove(notPlain);
    // Dots are stripped after the other characters, because removing those can bring a dot to the
    // front: "é.png" becomes ".png" and then "png".
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.size() > kMaxPictureName)
        base = base.right(kMaxPictureName); // keeps the extension
    // The cut can put a dot in front again: "a." followed by 99 characters is 101 long, and its
    // last 100 begin with the dot.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    return base.isEmpty() ? QStringLiteral("picture") : base;
}

QString notePictureFilter(const QString &localized)
{
    // Qt splits the filter at ";;" into entries. The first entry lists the patterns of all the
    // others, so a new format has to be added there as well as in its own entry.
    QString filter = QStringLiteral(
        "%filter% (*.jpg *.jpeg *.jpe *.png *.bmp *.tga *.gif *.pcx *.tif *.tiff);;"
        "JPEG (*.jpg *.jpeg *.jpe);;PNG (*.png);;Bitmap (*.bmp);;TGA (*.tga);;GIF (*.gif);;"
        "PCX (*.pcx);;TIFF (*.tif *.tiff)");
    return filter.replace(QStringLiteral("%filter%"), localized, Qt::CaseInsensitive);
}

bool NoteCountMonth::changeTo(int month, int year)
{
    // False tells the caller that the month is already held. After forget() the members are 0 and
    // 0, which no real month matches, so the next changeTo returns true.
    if (holds(month, year))
        return false;
    m_month = month;
    m_year = year;
    return true;
}

} // namespace lrvzq
