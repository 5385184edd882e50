#pragma once

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "entries/ui/EntryOpenFlow.h"
#include "settings/ui/SettingsApply.h"

#include <QMainWindow>

#include <functional>
#include <map>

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

// The diary's main window. It shows the document (the user's diary with its current entry
// openeddiary), asks the user where the document says a question is due, and runs the commands.
// The other parts of the program install themselves through the DiaryHost interface.
class Tmain1 : public QMainWindow, public DiaryHost
{
    Q_OBJECT

public:
    explicit Tmain1(QWidget *parent = nullptr);
    ~Tmain1() override;

    // --- the host interface ---
    DiaryDocument &document() override { return m_document; }
    const DiaryDocument &document() const { return m_document; }
    QWidget *hostWindow() override { return this; }
    void setSidePage(SidePage index, QWidget *page) override;
    void addRibbonAction(const QString &pageKey, const QString &groupName, const QString &caption,
                         QAction *action) override;
    void addRibbonWidget(const QString &pageKey, const QString &groupName, const QString &caption,
                         QWidget *widget) override;
    void setSideNote(QWidget *note) override;
    void setRibbonPageContent(const QString &key, QWidget *content) override;
    void addApplicationMenuAction(QAction *action) override;
    void addQuickAccessAction(QAction *action) override;
    void addClosingStep(int order, std::function<void()> step) override;
    void setCommandHandler(const QString &command, std::function<void()> handler) override;
    void showStatus(const QString &text, int percent = -1) override;
    // The attachment command's save rule: an entry that is new or changed is saved after the
    // question MSG_SAVEENTRY (Yes: the calendar's day, No: a day picked in Tsaveentryas1).
    bool storeCurrentEntryAsking() override;
    bool openEntryAsking(const QDate &day, int n) override;
    QByteArray currentEntryRtf() override;
    QString currentTitle() override;

    // The password prompts of a read (enterPW1 / enterPW2); set at login when not given.
    EntryPrompts &entryPrompts() { return m_prompts; }
    // The editor RichEdit1; a richer one (spelling) may replace it. The editing commands stay bound
    // to the editor the window was built with.
    QTextEdit *editor() const override { return m_editor; }
    RichEdit *richEdit() const;
    // The editing commands around the editor (ribbon pages, smileys, quick access, context menu).
    editing::EditingCommands *editingCommands() const { return m_editing; }
    QToolBar *quickAccessBar() const { return m_quickBar; }
    Ribbon *ribbon() const { return m_ribbon; }
    QMenu *applicationMenu() const { return m_appMenu; }
    QMenu *languageMenu() const { return m_langMenu; }

    // Makes sure the entry the user sees is stored (saving it by the save rules when it is new or
    // changed). True when it is stored afterwards.
    bool ensureEntryStored();

    // --- settings ---
    // What the settings dialog needs from the window (user, folders, the open entry, the account
    // dialogs).
    SettingsContext settingsContext();
    // Opens the settings dialog on page tab (-1: no page); QDialog::Accepted after Save & apply.
    int openSettings(int tab) override;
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
    QAction *logOffAction() const { return m_logOffUser; }
    // The logged-in user's picture and name above the side pane.
    QLabel *userPicture() const { return m_userPicture; }
    QLabel *userNameLabel() const { return m_userName; }
    QAction *settingsGeneralAction() const { return m_settingsGeneral; }
    QAction *settingsUserAction() const { return m_settingsUser; }
    QAction *settingsAudioAction() const { return m_settingsAudio; }
    QAction *settingsUpdateAction() const { return m_settingsUpdate; }
    EntryStore &store() { return m_document.store(); }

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
    // Log off: leaves the current entry by the closing rules (Cancel keeps the user logged in),
    // forgets the user, shows nothing of them any more and offers the login dialog again. Closing
    // that dialog without a login ends the program.
    void logOffCommand();
    // The user's avatar (first avatar.* of the user folder) and name; empty when nobody is logged
    // in.
    void showUserAvatar();

    // --- operations on the current entry ---
    // Why the window goes back to an empty page; the values are the ones the entry commands use.
    enum class ResetReason { NotFound = 0, OpenError = 1, Silent = 2 };
    void AdvNeu1Execute();                      // new entry for the calendar's date; never asks
    void resetToEmptyEntry(ResetReason reason); // tells the user why, unless Silent
    [[nodiscard]] bool saveEntry(int n, bool overwrite, const QDate &date);
    [[nodiscard]] bool openEntry(int n, const QDate &date);
    void fillDayEntryList();
    void refreshEntryInfo();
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

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window as the settings dialog's target (its own names are taken by the run flags).
    class SettingsAdapter : public SettingsTarget
    {
    public:
        explicit SettingsAdapter(Tmain1 &main)
            : m_main(main)
        {
        }
        void applySettings(const AppliedSettings &settings) override
        {
            m_main.takeSettings(settings);
        }
        bool finishedCurrentAction() const override
        {
            return m_main.m_document.flags().finishedCurrentAction;
        }

    private:
        Tmain1 &m_main;
    };

    DiaryDocument m_document;
    // Names the entry commands use, kept for them; the state lives in the document.
    DirectorySet &dirs = m_document.dirs();
    OpenedDiary &openeddiary = m_document.openeddiary();
    RunFlags &flags = m_document.flags();
    DocumentPreferences &prefs = m_document.preferences();
    EntryPrompts m_prompts;
    std::multimap<int, std::function<void()>> m_closingSteps;
    std::map<QString, std::function<void()>> m_commands;
    SettingsAdapter m_settingsTarget{*this};
    editing::EditingCommands *m_editing = nullptr;
    QToolBar *m_quickBar = nullptr;
    QAction *m_settingsGeneral = nullptr;
    QAction *m_settingsUser = nullptr;
    QAction *m_settingsAudio = nullptr;
    QAction *m_settingsUpdate = nullptr;
    Ribbon *m_ribbon = nullptr;
    QToolButton *m_appButton = nullptr;
    QMenu *m_appMenu = nullptr;
    QMenu *m_langMenu = nullptr;
    QToolBox *m_sidePane = nullptr;
    QWidget *m_stickybox = nullptr; // below the side pane, shown while a note is in it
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
    QLabel *m_userPicture = nullptr;
    QLabel *m_userName = nullptr;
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
    QWidget *buildSideColumn();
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
    bool runCommand(const QString &command);
    bool saveTo(SaveTarget target);
    void clearEditor();
    void applyDefaultFont();
    void showDocumentPageColour();
    bool writeLastState();
    bool closeAllowed();
    bool leaveForLogOff();
    void clearUserDisplay();
    bool loginAgain();
};

} // namespace lrvzq
