// The parts plugged into the main window: the editing commands with their pages and quick access
// bar, the settings dialog and the account dialogs it opens.
#include "mainwindow/Tmain1.h"

#include "accounts/ui/AccountDialogs.h"
#include "document/AccountUseCases.h"
#include "editing/ui/EditingCommands.h"
#include "editing/ui/FormattingPage.h"
#include "editing/ui/OtherPages.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/Ribbon.h"
#include "richtext/RichTextIo.h"
#include "richtext/ui/RichEdit.h"
#include "settings/ui/Tset1.h"
#include "views/BookDesign.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>

namespace lrvzq {

// Null when m_editor is some other kind of editor. currentEntryRtf tests for that, while
// buildEditingParts hands the result on as it is.
RichEdit *Tmain1::richEdit() const
{
    return qobject_cast<RichEdit *>(m_editor);
}

// Called with the ribbon, the side pane, the menus and the application button already built, as
// the steps below use them. The order inside matters too: the quick access bar takes its actions
// from m_editing, and connectEditingCommands connects to m_settingsGeneral, which
// buildSettingsActions creates.
void Tmain1::buildEditingParts()
{
    m_editing = new editing::EditingCommands(richEdit(), dirs, this);
    m_editing->setObjectName(QStringLiteral("editingCommands"));
    setRibbonPageContent(QStringLiteral("tab_textformatting"), m_editing->formattingPage());
    setRibbonPageContent(QStringLiteral("tab_export"), m_editing->importExportPage());
    setRibbonPageContent(QStringLiteral("tab_about"), m_editing->aboutPage());
    setSidePage(PageSmileys, m_editing->smileyPage());
    // The name and password are read at the moment they are asked for, not now, so they stay right
    // after a password change and after another user logs in without a restart.
    m_editing->setCredentialsProvider([this] {
        const LoggedInUser &user = m_document.user();
        return editing::EditingCommands::Credentials{user.username, user.userpw};
    });
    buildQuickAccessBar();
    buildSettingsActions();
    connectEditingCommands();
}

void Tmain1::buildQuickAccessBar()
{
    m_quickBar = new QToolBar(this);
    m_quickBar->setObjectName(QStringLiteral("quickAccessBar"));
    m_quickBar->setIconSize(QSize(16, 16));
    m_quickBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The window's save icon: the drawn glyph needs a font with pictographs.
    m_editing->QuickSave1->setIcon(m_saveEntry->icon());
    for (QAction *a : m_editing->quickAccessActions()) {
        m_quickBar->addAction(a);
        // A toolbar makes its own button for an action; naming it after the action, with "quick_"
        // in front, keeps it apart from any other widget showing the same action.
        if (auto *button = qobject_cast<QToolButton *>(m_quickBar->widgetForAction(a)))
            button->setObjectName(QStringLiteral("quick_") + a->objectName());
    }
    // The menu goes on the button, not on the action: an action's menu takes over the menu's own
    // action, and the application menu's language item would lose its caption.
    if (auto *language
        = qobject_cast<QToolButton *>(m_quickBar->widgetForAction(m_editing->QuickLanguage1))) {
        language->setMenu(m_langMenu);
        language->setPopupMode(QToolButton::InstantPopup);
    }
    // The application button and the quick access bar share the ribbon's left corner.
    auto *corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("ribbonCorner"));
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(2);
    row->addWidget(m_appButton);
    row->addWidget(m_quickBar);
    m_ribbon->setCornerWidget(corner, Qt::TopLeftCorner);
    m_appButton->show(); // the tab widget hid it as the previous corner widget
}

// Creates one action per entry point to the settings dialog and puts each in its place. The tab
// number is captured in the action and goes through openSettings to the dialog; only the general
// action names a page, the other three pass -1.
void Tmain1::buildSettingsActions()
{
    const auto make = [this](const char *name, int tab) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        connect(action, &QAction::triggered, this, [this, tab] { (void)openSettings(tab); });
        addAction(action);
        return action;
    };
    m_settingsGeneral = make("AdvSettingsGeneral1", Tset1::General);
    m_settingsUser = make("AdvSettingsUser1", -1);
    m_settingsAudio = make("AdvSettingsAudio1", -1);
    m_settingsUpdate = make("AdvSettingsUpdate1", -1);
    m_ribbon->addGroup(QStringLiteral("tab_entries"), QStringLiteral("group_settings"))
        ->addAction(m_settingsGeneral);
    m_ribbon->addGroup(QStringLiteral("tab_printing"), QStringLiteral("group_print"))
        ->addAction(m_settingsUser);
    m_ribbon->addGroup(QStringLiteral("tab_audio"), QStringLiteral("group_voice"))
        ->addAction(m_settingsAudio);
    // insertAction puts the new item in front of m_autoLogOff. Were that action not in the menu
    // yet, Qt would append the item at the end instead.
    m_appMenu->insertAction(m_autoLogOff, m_settingsUpdate);
}

// Turns the requests of the editing commands into the window's own commands, so that a command
// started from a page or the quick access bar takes the same path as one started from the window.
void Tmain1::connectEditingCommands()
{
    using editing::EditingCommands;
    connect(m_editing, &EditingCommands::saveRequested, this, &Tmain1::saveCommand);
    connect(m_editing, &EditingCommands::newEntryRequested, this, &Tmain1::newEntryCommand);
    connect(m_editing, &EditingCommands::openEntryRequested, this, &Tmain1::openDialogCommand);
    // The signal comes from another action, so the disabled state of m_deleteEntry does not hold
    // it back by itself. Without this test a delete could start while the window has switched
    // deleting off, as it does after log-off.
    connect(m_editing, &EditingCommands::deleteEntryRequested, this, [this] {
        if (m_deleteEntry->isEnabled())
            deleteCommand();
    });
    // When runCommand returns false for the search command, the search page of the side pane is
    // brought up instead.
    connect(m_editing, &EditingCommands::searchEntriesRequested, this, [this] {
        if (!runCommand(QStringLiteral("searchEntries")))
            m_sidePane->setCurrentIndex(PageSearch);
    });
    // Going through the action, not straight to openSettings, keeps one path for the general page;
    // trigger does nothing while the action is disabled.
    connect(m_editing, &EditingCommands::settingsRequested, m_settingsGeneral, &QAction::trigger);
    connect(m_editing, &EditingCommands::languageRequested, this, &Tmain1::popUpLanguageMenu);
    connect(m_editing, &EditingCommands::aboutRequested, this, &Tmain1::showAbout);
    connect(m_editing, &EditingCommands::attachRequested, this,
            [this] { (void)runCommand(QStringLiteral("attach")); });
    connect(m_editing, &EditingCommands::pageColorChanged, this, &Tmain1::pageColourChosen);
    connect(m_editing, &EditingCommands::closeRequested, this, &QWidget::close);
}

// The page colour is part of the entry (bg_color): a new one is an unsaved change.
void Tmain1::pageColourChosen()
{
    m_document.markChanged();
    // The asterisk goes only into the status text, not into the stored caption, so choosing a
    // second colour still shows one asterisk.
    m_statusText->setText(openeddiary.caption + QStringLiteral("*"));
}

void Tmain1::popUpLanguageMenu()
{
    QWidget *button = m_quickBar->widgetForAction(m_editing->QuickLanguage1);
    // The menu opens just under the language button. When the bar has no widget for the action or
    // the button is hidden, the window's top left corner serves as the position.
    const QPoint at = button && button->isVisible()
                          ? button->mapToGlobal(QPoint(0, button->height()))
                          : mapToGlobal(QPoint(0, 0));
    m_langMenu->popup(at);
}

// ---------------------------------------------------------------------------------------------
// Settings

SettingsContext Tmain1::settingsContext()
{
    // Gathers what the settings dialog shows and the commands it can call back. openSettings
    // builds it anew for each opening, so the designs and the entry details are those of that
    // moment.
    SettingsContext c;
    c.userdir = dirs.userdir;
    c.curdir = dirs.curdir;
    c.dBookDir = dirs.dBookDir;
    c.voices = prefs.voices;
    for (const BookDesign &d : listDesigns(dirs.dBookDir))
        c.designs.append({d.name, d.background});
    c.entryOpened = openeddiary.opened;
    // The details of the entry are filled in only while one is open; otherwise openedEntry keeps
    // its initial values and entryOpened tells the dialog so.
    if (openeddiary.opened) {
        c.openedEntry.title = openeddiary.title;
        c.openedEntry.lastSaved = openeddiary.aboutEntry.lastSaved;
        c.openedEntry.created = openeddiary.aboutEntry.createDateTime;
        c.openedEntry.day = openeddiary.openeddate;
        // entry counts from 0, the number shown from 1: the first of three entries has entry 0 and
        // appears as number 1 of a total of 3.
        c.openedEntry.entryNumber = openeddiary.entry + 1;
        c.openedEntry.entryTotal = store().countEntriesOfDay(openeddiary.openeddate);
    }
    // These callbacks capture the window itself, so the context must not be used after the window
    // is gone. Only changeAvatar reports back whether something changed.
    c.changePassword = [this] { changePasswordCommand(); };
    c.changeSecurityQuestion = [this] { changeSecurityQuestionCommand(); };
    c.addSecurityQuestion = [this] { addSecurityQuestionCommand(); };
    c.changeAvatar = [this] { return changeAvatarCommand(); };
    c.moveWorkingDirectory = [this] { (void)runCommand(QStringLiteral("moveWorkingDirectory")); };
    return c;
}

// Needs a logged-in user, because the context is built from that user's folders and store. Without
// one no dialog appears and the result is 0.
int Tmain1::openSettings(int tab)
{
    if (!m_document.isLoggedIn())
        return 0;
    return openSettingsDialog(this, settingsContext(), &m_settingsTarget, tab);
}

// Takes the values of the settings dialog into the running window. Preferences are set here
// without being written to disk.
void Tmain1::takeSettings(const AppliedSettings &settings)
{
    if (settings.saveMenus) {
        // Saved positions may no longer fit the window. With five pages, index 4 is accepted if
        // that page is enabled, while 5 or -1 is ignored and the current page stays.
        if (settings.lastMenu >= 0 && settings.lastMenu < m_sidePane->count()
            && m_sidePane->isItemEnabled(settings.lastMenu))
            m_sidePane->setCurrentIndex(settings.lastMenu);
        if (settings.lastTab >= 0 && settings.lastTab < m_ribbon->count())
            m_ribbon->setCurrentIndex(settings.lastTab);
    }
    prefs.autoSaveDiary = settings.autoSaveDiary;
    prefs.animations = settings.animations;
    // Compared before the assignment below; afterwards both values would be equal and the calendar
    // would never redraw its badges.
    const bool badgesChanged = prefs.showEntryCount != settings.showEntryCount;
    prefs.showEntryCount = settings.showEntryCount;
    prefs.voiceIndex = settings.voiceIndex;
    if (badgesChanged)
        m_calendar->refreshBadges();
}

// The account dialogs change the logged-in user; the store then works with the new values.
namespace {
// The account dialogs can be opened from within the settings dialog. Taking the active modal
// window as parent keeps them above it; the main window is the parent when no modal window is
// active.
QWidget *dialogParent(QWidget *fallback)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : fallback;
}
} // namespace

// The dialog works on a local copy of the user, which is written back whatever exec returns. The
// document therefore gets the user as the dialog left it, even when the dialog was cancelled.
void Tmain1::changePasswordCommand()
{
    LoggedInUser user = m_document.user();
    const AccountSecretChanges secrets(dirs.workingdir);
    ui::TchangePW1 dialog(dirs.workingdir, dirs.picdir, user, secrets, dialogParent(this));
    dialog.exec();
    m_document.setUser(user);
}

void Tmain1::changeSecurityQuestionCommand()
{
    // Copy, dialog, write back, as in changePasswordCommand: without setUser afterwards the
    // document would go on working with the old values.
    LoggedInUser user = m_document.user();
    const AccountSecretChanges secrets(dirs.workingdir);
    ui::TchangeQuest1 dialog(dirs.workingdir, dirs.picdir, user, secrets, dialogParent(this));
    dialog.exec();
    m_document.setUser(user);
}

void Tmain1::addSecurityQuestionCommand()
{
    LoggedInUser user = m_document.user();
    const AccountSecretChanges secrets(dirs.workingdir);
    ui::TaddSecQuest1 dialog(dirs.picdir, user, secrets, dialogParent(this));
    dialog.exec();
    m_document.setUser(user);
}

// Unlike the other account commands this one writes no user back: showUserAvatar looks up the
// picture file in the user's folder again. False after a cancel tells the caller that the picture
// is unchanged.
bool Tmain1::changeAvatarCommand()
{
    LoggedInUser user = m_document.user();
    ui::TchangeAvatar1 dialog(dirs.picdir, user, dialogParent(this));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    showUserAvatar();
    return true;
}

// ---------------------------------------------------------------------------------------------
// What the parts read of the entry on the screen

QByteArray Tmain1::currentEntryRtf()
{
    // A RichEdit writes its own bytes; for another editor the bare document is converted. Both
    // read the text on screen, including changes not saved yet.
    if (RichEdit *edit = richEdit())
        return edit->saveBytes();
    return RichText::saveBytes(*m_editor->document());
}

QString Tmain1::currentTitle()
{
    // Read from the field, not from openeddiary.title, so a title still being typed is included.
    return m_titleEdit->text();
}

} // namespace lrvzq
