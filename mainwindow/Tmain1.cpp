/*
 * Builds the diary's main window and links its commands and edits to m_document. The constructor
 * creates the actions first, then the widgets that show them, and loads the texts near the end,
 * because loadLang() works on what the build methods made. After login, startDiary() sets the user
 * directory, applies the settings and opens the last entry or an empty page for today. Edits flow
 * from the editor signals to m_document and the status text, which a timer returns to the idle
 * caption. Closing records the last state, asks m_document how to proceed and then runs the
 * registered closing steps.
 */
#include "mainwindow/Tmain1.h"

#include "accounts/AccountStore.h"
#include "editing/ui/EditingCommands.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/LanguageMenu.h"
#include "lang/ui/TaddLangs1.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/InfoWindows.h"
#include "mainwindow/Ribbon.h"
#include "platform/IniFile.h"
#include "platform/ui/Prompt.h"
#include "richtext/ui/RichEdit.h"
#include "settings/UserSettings.h"
#include "settings/ui/WindowState.h"
#include "startup/Startup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kMain = QStringLiteral("main");

QString mainText(const char *key, const char *english)
{
    return translate(kMain, QLatin1String(key), QString::fromUtf8(english));
}

// The parent owns the action. Its text stays empty until loadLang() sets it, and the ribbon names
// its button "btn_" plus this object name. Without a key no shortcut is set.
QAction *makeAction(QObject *parent, const char *name, QStyle::StandardPixmap icon,
                    const QKeySequence &key = {})
{
    auto *action = new QAction(parent);
    action->setObjectName(QLatin1String(name));
    action->setIcon(QApplication::style()->standardIcon(icon));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

// Ribbon pages in their order, by language key and English caption.
struct PageText
{
    const char *key;
    const char *english;
};
// The position is the tab index: buildRibbon() adds the pages in this order and loadLang() sets
// tab i from entry i. writeLastState() stores the current index as a number, so reordering changes
// which page a stored number means.
constexpr PageText kPages[] = {
    {"tab_entries", "Entries"},
    {"tab_textformatting", "Formatting"},
    {"tab_spelling", "Spell-checking"},
    {"tab_printing", "Printing"},
    {"tab_audio", "Audio"},
    {"tab_export", "Import / Export"},
    {"tab_read", "Flick through your diary"},
    {"tab_backup", "Backups"},
    {"tab_about", "Help & Info"},
};

// Side pane pages: key of the title and of the hint text, with their English texts.
struct SideText
{
    const char *titleKey;
    const char *title;
    const char *textKey;
    const char *text;
};
// The position is the page index in the side pane, so the table needs one entry for each of the
// six pages buildSidePane() adds, in the same order. The number in a key is no guide to the
// position: sidebar_tab4 is at index 3, but sidebar_tab5 at index 5.
constexpr SideText kSidePages[] = {
    {"sidebar_tab1_title", "Calendar", "sidebar_tab1_text",
     "Shows the calendar so you can select a date and open/create an entry."},
    {"sidebar_tab2_title", "Adds", "sidebar_tab2_text", "Add files to your entry."},
    {"sidebar_tab3_title", "Smileys", "sidebar_tab3_text", "Add smileys to your entry."},
    {"sidebar_tab4_title", "Overview", "sidebar_tab4_text",
     "Shows you a list of the entries for the currently opened day."},
    {"search_entries_hint_title", "Search entries", "search_entries_hint_text",
     "Search through all existing (so a selection of them) for specific text."},
    {"sidebar_tab5_title", "Lorvenda ZQ Webfeatures", "sidebar_tab5_text",
     "Shows you online options for Lorvenda ZQ such as Nota.Via."},
};
// Where a tool window first opens: right of the main window, or inside its right edge below the
// ribbon when the screen has no room there.
QPoint besideWindow(const QWidget *window, const QSize &size)
{
    const QRect frame = window->frameGeometry();
    QPoint at(frame.right() + 8, frame.top());
    const QScreen *screen = window->screen();
    if (!screen)
        return at;
    const QRect free = screen->availableGeometry();
    // Example with a screen ending at x 1919 and a tool window 300 wide: a frame ending at 1000
    // gives x 1008, and 1308 fits. A frame ending at 1800 gives 1808, and 2108 does not fit, so x
    // becomes 1800 - 300 - 24 = 1476.
    if (at.x() + size.width() > free.right())
        at = QPoint(frame.right() - size.width() - 24, window->geometry().top() + 120);
    // The inner qMax keeps the upper bound from falling below the lower one when the tool window
    // is larger than the screen, since qBound needs min <= max. Such a window then starts at the
    // left or top edge of the free area.
    at.setX(qBound(free.left(), at.x(), qMax(free.left(), free.right() - size.width())));
    at.setY(qBound(free.top(), at.y(), qMax(free.top(), free.bottom() - size.height())));
    return at;
}
} // namespace

Tmain1::Tmain1(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main1"));
    setMinimumSize(800, 600);
    resize(1024, 600);
    // The actions have to exist before buildRibbon() puts them into buttons and menus, and the
    // layout below takes the ribbon and the entry area as finished widgets.
    buildActions();
    buildRibbon();
    buildSidePane();
    buildEntryArea();
    buildStatusBar();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_ribbon);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(buildSideColumn());
    row->addWidget(m_entryArea, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);

    // The info window's place is stored when it reports being hidden, under the name
    // toggleEntryInfo() reads it back with. dirs.userdir is read at that moment, not when the
    // connection is made.
    m_entryInfo = new TentryInfo1(this);
    connect(m_entryInfo, &TentryInfo1::hidden, this, [this] {
        (void)UserSettings(dirs.userdir)
            .writeWindowGeometry(QStringLiteral("entryInfo1"),
                                 {0, m_entryInfo->x(), m_entryInfo->y(), m_entryInfo->width(),
                                  m_entryInfo->height()});
    });
    connectEditor();
    buildEditingParts();
    setTabOrder(m_titleEdit, m_editor);
    setTabOrder(m_editor, m_calendar);
    setTabOrder(m_calendar, m_dayList);

    // loadLang() uses m_entryInfo, m_editing and the settings actions without a null check, so it
    // has to follow the build calls.
    loadLang();
    // Centres the window by its top left corner: on a free area of 1920 x 1080 the centre is (959,
    // 539), a 1024 x 600 window has its own centre at (511, 299), so it moves to (448, 240).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tmain1::~Tmain1() = default;

// ---------------------------------------------------------------------------------------------
// Layout

void Tmain1::buildActions()
{
    m_advNeu = makeAction(this, "AdvNeu1", QStyle::SP_FileIcon, QKeySequence(Qt::CTRL | Qt::Key_N));
    m_openDiaries = makeAction(this, "ActionOpenDiaries1", QStyle::SP_DialogOpenButton,
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    m_saveEntry = makeAction(this, "AdvSaveEntry1", QStyle::SP_DialogSaveButton,
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveNextEntry = makeAction(this, "AdvSaveNextEntry1", QStyle::SP_FileDialogNewFolder);
    m_deleteEntry = makeAction(this, "AdvDeleteEntry1", QStyle::SP_TrashIcon,
                               QKeySequence(Qt::CTRL | Qt::Key_D));
    m_back = makeAction(this, "Back", QStyle::SP_ArrowLeft);
    m_next = makeAction(this, "Next", QStyle::SP_ArrowRight);
    m_quit = makeAction(this, "AdvBeendenClick1", QStyle::SP_DialogCloseButton);
    m_autoLogOff = makeAction(this, "AdvAutoLogOff1", QStyle::SP_DialogNoButton);
    m_logOffUser = makeAction(this, "AdvLogOffUser1", QStyle::SP_DialogNoButton);
    m_recordVideo = makeAction(this, "AdvRecordVideo1", QStyle::SP_MediaPlay);
    m_playVideo = makeAction(this, "AdvPlayVideo1", QStyle::SP_MediaPlay);
    m_about = makeAction(this, "AdvAbout1", QStyle::SP_MessageBoxInformation);
    // Adding these to the window itself keeps their shortcuts working while another ribbon page is
    // in front, as Qt does not fire a window shortcut through a hidden button.
    for (QAction *a : {m_advNeu, m_openDiaries, m_saveEntry, m_deleteEntry})
        addAction(a);
    // Disabled until something enables them: startDiary() does so for m_logOffUser, and for
    // m_autoLogOff if the login was automatic or an automatic login is stored.
    for (QAction *a :
         {m_deleteEntry, m_saveNextEntry, m_next, m_back, m_autoLogOff, m_logOffUser, m_playVideo})
        a->setEnabled(false);

    connect(m_advNeu, &QAction::triggered, this, &Tmain1::newEntryCommand);
    connect(m_openDiaries, &QAction::triggered, this, &Tmain1::openDialogCommand);
    connect(m_saveEntry, &QAction::triggered, this, &Tmain1::saveCommand);
    connect(m_saveNextEntry, &QAction::triggered, this, &Tmain1::saveNextCommand);
    connect(m_deleteEntry, &QAction::triggered, this, &Tmain1::deleteCommand);
    connect(m_next, &QAction::triggered, this, &Tmain1::nextCommand);
    connect(m_back, &QAction::triggered, this, &Tmain1::backCommand);
    // Quitting goes through close(), so the checks and steps of closeEvent() apply to it too.
    connect(m_quit, &QAction::triggered, this, &QWidget::close);
    connect(m_autoLogOff, &QAction::triggered, this, &Tmain1::deactivateAutoLogin);
    connect(m_logOffUser, &QAction::triggered, this, &Tmain1::logOffCommand);
    connect(m_about, &QAction::triggered, this, &Tmain1::showAbout);
}

void Tmain1::buildRibbon()
{
    m_ribbon = new Ribbon(this);
    for (const PageText &page : kPages)
        m_ribbon->addPage(QLatin1String(page.key));

    RibbonGroup *entries
        = m_ribbon->addGroup(QStringLiteral("tab_entries"), QStringLiteral("group_entry"));
    entries->addAction(m_advNeu);
    entries->addAction(m_openDiaries);
    QToolButton *save = entries->addAction(m_saveEntry);
    auto *saveMenu = new QMenu(save);
    saveMenu->setObjectName(QStringLiteral("saveMenu"));
    QAction *plainSave = saveMenu->addAction(QString());
    plainSave->setObjectName(QStringLiteral("popup_save"));
    // The menu entry forwards to m_saveEntry, so both run saveCommand(). It is not kept in a
    // member; loadLang() finds it by its object name.
    connect(plainSave, &QAction::triggered, m_saveEntry, &QAction::trigger);
    saveMenu->addAction(m_saveNextEntry);
    save->setMenu(saveMenu);
    // A click on the button itself saves; its arrow opens the menu with the additional-entry
    // command.
    save->setPopupMode(QToolButton::MenuButtonPopup);
    entries->addAction(m_deleteEntry);
    RibbonGroup *browse
        = m_ribbon->addGroup(QStringLiteral("tab_entries"), QStringLiteral("group_browse"));
    browse->addAction(m_back);
    browse->addAction(m_next);
    RibbonGroup *video
        = m_ribbon->addGroup(QStringLiteral("tab_audio"), QStringLiteral("group_video"));
    video->addAction(m_recordVideo);
    video->addAction(m_playVideo);
    video->setVisible(false); // video recording and playback are not offered
    RibbonGroup *about
        = m_ribbon->addGroup(QStringLiteral("tab_about"), QStringLiteral("group_about"));
    about->addAction(m_about);

    m_appMenu = new QMenu(this);
    m_appMenu->setObjectName(QStringLiteral("applicationMenu"));
    // The title is empty until loadLang() sets it, and buildLanguageMenu() fills in the entries.
    m_langMenu = m_appMenu->addMenu(QString());
    m_langMenu->setObjectName(QStringLiteral("languageMenu"));
    m_appMenu->addSeparator();
    m_appMenu->addAction(m_autoLogOff);
    m_appMenu->addAction(m_logOffUser);
    m_appMenu->addSeparator();
    m_appMenu->addAction(m_quit);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("applicationButton"));
    m_appButton->setMenu(m_appMenu);
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appButton->setAutoRaise(true);
    m_ribbon->setCornerWidget(m_appButton, Qt::TopLeftCorner);
}

void Tmain1::buildSidePane()
{
    m_sidePane = new QToolBox(this);
    m_sidePane->setObjectName(QStringLiteral("AdvOfficePager1"));
    m_sidePane->setFixedWidth(240);
    m_calendar = new DiaryCalendar(m_sidePane);
    m_calendar->setCountProvider([this](const QDate &day) {
        // The login check comes first, so store() is not touched before a user is logged in. A day
        // without a folder gives 0 and is not counted at all.
        if (!prefs.showEntryCount || !m_document.isLoggedIn() || !store().dayFolderExists(day))
            return 0;
        return store().countEntriesOfDay(day);
    });
    connect(m_calendar, &DiaryCalendar::dayChosen, this, &Tmain1::calendarDateChosen);
    m_dayList = new QListWidget(m_sidePane);
    m_dayList->setObjectName(QStringLiteral("AdvSmoothListBox1"));
    m_dayList->setWordWrap(true);
    connect(m_dayList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Filling or clearing the list also changes the current row. m_fillingDayList keeps such
        // changes from opening an entry, and row -1 means that no row is current.
        if (!m_fillingDayList && row >= 0)
            dayListChosen(row);
    });
    // The null slots have to line up with PageCalendar and PageDayList, whose branches below do
    // not read a name from here.
    const char *placeholders[]
        = {nullptr, "attachmentsPage", "smileysPage", nullptr, "searchPage", "onlinePage"};
    for (int i = 0; i < 6; ++i) {
        QWidget *page = nullptr;
        if (i == PageCalendar) {
            page = new QWidget(m_sidePane);
            page->setObjectName(QStringLiteral("calendarPage"));
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_calendar);
            layout->addStretch();
        } else if (i == PageDayList) {
            page = m_dayList;
        } else {
            page = new QWidget(m_sidePane);
            page->setObjectName(QLatin1String(placeholders[i]));
        }
        m_sidePane->addItem(page, QString());
    }
    m_sidePane->setItemEnabled(PageDayList, false);
}

void Tmain1::buildEntryArea()
{
    m_entryArea = new QWidget(this);
    m_entryArea->setObjectName(QStringLiteral("entryArea"));
    auto *layout = new QVBoxLayout(m_entryArea);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_titleEdit = new QLineEdit(m_entryArea);
    m_titleEdit->setObjectName(QStringLiteral("TitleEdit"));
    QFont titleFont = m_titleEdit->font();
    // Scales the title relative to the font it already has: 10 pt becomes 13 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleEdit->setFont(titleFont);
    m_infoIcon = new QToolButton(m_entryArea);
    m_infoIcon->setObjectName(QStringLiteral("Image1"));
    m_infoIcon->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_infoIcon->setAutoRaise(true);
    // Without a focus policy of its own the icon leaves the caret in the title or editor when it
    // is clicked.
    m_infoIcon->setFocusPolicy(Qt::NoFocus);
    connect(m_infoIcon, &QToolButton::clicked, this, &Tmain1::toggleEntryInfo);
    header->addWidget(m_titleEdit, 1);
    header->addWidget(m_infoIcon);
    layout->addLayout(header);
    m_editor = new RichEdit(m_entryArea);
    m_editor->setObjectName(QStringLiteral("RichEdit1"));
    m_editor->setAcceptRichText(true);
    layout->addWidget(m_editor, 1);
}

// The entry commands' keys win over the editor's own bindings (Ctrl+D deletes a character in some
// key schemes).
bool Tmain1::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut, and a widget
    // that accepts it gets the key as ordinary input. For Ctrl+D the filter ignores the event and
    // returns true, so the editor does not see it and Qt goes on to the shortcut of m_deleteEntry.
    if (watched == m_editor && event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (QAction *a : {m_advNeu, m_openDiaries, m_saveEntry, m_deleteEntry})
            if (a->shortcut() == pressed) {
                event->ignore();
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tmain1::connectEditor()
{
    m_editor->installEventFilter(this);
    // With UniqueConnection a second call of connectEditor() adds no second connection, so one
    // edit is not reported twice.
    connect(m_editor, &QTextEdit::textChanged, this, &Tmain1::editorChanged, Qt::UniqueConnection);
    connect(m_titleEdit, &QLineEdit::textChanged, this, &Tmain1::titleChanged,
            Qt::UniqueConnection);
}

void Tmain1::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("AdvOfficeStatusBar1"));
    bar->setSizeGripEnabled(true);
    m_aboutPanel = new QPushButton(bar);
    m_aboutPanel->setObjectName(QStringLiteral("statusPanelAbout"));
    m_aboutPanel->setFlat(true);
    m_aboutPanel->setFixedWidth(240);
    m_aboutPanel->setFocusPolicy(Qt::NoFocus);
    connect(m_aboutPanel, &QPushButton::clicked, this, &Tmain1::showAbout);
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("statusPanelText"));
    m_statusText->setAlignment(Qt::AlignCenter);
    m_statusText->setMinimumWidth(535);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("statusPanelProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setMaximumWidth(200);
    m_updateIndicator = new QLabel(bar);
    m_updateIndicator->setObjectName(QStringLiteral("updateIndicator1"));
    m_updateIndicator->setVisible(false);
    // The text panel takes the spare width. The permanent widgets stay at the right edge and are
    // not covered by messages that QStatusBar shows itself.
    bar->addWidget(m_aboutPanel);
    bar->addWidget(m_statusText, 1);
    bar->addPermanentWidget(m_updateIndicator);
    bar->addPermanentWidget(m_progress);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // showStatus() restarts this one-shot timer: with messages at 0 s and 2 s, the second one
    // stays until 5 s.
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(3000);
    connect(m_timer1, &QTimer::timeout, this, &Tmain1::statusTimerFired);
}

void Tmain1::setSidePage(SidePage index, QWidget *page)
{
    // The calendar page and the day list are refused because the replaced page is deleted below,
    // and m_calendar and m_dayList would then point to deleted widgets.
    if (!page || index == PageCalendar || index == PageDayList)
        return;
    // removeItem() drops the title, hint and enabled state, so they are read first and given to
    // the new item. The old widget is fetched first too, since after the removal the index no
    // longer refers to it.
    const QString title = m_sidePane->itemText(index);
    const QString hint = m_sidePane->itemToolTip(index);
    const bool enabled = m_sidePane->isItemEnabled(index);
    QWidget *old = m_sidePane->widget(index);
    m_sidePane->removeItem(index);
    // removeItem() does not delete the widget. deleteLater() does it once control is back in the
    // event loop.
    old->deleteLater();
    // Inserting at the same index keeps the pages in step with kSidePages.
    m_sidePane->insertItem(index, page, title);
    m_sidePane->setItemToolTip(index, hint);
    m_sidePane->setItemEnabled(index, enabled);
}

void Tmain1::setRibbonPageContent(const QString &key, QWidget *content)
{
    m_ribbon->setPageContent(key, content);
}

void Tmain1::addRibbonAction(const QString &pageKey, const QString &groupName,
                             const QString &caption, QAction *action)
{
    // Finds the group by name or creates it. pageKey counts only on creation: a later call with
    // the same groupName adds to the existing group, whatever page it is on, and its caption
    // replaces the former one.
    RibbonGroup *group = m_ribbon->group(groupName);
    if (!group)
        group = m_ribbon->addGroup(pageKey, groupName);
    group->setCaption(caption);
    group->addAction(action);
}

void Tmain1::addRibbonWidget(const QString &pageKey, const QString &groupName,
                             const QString &caption, QWidget *widget)
{
    // Same rule as in addRibbonAction(), so actions and widgets can share a group.
    RibbonGroup *group = m_ribbon->group(groupName);
    if (!group)
        group = m_ribbon->addGroup(pageKey, groupName);
    group->setCaption(caption);
    group->addWidget(widget);
}

void Tmain1::setSideNote(QWidget *note)
{
    // Null only hides the box; a note already in it is not removed.
    if (!note) {
        m_stickybox->hide();
        return;
    }
    // setParent() hides a widget, hence the explicit show() of the note at the end.
    note->setParent(m_stickybox);
    m_stickybox->layout()->addWidget(note);
    // Once the note is destroyed the box hides itself, so the code that deletes a note need not
    // call setSideNote(nullptr).
    connect(note, &QObject::destroyed, m_stickybox, &QWidget::hide);
    m_stickybox->show();
    note->show();
}

void Tmain1::addApplicationMenuAction(QAction *action)
{
    // Goes in front of m_autoLogOff, so added actions keep the order of the calls: A and then B
    // gives A, B, m_autoLogOff.
    m_appMenu->insertAction(m_autoLogOff, action);
}

void Tmain1::addQuickAccessAction(QAction *action)
{
    m_quickBar->addAction(action);
    // widgetForAction() can return null or another kind of widget; the cast then gives null and
    // the naming is skipped. For AdvNeu1 the button becomes quick_AdvNeu1.
    if (auto *button = qobject_cast<QToolButton *>(m_quickBar->widgetForAction(action)))
        button->setObjectName(QStringLiteral("quick_") + action->objectName());
}

void Tmain1::addClosingStep(int order, std::function<void()> step)
{
    // closeEvent() runs the steps once closing is allowed and m_document.close() has been called.
    // A refused close runs none of them.
    m_closingSteps.emplace(order, std::move(step));
}

void Tmain1::setCommandHandler(const QString &command, std::function<void()> handler)
{
    // A later handler for the same command replaces the earlier one. An empty function switches
    // the command off, because runCommand() then returns false.
    m_commands[command] = std::move(handler);
}

// False when no part handles the command.
bool Tmain1::runCommand(const QString &command)
{
    // find() is used because operator[] would add an entry for an unknown command. A true result
    // says that a handler ran, not that it succeeded.
    const auto it = m_commands.find(command);
    if (it == m_commands.end() || !it->second)
        return false;
    it->second();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Texts

void Tmain1::setVersionCaption(const QString &versionText)
{
    setWindowTitle(QStringLiteral("Lorvenda ZQ - Version ") + versionText);
    m_aboutPanel->setText(windowTitle());
}

void Tmain1::showUpdateIndicator()
{
    m_updateIndicator->setText(mainText("label_updateavailable", "An update is available."));
    releaseLanguageFile();
    m_updateIndicator->setVisible(true);
}

void Tmain1::loadLang()
{
    // The calendar's month and weekday names follow the interface language.
    m_calendar->setLocale(interfaceLocale());
    // A single & in a tab text marks a mnemonic, so it is doubled: "Help & Info" becomes "Help &&
    // Info" and is shown as written.
    for (int i = 0; i < int(std::size(kPages)); ++i)
        m_ribbon->setTabText(i, mainText(kPages[i].key, kPages[i].english)
                                    .replace(QLatin1Char('&'), QStringLiteral("&&")));
    for (int i = 0; i < int(std::size(kSidePages)); ++i) {
        const SideText &s = kSidePages[i];
        m_sidePane->setItemText(i, mainText(s.titleKey, s.title));
        m_sidePane->setItemToolTip(i, mainText(s.textKey, s.text));
    }
    m_advNeu->setText(mainText("new", "New"));
    m_openDiaries->setText(mainText("open", "Open"));
    m_saveEntry->setText(mainText("save", "Save"));
    // The lookup searches all descendants, which is needed because the action sits in the menu of
    // the save button.
    if (auto *plain = findChild<QAction *>(QStringLiteral("popup_save")))
        plain->setText(mainText("popup_save", "Save"));
    m_saveNextEntry->setText(
        mainText("popup_save_additional", "Save as additional entry for the opened day"));
    m_deleteEntry->setText(mainText("delete", "Delete"));
    m_next->setText(mainText("next_entry", "Next"));
    m_back->setText(mainText("prev_entry", "Previous"));
    m_about->setText(mainText("about", "About..."));
    m_recordVideo->setText(mainText("record_video", "Record video"));
    m_playVideo->setText(mainText("play_video", "Play video"));
    m_quit->setText(mainText("menu_quit", "Quit Lorvenda ZQ"));
    m_autoLogOff->setText(mainText("menu_autologoff", "Deactivate automatic login"));
    m_logOffUser->setText(mainText("menu_logoff", "Log off user"));
    m_settingsGeneral->setText(mainText("settings", "Settings"));
    m_settingsUser->setText(mainText("print_settings", "Print settings"));
    m_settingsAudio->setText(mainText("audio_settings", "Voice settings"));
    m_settingsUpdate->setText(mainText("update_settings", "Update settings"));
    m_langMenu->setTitle(mainText("topbar_language_title", "Select language"));
    m_langMenu->setToolTip(mainText(
        "topbar_language_text",
        "Select one of the installed language files for Lorvenda ZQ or get new language files."));
    m_appButton->setText(mainText("menu_application", "Menu"));
    m_titleEdit->setPlaceholderText(mainText("subject_text", "Subject / Title"));
    m_infoIcon->setToolTip(mainText("hint_entryinfo", "Information about this entry"));
    // Captions by group name. A name for which group() returns null is skipped, so the table can
    // list groups that buildRibbon() does not create, such as group_settings.
    const struct
    {
        const char *group;
        const char *key;
        const char *english;
    } groups[] = {
        {"group_entry", "group_entry", "Entry"},
        {"group_browse", "group_browse", "Browse"},
        {"group_video", "group_video", "Video"},
        {"group_about", "group_about", "Lorvenda ZQ"},
        {"group_settings", "group_settings", "Settings"},
        {"group_print", "group_print", "Print"},
        {"group_voice", "group_voice", "Reading aloud"},
    };
    for (const auto &g : groups)
        if (RibbonGroup *group = m_ribbon->group(QLatin1String(g.group)))
            group->setCaption(mainText(g.key, g.english));
    if (m_updateIndicator->isVisible())
        m_updateIndicator->setText(mainText("label_updateavailable", "An update is available."));
    // The lookups of this window end here; the two parts below load their own texts.
    releaseLanguageFile();
    m_entryInfo->loadLang();
    m_editing->loadLang();
}

void Tmain1::buildLanguageMenu()
{
    // The first callback rebuilds this same menu after the dialog has closed, so that changes made
    // there show up without a restart.
    fillLanguageMenu(
        m_langMenu,
        [this] {
            TaddLangs1 dialog(this, dirs.picdir);
            dialog.exec();
            buildLanguageMenu();
        },
        [this](const QString &code) {
            // On false the window keeps its texts. Otherwise the code is already switched when
            // messages and texts are read again, so both follow the new language.
            if (!setLangCode(code))
                return;
            releaseLanguageFile();
            loadMessages();
            loadLang();
        });
}

// ---------------------------------------------------------------------------------------------
// Status bar

void Tmain1::showStatus(const QString &text, int percent)
{
    // A negative percent leaves the bar as it is. setProgress() limits other values, so 150 shows
    // as 100.
    if (percent >= 0)
        setProgress(percent);
    m_statusText->setText(text);
    m_timer1->start();
}

void Tmain1::setProgress(int percent)
{
    m_progress->setValue(qBound(0, percent, 100));
}

QString Tmain1::idleStatusText() const
{
    // The star needs an opened entry with changes; the changed flag alone gives the plain caption.
    const bool star = openeddiary.opened && openeddiary.changed;
    return openeddiary.caption + (star ? QStringLiteral("*") : QString());
}

void Tmain1::statusTimerFired()
{
    // openUsersDiary() also calls this directly, so a timer still running for an earlier message
    // has to be stopped here.
    m_timer1->stop();
    m_progress->setValue(0);
    m_statusText->setText(idleStatusText());
}

void Tmain1::editorChanged()
{
    m_document.markChanged();
    // The star appears at once and replaces any message still shown. A running timer is left alone
    // and later sets the idle text.
    m_statusText->setText(openeddiary.caption + QStringLiteral("*"));
}

void Tmain1::titleChanged(const QString &text)
{
    // The new title is handed over with each change, whereas editorChanged() only reports that the
    // text was edited.
    m_document.setTitle(text);
    m_statusText->setText(openeddiary.caption + QStringLiteral("*"));
}

// ---------------------------------------------------------------------------------------------
// Showing, login and closing

void Tmain1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (flags.termIm) {
        // The zero timer queues the close, so the show event is finished first. close() then goes
        // through closeEvent() as usual.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (flags.lang_dev_mode) {
        loadLang();
        loadMessages();
    }
}

void Tmain1::startDiary(const LoggedInUser &loggedIn, bool automatic)
{
    // Prompts set beforehand are kept; the dialogs are created only if ask is empty.
    if (!m_prompts.ask)
        m_prompts = EntryPrompts::dialogs(dirs.picdir);
    // The user directory comes first, because the language context, the settings and
    // openUsersDiary() below take it from dirs.userdir.
    dirs.userdir = loggedIn.userdir;
    LangContext::setUserDir(dirs.userdir);
    lrvzq::applySettings(AppliedSettings::fromUserIni(dirs.userdir, prefs.voices),
                         &m_settingsTarget);
    m_autoLogOff->setEnabled(automatic || autoLoginExists(dirs.workingdir));
    // Login has to precede refreshBadges(): the calendar's count provider gives 0 for each day
    // until m_document is logged in.
    m_document.logIn(loggedIn);
    m_logOffUser->setEnabled(true);
    showUserAvatar();
    openUsersDiary();
    m_calendar->refreshBadges();
}

void Tmain1::openUsersDiary()
{
    const UserSettings settings(dirs.userdir);
    IniFile ini(settings.path());
    const bool autoload = settings.readBool(UserKeys::autoload);
    // Checking for the section keeps key defaults from being taken for a recorded entry.
    if (autoload && ini.sectionExists(QStringLiteral("lastDiary"))) {
        const QDate day(settings.readInt(UserKeys::lastDiaryYear),
                        settings.readInt(UserKeys::lastDiaryMonth),
                        settings.readInt(UserKeys::lastDiaryDay));
        // With 2024, 5, 17 and entry 2 stored, this opens entry 2 of 17 May 2024 and is done. If
        // that fails, the page is reset with OpenError and the code goes on to today.
        if (openEntry(settings.readInt(UserKeys::lastDiaryEntry), day))
            return;
        resetToEmptyEntry(ResetReason::OpenError);
    } else {
        resetToEmptyEntry(ResetReason::Silent);
    }
    // Both paths that opened nothing end here as a new entry for today: opened is false and entry
    // is 0.
    openeddiary.openeddate = QDate::currentDate();
    openeddiary.openedday = dayFolderName(openeddiary.openeddate);
    openeddiary.opened = false;
    openeddiary.entry = 0;
    setCalendarDateQuietly(openeddiary.openeddate);
    openeddiary.caption = interfaceLocale().toString(openeddiary.openeddate, QLocale::LongFormat);
    applyDefaultFont(); // the first page is a new entry too
    // Cleared after applyDefaultFont(), so anything that call marks as changed does not count as
    // an edit. statusTimerFired() then shows the caption without a star.
    openeddiary.changed = false;
    statusTimerFired();
}

void Tmain1::restoreWindowState()
{
    // The prefix is needed because the member of the same name hides the free function inside this
    // class.
    lrvzq::restoreWindowState(this, dirs.userdir);
}

void Tmain1::saveWindowState()
{
    lrvzq::saveWindowState(this, dirs.userdir);
}

void Tmain1::deactivateAutoLogin()
{
    if (removeAutoLogin(dirs.workingdir)) {
        ui::Prompt::information(this, msg(MSG_AUTOLOGINDEACTIVATED));
        // Disabled only on success; after a failure the command stays available for another try.
        m_autoLogOff->setEnabled(false);
    } else {
        ui::Prompt::error(this, msg(MSG_AUTOLOGINACTIVATIONFAILED));
    }
}

void Tmain1::showAbout()
{
    Tabout about(this, dirs.curdir, getVersionText(dirs.curdir), QStringLiteral("1"),
                 {makerWebsite(), makerWebsite(), makerWebsite()});
    connect(&about, &Tabout::updateRequested, this, [this] {
        // An installed updater closes the window 3 s after it started; without one the editing
        // commands start it and ask for the close themselves.
        if (runCommand(QStringLiteral("startUpdater")))
            QTimer::singleShot(3000, this, &QWidget::close);
        else
            (void)m_editing->startUpdater();
    });
    // exec() blocks until the dialog is closed, so the handler above can run while it is open. The
    // close timer has the main window as its context and does not depend on the dialog.
    about.exec();
}

void Tmain1::toggleEntryInfo()
{
    if (m_entryInfo->isVisible()) {
        m_entryInfo->hide();
        return;
    }
    // When the width or height read here is not above 0, the info window opens beside the main
    // window instead of at a stored place.
    const WindowGeometry g
        = UserSettings(dirs.userdir).windowGeometry(QStringLiteral("entryInfo1"), {});
    if (g.width > 0 && g.height > 0)
        m_entryInfo->setGeometry(g.x, g.y, g.width, g.height);
    else
        m_entryInfo->move(besideWindow(this, m_entryInfo->size()));
    m_entryInfo->show();
}

// Records the open entry, the pages and the window; done even when closing is then refused.
bool Tmain1::writeLastState()
{
    // If the last entry cannot be recorded, the pages and the window state are not written either.
    if (!m_document.recordLastEntry())
        return false;
    UserSettings settings(dirs.userdir);
    (void)settings.writeInt(UserKeys::lastMenu, m_sidePane->currentIndex());
    (void)settings.writeInt(UserKeys::lastTab, m_ribbon->currentIndex());
    saveWindowState();
    return true;
}

bool Tmain1::closeAllowed()
{
    switch (m_document.closeStep(isVisible())) {
    case DiaryDocument::CloseStep::Allow:
        return true;
    case DiaryDocument::CloseStep::AskQuit:
        // Any answer other than No lets the window close.
        return ui::Prompt::question(this, msg(MSG_QUITWITHCHANGES_PART1) + QStringLiteral("\r\n")
                                              + msg(MSG_QUITWITHCHANGES_PART2))
               != QMessageBox::No;
    case DiaryDocument::CloseStep::Save:
        break;
    }
    // Reached only for CloseStep::Save. The result of saveTo() decides, so a false from it keeps
    // the window open.
    return saveTo(m_document.saveTarget(m_calendar->selectedDate()));
}

void Tmain1::closeEvent(QCloseEvent *event)
{
    // The result is not used, so a state that could not be written does not block closing. The
    // call comes before m_document.close(), which would otherwise end the document before its last
    // entry is recorded.
    writeLastState();
    if (!closeAllowed()) {
        event->ignore();
        return;
    }
    m_document.close();
    // The steps run after the document was closed, so a step must not count on an open entry.
    for (const auto &[order, step] : m_closingSteps)
        step();
    m_entryInfo->hide();
    event->accept();
}

} // namespace lrvzq
