/*
 * Ties the rich text editor to the ribbon pages, the smiley page, the context menu and the quick
 * access buttons. One QAction stands for each command, and buttons and menu items share it, so its
 * text, icon and enabled state are set in one place. Triggered actions go to the editor, to a
 * method of this class, or out as a signal for the window to handle. In the other direction,
 * editor signals update the displayed format and the enabled states. Pages are created without a
 * parent and handed out for the ribbon to take over.
 */
#include "editing/ui/EditingCommands.h"

#include "editing/EditingRules.h"
#include "editing/ui/EditingTexts.h"
#include "editing/ui/FindDialog.h"
#include "editing/ui/FormattingPage.h"
#include "editing/ui/OtherPages.h"
#include "editing/ui/RibbonWidgets.h"
#include "richtext/ui/RichEdit.h"
#include "startup/DirectorySet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq::editing {

namespace {

// The owner becomes the action's parent and deletes it. The object name lets other code find the
// action with findChild, and an empty shortcut leaves the action without a key.
QAction *makeAction(QObject *owner, const char *name, const QKeySequence &shortcut = {})
{
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The button shows the action's state; the action takes the button's drawn icon.
void bind(QToolButton *button, QAction *action)
{
    // This has to happen before setDefaultAction, which makes the button show the action's icon;
    // an action still without one would wipe the icon drawn for the button. An action that already
    // has an icon keeps it, and the button then shows that one.
    if (action->icon().isNull())
        action->setIcon(button->icon());
    // The style is read before the action is set and put back afterwards, so the button keeps the
    // layout its page gave it.
    const Qt::ToolButtonStyle style = button->toolButtonStyle();
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
}

} // namespace

// The window is the parent and so deletes this object.
EditingCommands::EditingCommands(RichEdit *editor, const DirectorySet &dirs, QWidget *window)
    : QObject(window)
    , m_editor(editor)
    , m_dirs(dirs)
    , m_window(window)
{
    // The order matters: pages and menu use the actions, connectControls needs the pages and the
    // smiley list, and loadLang writes texts into all of them. The states come last, since the
    // editor may already hold text or a selection that no signal will report.
    createActions();
    createPages();
    createSmileyPage();
    createContextMenu();
    connectControls();
    connectEditor();
    loadLang();
    refreshCommandStates();
}

EditingCommands::~EditingCommands()
{
    // Pages the ribbon never took over would otherwise be left behind.
    for (QWidget *page : {static_cast<QWidget *>(m_formatting.data()),
                          static_cast<QWidget *>(m_importExport.data()),
                          static_cast<QWidget *>(m_about.data()), m_smileyPage.data()}) {
        // A page with a parent belongs to that parent, which deletes it; deleting it here as well
        // would pull it out of a ribbon still in use.
        if (page && !page->parent())
            delete page;
    }
    // The menu is created without a parent, so nothing else deletes it.
    delete m_contextMenu;
}

void EditingCommands::createActions()
{
    RichEditCopyOut = makeAction(this, "RichEditCopyOut", QKeySequence(Qt::CTRL | Qt::Key_C));
    RichEditCutOut = makeAction(this, "RichEditCutOut", QKeySequence(Qt::CTRL | Qt::Key_X));
    AdvPasteAction1 = makeAction(this, "AdvPasteAction1", QKeySequence(Qt::CTRL | Qt::Key_V));
    RichEditSelectAll = makeAction(this, "RichEditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    RichEditUndo = makeAction(this, "RichEditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The editor's key map also gives Ctrl+R to RedoOrAlignRight. refreshCommandStates disables
    // this action when nothing can be redone, and a disabled action does not claim its shortcut.
    RichEditReDo = makeAction(this, "RichEditReDo", QKeySequence(Qt::CTRL | Qt::Key_R));
    // Undo, redo and the Quick actions are not bound to a button in createPages, so they cannot
    // take over a drawn icon there and get one made from a character.
    RichEditUndo->setIcon(glyphIcon(QStringLiteral("↶")));
    RichEditReDo->setIcon(glyphIcon(QStringLiteral("↷")));
    InsertPicture1 = makeAction(this, "InsertPicture1");
    FindInEntry1 = makeAction(this, "FindInEntry1");
    AdvExportToWord1 = makeAction(this, "AdvExportToWord1");
    AdvImportFromWord1 = makeAction(this, "AdvImportFromWord1");
    ImportFromLRVLegacy = makeAction(this, "ImportFromLRVLegacy");
    ImportFromOtherDiaries1 = makeAction(this, "ImportFromOtherDiaries1");
    SearchForUpdates1 = makeAction(this, "SearchForUpdates1");
    VisitWebsite1 = makeAction(this, "VisitWebsite1");
    GetInTouch1 = makeAction(this, "GetInTouch1");
    ShowAbout1 = makeAction(this, "ShowAbout1");
    QuickSave1 = makeAction(this, "QuickSave1");
    QuickSave1->setIcon(glyphIcon(QStringLiteral("💾")));
    QuickSettings1 = makeAction(this, "QuickSettings1");
    QuickSettings1->setIcon(glyphIcon(QStringLiteral("⚙")));
    QuickLanguage1 = makeAction(this, "QuickLanguage1");
    QuickLanguage1->setIcon(glyphIcon(QStringLiteral("⚑")));
    AddAttachment1 = makeAction(this, "AddAttachment1");
}

// Each bind makes a page button a second face of an existing action, so the buttons need no click
// connections of their own in connectControls. The pages have no parent yet; the destructor
// deletes those that never get one.
void EditingCommands::createPages()
{
    m_formatting = new FormattingPage;
    bind(m_formatting->CopyButton1, RichEditCopyOut);
    bind(m_formatting->CutButton1, RichEditCutOut);
    bind(m_formatting->PasteButton1, AdvPasteAction1);
    bind(m_formatting->AdvGlowButton1, FindInEntry1);
    bind(m_formatting->AdvGlowButton17, InsertPicture1);

    m_importExport = new ImportExportPage;
    bind(m_importExport->AdvGlowButton34, ImportFromLRVLegacy);
    bind(m_importExport->AdvGlowButton29, ImportFromOtherDiaries1);
    bind(m_importExport->AdvGlowButton7, AdvExportToWord1);
    bind(m_importExport->AdvGlowButton2, AdvImportFromWord1);

    m_about = new AboutPage;
    bind(m_about->AdvGlowButton18, SearchForUpdates1);
    bind(m_about->AdvGlowButton31, VisitWebsite1);
    bind(m_about->AdvGlowButton30, GetInTouch1);
    bind(m_about->AdvGlowButton28, ShowAbout1);
}

void EditingCommands::createSmileyPage()
{
    m_smileyPage = new QWidget;
    m_smileyPage->setObjectName(QStringLiteral("smileyPage"));
    auto *header = new QLabel(m_smileyPage);
    // loadLang looks the label up by this name and uses the result directly, so the two strings
    // must stay the same.
    header->setObjectName(QStringLiteral("sidebar_smileylist"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    m_smileyList = new QListWidget(m_smileyPage);
    m_smileyList->setObjectName(QStringLiteral("AdvSmoothImageListBox1"));
    m_smileyList->setViewMode(QListView::IconMode);
    m_smileyList->setIconSize(QSize(32, 32));
    // A cell of 44 pixels leaves 12 around an icon of 32, or 6 on each side.
    m_smileyList->setGridSize(QSize(44, 44));
    // Adjust lays the icons out again when the pane changes its width, and Static keeps the user
    // from dragging them about.
    m_smileyList->setResizeMode(QListView::Adjust);
    m_smileyList->setMovement(QListView::Static);
    auto *layout = new QVBoxLayout(m_smileyPage);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(header);
    // The stretch of 1 gives the list the height the header does not need.
    layout->addWidget(m_smileyList, 1);
}

void EditingCommands::createContextMenu()
{
    m_contextMenu = new QMenu;
    m_contextMenu->setObjectName(QStringLiteral("editorPopup"));
    // The menu does not own the actions added to it. They are the ones behind the buttons, so an
    // item greys out here whenever its command is disabled.
    m_contextMenu->addAction(AdvPasteAction1);
    m_contextMenu->addAction(RichEditCopyOut);
    m_contextMenu->addAction(RichEditCutOut);
    m_contextMenu->addAction(RichEditUndo);
    m_contextMenu->addAction(RichEditSelectAll);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(InsertPicture1);
}

// Wires every control to its effect once, at construction. Commands that return a result are
// called through lambdas that drop it, because a signal has no use for it.
void EditingCommands::connectControls()
{
    connect(RichEditCopyOut, &QAction::triggered, m_editor, &QTextEdit::copy);
    connect(RichEditCutOut, &QAction::triggered, m_editor, &QTextEdit::cut);
    connect(AdvPasteAction1, &QAction::triggered, m_editor, &QTextEdit::paste);
    connect(RichEditSelectAll, &QAction::triggered, m_editor, &QTextEdit::selectAll);
    // Undo and redo go through methods of this class, unlike copy, cut, paste and select all,
    // which go straight to the editor.
    connect(RichEditUndo, &QAction::triggered, this, &EditingCommands::undo);
    connect(RichEditReDo, &QAction::triggered, this, &EditingCommands::redo);
    connect(InsertPicture1, &QAction::triggered, this, [this] { (void)insertPicture(); });
    connect(FindInEntry1, &QAction::triggered, this, &EditingCommands::openFind);
    connect(AdvExportToWord1, &QAction::triggered, this, [this] { (void)exportRtf(); });
    connect(AdvImportFromWord1, &QAction::triggered, this, [this] { (void)importRtf(); });
    connect(ImportFromLRVLegacy, &QAction::triggered, this,
            [this] { (void)startLegacyImporter(); });
    connect(ImportFromOtherDiaries1, &QAction::triggered, this,
            [this] { (void)startImportWizard(); });
    connect(SearchForUpdates1, &QAction::triggered, this, [this] { (void)startUpdater(); });
    connect(VisitWebsite1, &QAction::triggered, this, &EditingCommands::openWebsite);
    connect(GetInTouch1, &QAction::triggered, this, &EditingCommands::openContactPage);
    connect(ShowAbout1, &QAction::triggered, this, &EditingCommands::aboutRequested);
    connect(QuickSave1, &QAction::triggered, this, &EditingCommands::saveRequested);
    connect(QuickSettings1, &QAction::triggered, this, &EditingCommands::settingsRequested);
    connect(QuickLanguage1, &QAction::triggered, this, &EditingCommands::languageRequested);
    connect(AddAttachment1, &QAction::triggered, this, &EditingCommands::attachRequested);

    FormattingPage *f = m_formatting;
    // The signal is clicked rather than toggled: it is not emitted when code calls setChecked, so
    // setting a button to match the selection does not format the text again.
    for (QToolButton *b : {f->BoldButton, f->KusivButton, f->UnderlineButton, f->LinedOutButton})
        connect(b, &QToolButton::clicked, this, &EditingCommands::applyStyleButtons);
    connect(f->AdvGlowButton5, &QToolButton::clicked, this, [this] { stepSize(2); });
    connect(f->AdvGlowButton4, &QToolButton::clicked, this, [this] { stepSize(-2); });
    connect(f->AdvGlowButton11, &QToolButton::clicked, this,
            [this] { setAlignment(Qt::AlignLeft); });
    connect(f->AdvGlowButton10, &QToolButton::clicked, this,
            [this] { setAlignment(Qt::AlignHCenter); });
    connect(f->AdvGlowButton9, &QToolButton::clicked, this,
            [this] { setAlignment(Qt::AlignRight); });
    // The selectors use activated because it reports only a choice by the user.
    // currentIndexChanged would also fire when code changes the index, and the font would be
    // applied without a request.
    connect(f->AdvOfficeFontSelector1, &QComboBox::activated, this,
            &EditingCommands::applyFontSelector);
    connect(f->AdvOfficeFontSizeSelector1, &QComboBox::activated, this,
            &EditingCommands::applySizeSelector);
    connect(f->AdvOfficeTextColorSelector1, &ColorSelectorButton::colorChosen, this,
            &EditingCommands::setTextColour);
    connect(f->AdvOfficeColorSelector2, &ColorSelectorButton::colorChosen, this,
            &EditingCommands::setHighlightColour);
    connect(f->AdvOfficeColorSelector1, &ColorSelectorButton::colorChosen, this,
            &EditingCommands::setPageColour);
    connect(f->AdvOfficeCharacterSelector1, &CharacterSelector::characterChosen, this,
            &EditingCommands::insertCharacter);
    connect(f, &FormattingPage::shown, this, &EditingCommands::formattingPageShown);
    // insertSmiley gets the row number, not the item, so the order of the rows carries meaning.
    connect(m_smileyList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { (void)insertSmiley(m_smileyList->row(item)); });
}

void EditingCommands::connectEditor()
{
    m_editor->installEventFilter(this);
    // A scroll area receives keys on the widget itself but mouse events on its viewport, so the
    // filter is needed on both.
    m_editor->viewport()->installEventFilter(this);
    // This policy turns off the standard menu of QTextEdit and emits customContextMenuRequested
    // instead.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // For a scroll area the position is given in viewport coordinates, so the viewport has to
        // map it. popup returns at once and does not block as exec would.
        m_contextMenu->popup(m_editor->viewport()->mapToGlobal(pos));
    });
    // A changed selection affects both the displayed format and whether Cut and Copy are possible.
    connect(m_editor, &QTextEdit::selectionChanged, this, [this] {
        showSelectionFormat();
        refreshCommandStates();
    });
    // Moving the caret without a selection does not emit selectionChanged, yet the format under
    // the caret may differ. The command states do not depend on the caret's position and are not
    // refreshed here.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this,
            &EditingCommands::showSelectionFormat);
    // The flag these signals carry is ignored; the slot reads all states afresh, so one method
    // serves all three.
    connect(m_editor, &QTextEdit::undoAvailable, this, &EditingCommands::refreshCommandStates);
    connect(m_editor, &QTextEdit::redoAvailable, this, &EditingCommands::refreshCommandStates);
    connect(m_editor, &QTextEdit::copyAvailable, this, &EditingCommands::refreshCommandStates);
    connect(m_editor, &RichEdit::linkClicked, this,
            [this](const QUrl &url) { (void)openLink(url); });
}

// Computes the states from the editor alone, so it can be called at any time and as often as
// needed. Paste and Select all are not touched and keep their state.
void EditingCommands::refreshCommandStates()
{
    QTextDocument *doc = m_editor->document();
    const bool canUndo = doc->isUndoAvailable();
    const bool canRedo = doc->isRedoAvailable();
    const bool hasSelection = m_editor->textCursor().hasSelection();
    RichEditUndo->setEnabled(canUndo);
    RichEditReDo->setEnabled(canRedo);
    RichEditCutOut->setEnabled(hasSelection);
    RichEditCopyOut->setEnabled(hasSelection);
}

// The returned page is still the one this object updates in loadLang. Whoever puts it into a
// layout or another widget becomes its parent and takes over its deletion.
FormattingPage *EditingCommands::formattingPage() const
{
    return m_formatting;
}

ImportExportPage *EditingCommands::importExportPage() const
{
    return m_importExport;
}

AboutPage *EditingCommands::aboutPage() const
{
    return m_about;
}

QWidget *EditingCommands::smileyPage() const
{
    return m_smileyPage;
}

// The list gives the order of the buttons. The actions remain owned by this object, and later
// changes of text or state reach the buttons made from them.
QList<QAction *> EditingCommands::quickAccessActions() const
{
    return {RichEditUndo, RichEditReDo, QuickSave1, QuickSettings1, QuickLanguage1};
}

// Only the function is stored; it is not called here. Whatever it captures must stay valid until
// another provider replaces it or this object is gone.
void EditingCommands::setCredentialsProvider(std::function<Credentials()> provider)
{
    m_credentials = std::move(provider);
}

// The caption is returned as a plain string, so a ribbon that shows it has to ask again after a
// change of language.
QString EditingCommands::formattingPageCaption()
{
    return text("tab_textformatting", "Formatting");
}

QString EditingCommands::importExportPageCaption()
{
    return text("tab_export", "Import / Export");
}

QString EditingCommands::aboutPageCaption()
{
    return text("tab_about", "Help / Info");
}

// Sets every text again and creates nothing, so it serves both the constructor and a later change
// of language.
void EditingCommands::loadLang()
{
    m_formatting->loadTexts();
    m_importExport->loadTexts();
    m_about->loadTexts();
    // The find dialog may not exist yet, unlike the pages, which the constructor creates before
    // the first call.
    if (m_findDialog)
        m_findDialog->loadTexts();
    m_smileyPage->findChild<QLabel *>(QStringLiteral("sidebar_smileylist"))
        ->setText(text("sidebar_smileylist", "Available smilies"));
    RichEditCopyOut->setText(text("popup_copy", "Copy"));
    RichEditCopyOut->setToolTip(text("copy_hint_title", "Copies selected text to clipboard"));
    RichEditCutOut->setText(text("popup_cut", "Cut"));
    RichEditCutOut->setToolTip(text("cut_hint_title", "Cuts selected text to clipboard"));
    AdvPasteAction1->setText(text("paste", "Paste"));
    RichEditSelectAll->setText(text("popup_selectall", "Select all"));
    RichEditUndo->setText(text("topbar_undo_title", "Undo"));
    RichEditReDo->setText(text("topbar_redo_title", "Redo"));
    InsertPicture1->setText(text("popup_insert", "Insert picture"));
    // A tool button shows the icon text while a menu shows the full text, so the ribbon reads
    // "Picture" and the context menu "Insert picture".
    InsertPicture1->setIconText(text("picture", "Picture"));
    FindInEntry1->setText(text("search", "Search entry"));
    AdvExportToWord1->setText(text("export_richtext", "Export"));
    AdvImportFromWord1->setText(text("import_richtext", "Import"));
    ImportFromLRVLegacy->setText(text("import_lrvlegacy", "Import"));
    ImportFromOtherDiaries1->setText(text("import_ext", "Import"));
    SearchForUpdates1->setText(text("updates", "Look for updates"));
    VisitWebsite1->setText(text("website", "Visit the website"));
    GetInTouch1->setText(text("contact", "Get in touch"));
    ShowAbout1->setText(text("about", "About..."));
    QuickSave1->setText(text("topbar_save_title", "Save"));
    QuickSettings1->setText(text("topbar_settings_title", "Settings"));
    QuickLanguage1->setText(text("topbar_language_title", "Select language"));
    QuickLanguage1->setToolTip(text("topbar_language_text",
                                    "Select one of the installed language files for Lorvenda ZQ or "
                                    "get new language files."));
    AddAttachment1->setText(text("sidebar_btn_addatt", "Add attachment"));
    // This stays after the last lookup; a line for a new text belongs above it.
    releaseLanguageFile();
}

QString EditingCommands::userdir() const
{
    // Looked up at each call, so the caller gets the folder m_dirs holds at that moment.
    return m_dirs.userdir;
}

} // namespace lrvzq::editing
