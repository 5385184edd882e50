#pragma once

#include "accounts/LoggedInUser.h"
#include "entries/EntryStore.h"
#include "entries/EntryTypes.h"
#include "startup/DirectorySet.h"

#include <QDate>
#include <QObject>
#include <QStringList>

#include <optional>

class QTextDocument;

namespace lrvzq {

// Flags of one run that start-up, the window and long actions share.
struct RunFlags
{
    bool termIm = false; // end the program at once
    bool finishedCurrentAction
        = false; // false while a long action runs (the calendar ignores picks)
    bool abortCurrentAction = false;
    bool lang_dev_mode = false;
    bool showUpdateLabel = false;
    QString defaultLangCode;
};

// What the logged-in user's settings and the last dialog choices make of the window's behaviour.
struct DocumentPreferences
{
    bool autoSaveDiary = false; // save on close instead of asking
    bool showEntryCount = true; // calendar badges
    bool animations = true;
    int saveDialogOption = 0;  // last choice of the save-decision dialog
    int saveDialogOption2 = 1; // last choice of the ask-on-leave dialog
    QDate saveAsDate;          // last day picked for "save on another day"
    QStringList voices;        // the voices for reading aloud, filled at start-up
    int voiceIndex = -1;       // the selected one, -1 for none
};

// Where a save goes: the entry number, its day, and whether an existing entry may be replaced.
// A save that appends takes the day's next free number when it stores (another program may have
// added an entry since entry was counted).
struct SaveTarget
{
    int entry = 0;
    QDate date;
    bool overwrite = false;
    bool append = false;
    bool operator==(const SaveTarget &) const = default;
};

// The diary as one user has it open: the directory set, the logged-in user, the current entry
// (openeddiary) and the decisions of its life. It never shows anything: where the user must be
// asked, it says so and the window asks. Parts of the program observe its signals.
//
// The current entry is in one of four states: a new empty page (not opened, unchanged), a new page
// with edits (not opened, changed), a stored entry (opened, unchanged), a stored entry with edits
// (opened, changed).
class DiaryDocument : public QObject
{
    Q_OBJECT

public:
    // The answer of the ask-on-leave dialog, and of the save-decision dialog (the values are the
    // dialogs' own).
    enum class LeaveAnswer { Save, Discard, Cancel };
    enum class SaveDecision { Add = 0, Overwrite = 1, DiscardChanges = 2 };
    // What closing the window needs: nothing, the quit question, or a save of the current entry.
    enum class CloseStep { Allow, AskQuit, Save };

    explicit DiaryDocument(QObject *parent = nullptr);

    DirectorySet &dirs() { return m_dirs; }
    const DirectorySet &dirs() const { return m_dirs; }
    const LoggedInUser &user() const { return m_user; }
    OpenedDiary &openeddiary() { return m_opened; }
    const OpenedDiary &openeddiary() const { return m_opened; }
    RunFlags &flags() { return m_flags; }
    const RunFlags &flags() const { return m_flags; }
    DocumentPreferences &preferences() { return m_prefs; }
    const DocumentPreferences &preferences() const { return m_prefs; }
    EntryStore &store() { return m_store; }
    const EntryStore &store() const { return m_store; }

    // --- the user ---
    // A successful login: the user's folder, the store, the clean-up after a crash. Emits
    // userLoggedIn.
    void logIn(const LoggedInUser &user);
    // The account dialogs changed the user's secrets; the store works with the new ones.
    void setUser(const LoggedInUser &user);
    // Emits loggingOff, then forgets the user and the secrets held in memory.
    void logOff();
    bool isLoggedIn() const { return m_user.isLoggedIn(); }

    // --- the current entry ---
    // A new page for day (nothing stored yet). Emits entryCleared.
    void startNewEntry(const QDate &day);
    // Back to an empty page for day after a failed or impossible open; keeps the title and caption.
    // Emits entryCleared.
    void resetEntry(const QDate &day);
    // The user edited the text, the title or the page colour.
    void markChanged();
    void setTitle(const QString &title);
    // An entry is about to be read: nothing stored is selected meanwhile. Emits entryCleared.
    void beginOpening() { emit entryCleared(); }
    // An entry was read into the editor (openeddiary already describes it). Emits entryOpened.
    void entryWasOpened(const QDate &date, int entry, int addindex);
    // An open failed; the entry still shown (if any stored one) is shown again. Emits entryOpened
    // for it with no attachment selected.
    void openFailed();

    // --- leaving the current entry ---
    bool needsLeaveQuestion() const { return m_opened.changed; }
    // Where a Save chosen on leaving goes: the opened entry in place, a new page as entry 0 of
    // dayForUnsaved (never overwriting).
    SaveTarget leaveSaveTarget(const QDate &dayForUnsaved) const;

    // --- saving ---
    // Where the Save command (and saving on close) puts the current entry: the opened entry under
    // its number, a new page as entry 0 of calendarDay; either way asking before replacing.
    SaveTarget saveTarget(const QDate &calendarDay) const;
    // A save that would land on an existing entry without permission to replace it needs the
    // save-decision dialog first.
    bool needsSaveDecision(const SaveTarget &target) const;
    // Whether the save-decision dialog may offer to overwrite: only the stored entry the user sees
    // is replaced, never another entry of the day (a new page, or a save to another day).
    bool mayOverwrite(const SaveTarget &target) const;
    // The target after the decision; none for DiscardChanges.
    std::optional<SaveTarget> decide(SaveDecision decision, const SaveTarget &target) const;
    // Stores the current entry with the body the editor gives (RTF bytes and page colour, or a
    // document). On success openeddiary describes the stored entry and entrySaved is emitted.
    [[nodiscard]] bool save(const SaveTarget &target, const QByteArray &rtf, int bgColor,
                            QString *error = nullptr);
    [[nodiscard]] bool save(const SaveTarget &target, const QTextDocument &document,
                            QString *error = nullptr);
    // The attachment selected beside the entry, stored with it: observers of aboutToSave set it
    // (-1 for none).
    void setSelectedAttachment(int index) { m_selectedAttachment = index; }

    // --- stepping and deleting ---
    bool hasPreviousEntry() const;
    bool hasNextEntry() const;
    // Deletes the opened entry. Emits entryDeleted on success.
    DeleteResult deleteCurrentEntry();

    // --- closing ---
    CloseStep closeStep(bool windowVisible) const;
    // Records the opened entry (or that none is) for the next start; false when nobody is logged
    // in.
    bool recordLastEntry();
    // Tells the observers that the program is closing.
    void close();

    // A new page's information: generation 5, today's program comment.
    static diaryInfo freshEntryInfo();

signals:
    void userLoggedIn();
    void loggingOff();
    // The editor shows a new or empty page: nothing stored is selected.
    void entryCleared();
    void entryOpened(const QDate &date, int entry, int addindex);
    // A save begins: observers add what they keep beside the entry (the selected attachment).
    void aboutToSave();
    void entrySaved(const QDate &date, int entry);
    void entryDeleted(const QDate &date, int entry);
    void closing();

private:
    DirectorySet m_dirs;
    LoggedInUser m_user;
    OpenedDiary m_opened;
    RunFlags m_flags;
    DocumentPreferences m_prefs;
    EntryStore m_store;
    int m_selectedAttachment = -1;

    void clearEntryState(const QDate &day);
    void collectFromObservers();
    bool store(const SaveTarget &target, const QByteArray &rtf, int bgColor, QString *error);
    void afterSave(const SaveTarget &target);
};

} // namespace lrvzq
