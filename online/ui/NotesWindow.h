#pragma once

#include "online/NotaVia.h"
#include "online/WebRequest.h"

#include <QCalendarWidget>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lrvzq {

class DiaryHost;
class Tnotavia_frame1;
class Twait_animated1;

// Brings the open notes window to the front, or opens a new one owned by the host's window with
// the user's showEntryCount and the day the diary shows.
void openNotesWindow(DiaryHost &host);
// The notes window openNotesWindow shows, or nullptr when none is open.
class TNotaVia1;
TNotaVia1 *openedNotesWindow();

// The month calendar of the notes window: the day's note count as a badge on each day.
class NotesCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    using CountOf = std::function<int(const QDate &day)>;
    explicit NotesCalendar(QWidget *parent = nullptr);
    void setCountOf(CountOf countOf) { m_countOf = std::move(countOf); }
    // The badge text of a day: its count in decimal, or empty.
    QString statusText(const QDate &day) const;
    void refreshBadges() { updateCells(); }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    CountOf m_countOf;
};

// The notes window Nota.Via: a month calendar with the note count of each day, the notes of the
// selected day, the selected note's text or picture, and the buttons that carry a note into the
// diary. Every request runs on a worker; the window never waits for one on its own thread. Day
// and count loads disable the window and show the wait window; saving, deleting and picture
// downloads disable only what started them. Closing hides the window and frees it once its
// workers have ended.
class TNotaVia1 : public QWidget
{
    Q_OBJECT
public:
    TNotaVia1(DiaryHost &host, QWidget *owner);
    ~TNotaVia1() override;

    QList<NoteInfo> NoteInfos; // the selected day's notes in list order
    QList<int> NotesOfDay;     // note count of each day of the loaded month, index 0 = day 1
    bool showEntryCount = false;

    // Selects day on the calendar and loads its notes (the day-selection handler).
    void selectDay(const QDate &day);
    void showSuccessPanel();
    void deleteNoteFromList(int index);
    void getNotesPerDays(int month, int year);

    // The frame's commands, for the note at index of the day the popup was opened on.
    void saveNote(Tnotavia_frame1 *frame);
    void deleteNote(Tnotavia_frame1 *frame);

    // Requests that have not ended yet.
    int runningRequests() const { return m_running; }
    // Where a click opens the options of the selected list item (viewport coordinates).
    QRect optionsIconRect(int row) const;

    NotesCalendar *AdvSmoothCalendar2 = nullptr;
    QListWidget *AdvSmoothListBox1 = nullptr;
    QLabel *W7Image2 = nullptr; // placeholder while the day has no notes
    QPlainTextEdit *CurvyMemo1 = nullptr;
    QLabel *ImageNote = nullptr;
    QProgressBar *ImageLoadProgress = nullptr;
    QPushButton *button_insertnote = nullptr;
    QPushButton *button_newnote = nullptr;
    QPushButton *button_insertpic = nullptr;
    QPushButton *button_addpic = nullptr;
    QPushButton *W7ActiveLabel1 = nullptr; // more about Nota.Via
    QPushButton *W7ActiveLabel2 = nullptr; // create a new note
    QFrame *successPanel = nullptr;
    QWidget *ItemPopUp = nullptr;
    QTimer *Timer1 = nullptr;

signals:
    // A request to the service began (task number).
    void requestStarted(int task);
    // A request ended and its answer was applied (tests wait for it).
    void requestsIdle();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DiaryHost &m_host;
    QDate m_shownDay;
    int m_dayGeneration = 0; // changes with each day load; late answers of an old day are dropped
    NoteCountMonth m_countMonth; // the month whose counts were asked for last
    NoteCountMonth m_countsOf;   // the month NotesOfDay belongs to
    int m_currentRow = -1;
    int m_pressedIconRow = -1;
    int m_running = 0;
    int m_blocking = 0; // day and count loads running
    bool m_closed = false;
    bool m_discardOnClose = false; // the diary user logs off: unsaved notes go without a question
    bool m_fillingList = false;
    bool m_settingText = false;
    int m_pictureGeneration = 0;
    QByteArray m_shownPicture;
    QPixmap m_shownImage;
    QHash<int, QByteArray> m_pictures; // pictures of saved notes by ID, as downloaded or uploaded
    QPointer<Twait_animated1> m_wait;
    QPointer<Tnotavia_frame1> m_frame;
    QLabel *m_popupCaption = nullptr;
    QPushButton *m_popupClose = nullptr;

    void buildWindow();
    QWidget *buildTopBar();
    QWidget *buildLeftColumn();
    QWidget *buildRightArea();
    void buildPopUp();
    void loadLang();

    using Done = std::function<void(const WebReply &reply)>;
    // Runs request on a worker; done runs on this thread once it ended (not after closing).
    void runRequest(const WebRequest &request, bool blocksWindow, Done done);
    void requestEnded(bool blocksWindow);
    // The answer of a request that came back: false after showing why it is not usable.
    bool acceptedAnswer(const WebReply &reply);

    void AdvSmoothCalendar2SelectDate(const QDate &day);
    void AdvSmoothCalendar2MonthChanged(int year, int month);
    void loadNotesOfDay(const QDate &day);
    void fillNoteList();
    void selectItem(int index);
    void AdvSmoothListBox1ItemSelectionChanged(int previous, int index);
    void showNoteOf(int index);
    void memoEdited();
    void openOptions(int index);
    void showTextNoteOptions(int index);
    void showPictureNoteOptions(int index);
    void showPopUp(int index);
    void ItemPopUpBeforeClose();
    void closePopUp();
    void W7ActiveLabel1Click();
    void W7ActiveLabel2Click();
    void appendNewNote(int contenttyp);
    void showPicture(int generation, const QByteArray &bytes);
    void downloadNotePicture(int index);
    void button_insertnoteClick();
    void button_newnoteClick();
    void button_insertpicClick();
    void button_addpicClick();
    void setListShown(bool shown);
    void hideNoteViews();
    bool hasUnsavedNotes() const;
    // Asks before unsaved notes are lost; true when the user lets them go.
    bool confirmDiscardUnsaved();
    void commitMemo();
    void scalePicture();
    void noteStored(const NoteInfo &stored, const QString &sentContent, int index, int generation,
                    Tnotavia_frame1 *frame);
    void noteDeleted(int index);
    void refreshCounts();
    int selectedIndex() const;
    QString captionOf(const NoteInfo &note) const;
    void setItemTexts(int row, const QString &caption, const QString &line);
};

} // namespace lrvzq
