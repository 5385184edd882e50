#pragma once

#include "accounts/LoggedInUser.h"
#include "startup/DirectorySet.h"
#include "entries/EntryStore.h"
#include "entries/EntryTypes.h"
#include "entries/ui/EntryOpenFlow.h"
#include "settings/ui/SettingsApply.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolBox;
class QToolButton;

namespace lrvzq {

class DiaryCalendar;
class RichEdit;
class Ribbon;
class TentryInfo1;
struct SettingsContext;
namespace editing {
class EditingCommands;
}

// The diary's main window. It edits one entry at a time, the current entry openeddiary, and decides
// when that entry is created, opened, saved, left or deleted; the entry store does the file work.
// It owns the run's directory set, the logged-in user and the run flags that start-up and shutdown
// share.
class Tmain1 : public QMainWindow
{
    Q_OBJECT

public:
    // Side pane pages by index.
    enum SidePage { PageCalendar = 0, PageAttachments = 1, PageSmileys = 2, PageDayList = 3,
                    PageSearch = 4, PageOnline = 5 };

    explicit Tmain1(QWidget *parent = nullptr);
    ~Tmain1() override;

    DirectorySet dirs;
    LoggedInUser user; // username, userpw, quest, answer, userdir
    OpenedDiary openeddiary;

    // Run flags
    bool termIm = false;                // end the program at once
    bool finishedCurrentAction = false; // false while a long action runs (the calendar ignores picks)
    bool abortCurrentAction = false;
    bool lang_dev_mode = false;
    bool showUpdateLabel = false;
    QString defaultLangCode;

    QDate saveAsDate;          // picked in Tsaveentryas1
    bool autoSaveDiary = false; // save on close instead of asking
    bool showEntryCount = true; // calendar badges
    int saveDialogOption = 0;   // last choice of the save-decision dialog
    int saveDialogOption2 = 1;  // last choice of the ask-on-leave dialog

    // --- plug-in points for the other parts of the program ---
    // The editor RichEdit1; a richer one (spelling) may replace it. The editing commands stay bound
    // to the editor the window was built with.
    QTextEdit *editor() const { return m_editor; }
    RichEdit *richEdit() const;
    // The editing commands around the editor (ribbon pages, smileys, quick access, context menu).
    editing::EditingCommands *editingCommands() const { return m_editing; }
    QToolBar *quickAccessBar() const { return m_quickBar; }
    // Replaces a side pane page (attachments, smileys, search, online) with the real one.
    void setSidePage(SidePage index, QWidget *page);
    // Replaces what a ribbon page shows, by its language key ("tab_textformatting", ...).
    void setRibbonPageContent(const QString &key, QWidget *content);
    Ribbon *ribbon() const { return m_ribbon; }
    QMenu *applicationMenu() const { return m_appMenu; }
    QMenu *languageMenu() const { return m_langMenu; }

    // The attachment pane of the current entry.
    struct AttachmentHooks
    {
        std::function<void()> clear;                                         // empty the pane
        std::function<void(const QDate &day, int entry, int addindex)> show; // list and select
        std::function<int()> selectedIndex;                                  // -1 for none
        std::function<void()> add;                                           // the add command
    };
    void setAttachmentHooks(AttachmentHooks hooks) { m_attachments = std::move(hooks); }
    // For the attachment pane: makes sure the entry the user sees is stored (saving it by the save
    // rules when it is new or changed). True when it is stored afterwards.
    bool ensureEntryStored();
    // The attachment command's save rule: an entry that is new or changed is saved after the
    // question MSG_SAVEENTRY (Yes: the calendar's day, No: a day picked in Tsaveentryas1). True
    // when the entry is stored and unchanged afterwards.
    bool storeEntryForAttachments();

    // The password prompts of a read (enterPW1 / enterPW2); set at login when not given.
    EntryPrompts prompts;
    // Backups due when the program closes (the backup jobs plug in here).
    std::function<bool()> hasBackupJobs;
    std::function<void()> runBackupsAtExit;
    // Applies the logged-in user's settings (autoSaveDiary, showEntryCount, fonts, ...).
    std::function<void(Tmain1 &)> applySettings;
    // Starts the web updater (About, "Check for updates..."); the window closes 3 s later. Without
    // it the editing commands start the updater.
    std::function<void()> startUpdater;
    // The voices for reading aloud (the settings dialog offers a copy) and the selected one.
    QStringList voices;
    int voiceIndex = -1;
    bool animations = true;

    // --- settings ---
    // What the settings dialog needs from the window (user, folders, the open entry, the account
    // dialogs).
    SettingsContext settingsContext();
    // Opens the settings dialog on page tab (-1: no page); QDialog::Accepted after Save & apply.
    int openSettings(int tab);
    // The settings as the dialog or user.ini give them (pages, autoSaveDiary, showEntryCount, ...).
    void takeSettings(const AppliedSettings &settings);
    SettingsTarget *settingsTarget() { return &m_settingsTarget; }

    // --- controls ---
    DiaryCalendar *calendar() const { return m_calendar; }
    QListWidget *dayList() const { return m_dayList; }
    QToolBox *sidePane() const { return m_sidePane; }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QLabel *statusText() const { return m_statusText; }
    QProgressBar *progressBar() const { return m_progress; }
    QTimer *statusTimer() const { return m_timer1; }
    TentryInfo1 *entryInfoWindow() const { return m_entryInfo; }
    QAction *newAction() const { return m_advNeu; }
    QAction *openAction() const { return m_openDiaries; }
    QAction *saveAction() const { return m_saveEntry; }
    QAction *saveNextAction() const { return m_saveNextEntry; }
    QAction *deleteAction() const { return m_deleteEntry; }
    QAction *nextAction() const { return m_next; }
    QAction *backAction() const { return m_back; }
    QAction *autoLogOffAction() const { return m_autoLogOff; }
    QAction *settingsGeneralAction() const { return m_settingsGeneral; }
    QAction *settingsUserAction() const { return m_settingsUser; }
    QAction *settingsAudioAction() const { return m_settingsAudio; }
    QAction *settingsUpdateAction() const { return m_settingsUpdate; }
    EntryStore &store() { return m_store; }

    // --- start-up and login ---
    void setVersionCaption(const QString &versionText);
    void showUpdateIndicator();
    // Builds the language menu from the installed language files.
    void buildLanguageMenu();
    // A successful login: the user's fields, settings, and the last entry or today's empty page.
    void startDiary(const LoggedInUser &loggedIn, bool automatic);
    void openUsersDiary();
    void restoreWindowState();
    void saveWindowState();

    // --- operations on the current entry ---
    void AdvNeu1Execute();               // new entry for the calendar's date; never asks
    void resetToEmptyEntry(int mode);    // 0 not found, 1 error while opening, 2 silent
    [[nodiscard]] bool saveEntry(int n, bool overwrite, const QDate &date);
    [[nodiscard]] bool openEntry(int n, const QDate &date);
    void fillDayEntryList();
    void refreshEntryInfo();
    void showStatus(const QString &text);
    void setProgress(int percent);
    // The status line the timer restores: caption, "*" while an opened entry has unsaved changes.
    QString idleStatusText() const;
    // Sets the calendar without treating it as the user's choice.
    void setCalendarDateQuietly(const QDate &date);

    // --- commands (as the user starts them) ---
    void newEntryCommand();
    void saveCommand();
    void saveNextCommand();
    void deleteCommand();
    void nextCommand();
    void backCommand();
    void openDialogCommand();
    void calendarDateChosen(const QDate &day);
    void dayListChosen(int row);
    void toggleEntryInfo();
    void showAbout();
    void deactivateAutoLogin();
    void changePasswordCommand();
    void changeSecurityQuestionCommand();
    void addSecurityQuestionCommand();
    bool changeAvatarCommand();

    // Loads every interface text of the window in the current language.
    virtual void loadLang();

signals:
    // A user logged in; userdir and user are set.
    void userLoggedIn();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window as the settings dialog's target (its own names are taken by the run flags).
    class SettingsAdapter : public SettingsTarget
    {
    public:
        explicit SettingsAdapter(Tmain1 &main) : m_main(main) {}
        void applySettings(const AppliedSettings &settings) override { m_main.takeSettings(settings); }
        bool finishedCurrentAction() const override { return m_main.finishedCurrentAction; }

    private:
        Tmain1 &m_main;
    };

    EntryStore m_store;
    SettingsAdapter m_settingsTarget{*this};
    editing::EditingCommands *m_editing = nullptr;
    QToolBar *m_quickBar = nullptr;
    QAction *m_settingsGeneral = nullptr;
    QAction *m_settingsUser = nullptr;
    QAction *m_settingsAudio = nullptr;
    QAction *m_settingsUpdate = nullptr;
    AttachmentHooks m_attachments;
    Ribbon *m_ribbon = nullptr;
    QToolButton *m_appButton = nullptr;
    QMenu *m_appMenu = nullptr;
    QMenu *m_langMenu = nullptr;
    QToolBox *m_sidePane = nullptr;
    DiaryCalendar *m_calendar = nullptr;
    QListWidget *m_dayList = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QToolButton *m_infoIcon = nullptr;
    QTextEdit *m_editor = nullptr;
    QWidget *m_entryArea = nullptr;
    QPushButton *m_aboutPanel = nullptr;
    QLabel *m_statusText = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_updateIndicator = nullptr;
    QTimer *m_timer1 = nullptr;
    TentryInfo1 *m_entryInfo = nullptr;
    QAction *m_advNeu = nullptr;
    QAction *m_openDiaries = nullptr;
    QAction *m_saveEntry = nullptr;
    QAction *m_saveNextEntry = nullptr;
    QAction *m_deleteEntry = nullptr;
    QAction *m_next = nullptr;
    QAction *m_back = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_autoLogOff = nullptr;
    QAction *m_logOffUser = nullptr;
    QAction *m_recordVideo = nullptr;
    QAction *m_playVideo = nullptr;
    QAction *m_about = nullptr;
    bool m_fillingDayList = false;

    void buildActions();
    void buildRibbon();
    void buildSidePane();
    void buildEntryArea();
    void buildStatusBar();
    void buildEditingParts();
    void buildQuickAccessBar();
    void buildSettingsActions();
    void connectEditingCommands();
    void pageColourChosen();
    void popUpLanguageMenu();
    void connectEditor();
    void statusTimerFired();
    void editorChanged();
    void titleChanged(const QString &text);

    // Leaving a changed entry: true when the command may go on.
    bool confirmLeave(const QDate &dayForUnsaved);
    void openDay(const QDate &day);
    void afterOpenOrSave();
    void updateEntryButtons();
    void updateDayListPage(bool titlesKnown);
    void clearAttachmentPane();
    void clearEditor();
    void showDocumentPageColour();
    static diaryInfo freshEntryInfo();
    bool writeLastState();
    bool closeAllowed();
};

} // namespace lrvzq
