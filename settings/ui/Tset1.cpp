/*
 * Builds a modal, multi-page settings dialog, fills it from the user's stored settings, and on
 * confirmation writes the controls back and hands the resulting state to a target. The constructor
 * creates the controls and their captions, but loadsettings() has to run before the dialog is
 * shown, or saving would store the controls' initial states. Saving goes through savesettings(),
 * which stops at the first failed write; only a full success reaches applySettings() and closes
 * the dialog. Pages are addressed by a fixed index shared by the page list, the page buttons and
 * switchToTab(). A process-wide online client can stand in for account data that the context does
 * not carry.
 */
#include "settings/ui/Tset1.h"

#include "crypto/Secrets.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/IniFile.h"
#include "platform/PrivateFiles.h"
#include "platform/ui/Prompt.h"
#include "richtext/ui/RichEdit.h"
#include "settings/UserSettings.h"

#include <algorithm>

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

const QString kSection = QStringLiteral("settings");
const QString kHeaderFile = QStringLiteral("default_printheader.rtf");

// The local static is built on first use, so setOnlineAccountClient() may run at any point of
// start-up without depending on the construction order of globals. Until a client is installed,
// both of its functions are empty.
OnlineAccountClient &onlineClient()
{
    static OnlineAccountClient client;
    return client;
}

// The key serves both as the action's object name and as the lookup key for its text. loadTexts()
// reads these pointers again at later times, so they must point to strings that live as long as
// the program.
struct PlaceholderItem
{
    const char *placeholder; // nullptr: separator
    const char *key;
    const char *englishDefault;
};

// The order here is the order in the menu. The placeholder string is inserted into the header text
// unchanged, and the key goes unchanged to translate(), so the spelling of both is part of the
// lookup and must not be altered on this side alone.
constexpr PlaceholderItem kPlaceholderMenu[] = {
    {"%caption%", "popup_inserttitle", "Insert title"},
    {nullptr, nullptr, nullptr},
    {"%entry_number%", "popup_insertentrynumber", "Insert number of entry"},
    {"%entry_total%", "popup_inserentrycound", "Insert count of entries"},
    {nullptr, nullptr, nullptr},
    {"%date_dayofentry_long%", "popup_insertdatelongentry", "Insert date (long) of entry"},
    {"%date_dayofentry_short%", "popup_insertdateshortentry", "Insert date (short) of entry"},
    {"%date_creation_long%", "popup_insertdatelongcreation",
     "Insert date (long) of entry creation"},
    {"%date_creation_short%", "popup_insertdateshortcreation",
     "Insert date (short) of entry creation"},
    {"%date_lastchange_long%", "popup_insertdatelonglastchange",
     "Insert date (long) of last change"},
    {"%date_lastchange_short%", "popup_insertdateshortlastchange",
     "Insert date (short) of last change"},
};

// The row number is the list index and also the value that gets stored: choosing "Normal
// compression", row 2, writes 2. Reordering rows would change the meaning of settings already
// saved, and the loops that fill the list count to 5, so a new row needs both of them changed as
// well.
constexpr const char *kCompressionKeys[][2] = {
    {"compression_none", "No compression (fastest)"},
    {"compression_min", "Minimal compression"},
    {"compression_norm", "Normal compression"},
    {"compression_max", "Heavy compression"},
    {"compression_extrem", "Extreme compression (slowest)"},
};

// Setting the layout moves the widgets it manages into the box, so controls created with the page
// as parent end up as children of their group.
QGroupBox *group(QWidget *parent, QLayout *content)
{
    auto *box = new QGroupBox(parent);
    box->setLayout(content);
    return box;
}

// The spin box clamps what it is given: setValue(7) shows 5, and a later save then stores 5.
// Widening the range here is enough to let larger margins through the dialog.
QSpinBox *marginSpin(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, 5);
    return spin;
}

} // namespace

// Sets the object name and, if an English default is given, registers the widget for loadTexts(),
// which fills in the visible text later. The pointers are kept, not the characters, so pass string
// literals. The caption stays empty until loadTexts() runs.
template<typename W> W *Tset1::named(W *widget, const char *key, const char *englishDefault)
{
    widget->setObjectName(QLatin1String(key));
    if (englishDefault)
        m_texts.append({widget, key, englishDefault});
    return widget;
}

// Replaces the whole client. The constructor copies the account out of it, so dialogs that already
// exist keep what they had and only those created afterwards see the new client.
void setOnlineAccountClient(OnlineAccountClient client)
{
    onlineClient() = std::move(client);
}

// The order matters: the pages come first because the later steps use controls they create, the
// voice and design lists are filled next, and the texts are loaded last, once everything that
// needs a caption has been registered.
Tset1::Tset1(const SettingsContext &context, SettingsTarget *target, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_target(target)
{
    // An account in the context takes precedence over the installed client. When the client is
    // used, its account and its save function are taken together, so the data shown and the place
    // it is stored belong to the same source.
    if (!m_ctx.online && onlineClient().current) {
        m_ctx.online = onlineClient().current();
        m_ctx.saveOnlineAccount = onlineClient().save;
    }
    setObjectName(QStringLiteral("set1"));
    setModal(true);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    m_emptyPage = new QWidget(pages);
    pages->addWidget(m_emptyPage);
    // The position in this list is the page index of the Page enum. Index 5 has no enum value and
    // holds null to keep Internet at 6 and DiaryDesign at 7; removing the gap would shift both.
    m_pageWidgets = {buildGeneralPage(), buildUserPage(), buildSecurityPage(), buildPrinterPage(),
                     buildAudioPage(),   nullptr,         buildInternetPage(), buildDesignPage()};
    // The null slot is skipped here, so positions inside the stacked widget differ from page
    // indices. For that reason switchToTab() selects by widget pointer and not by number.
    for (QWidget *page : m_pageWidgets) {
        if (page)
            pages->addWidget(page);
    }
    pages->setCurrentWidget(m_emptyPage);

    // The doubled ampersand shows as a single "&"; one alone would be taken as the marker of a
    // keyboard shortcut.
    btn_apply = named(new QPushButton(this), "btn_apply", "Save && apply");
    btn_cancel = named(new QPushButton(this), "btn_cancel", "Cancel");
    btn_apply->setDefault(true);
    connect(btn_apply, &QPushButton::clicked, this, &Tset1::saveAndApply);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btn_apply);
    bottom->addWidget(btn_cancel);
    auto *body = new QHBoxLayout;
    body->addWidget(buildPageButtons());
    body->addWidget(pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // Change or add the security question, depending on what the account holds.
    const UserSettings settings(m_ctx.userdir);
    // Question and answer count only as a pair. If just one of the keys is present, the account is
    // treated as having no question and the add button is offered.
    const bool hasQuestion = settings.contains(UserKeys::accountQuestion)
                             && settings.contains(UserKeys::accountAnswer);
    btn_changequest->setVisible(hasQuestion);
    btn_addquest->setVisible(!hasQuestion);
    voiceList->addItems(m_ctx.voices);
    // Adding the first item to an empty combo box selects it, which already triggers
    // showDesignPicture(). This works because m_ctx was set in the initializer list and the
    // picture label exists by now.
    for (const SettingsContext::Design &d : m_ctx.designs)
        designList->addItem(d.name);
    // Without an open entry there are no values to put in place of the placeholders, so the whole
    // preview group is hidden.
    box_printerpreview->setVisible(m_ctx.entryOpened);
    loadTexts();
}

// --- building
// -------------------------------------------------------------------------------------

QWidget *Tset1::buildPageButtons()
{
    // The buttons are listed in display order, which is not index order: DiaryDesign (7) stands
    // before Internet (6). Each row therefore carries its own page index.
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    const QList<std::tuple<const char *, const char *, int>> buttons{
        {"btn_general", "General", General},    {"btn_user", "User", User},
        {"btn_security", "Security", Security}, {"btn_printer", "Printer", Printer},
        {"btn_audio", "Audio", Audio},          {"btn_diarydesign", "DiaryDesign", DiaryDesign},
        {"btn_internet", "Internet", Internet}};
    // The group is exclusive, so clicking the button of the visible page leaves it checked. That
    // fits switchToTab(), which returns early for the current page and would not restore the check
    // mark.
    auto *exclusive = new QButtonGroup(column);
    for (const auto &[key, text, index] : buttons) {
        auto *b = named(new QToolButton(column), key, text);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        exclusive->addButton(b);
        m_pageButtons.append({b, index});
        // A plain copy, because before C++20 a lambda cannot capture a structured binding.
        const int page = index;
        connect(b, &QToolButton::clicked, this, [this, page] { switchToTab(page); });
        layout->addWidget(b);
    }
    layout->addStretch();
    return column;
}

QWidget *Tset1::buildGeneralPage()
{
    auto *page = new QWidget(this);
    btn_workingdir = named(new QPushButton(page), "btn_workingdir", "Change working directory");
    btn_font = named(new QPushButton(page), "btn_font", "Change default font values");
    auto *wd = new QVBoxLayout;
    wd->addWidget(btn_workingdir);
    auto *font = new QVBoxLayout;
    font->addWidget(btn_font);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(named(group(page, wd), "box_workingdir", "Working directory"));
    layout->addWidget(named(group(page, font), "box_font", "Default font settings"));
    layout->addStretch();
    // The callback is tested at click time; calling an empty std::function would throw
    // std::bad_function_call.
    connect(btn_workingdir, &QPushButton::clicked, this, [this] {
        if (m_ctx.moveWorkingDirectory)
            m_ctx.moveWorkingDirectory();
    });
    connect(btn_font, &QPushButton::clicked, this, &Tset1::changeDefaultFont);
    return page;
}

QWidget *Tset1::buildUserPage()
{
    auto *page = new QWidget(this);
    checkbox_savesettingsonquit = named(new QCheckBox(page), "checkbox_savesettingsonquit",
                                        "Save change on closing Lorvenda ZQ");
    checkbox_autoopen
        = named(new QCheckBox(page), "checkbox_autoopen", "Open last loaded entry on start up");
    auto *entries = new QVBoxLayout;
    entries->addWidget(checkbox_savesettingsonquit);
    entries->addWidget(checkbox_autoopen);

    checkbox_hints = named(new QCheckBox(page), "checkbox_hints", "Show hints");
    checkbox_fade
        = named(new QCheckBox(page), "checkbox_fade", "Deactivate fade in and out effects");
    checkbox_winpos
        = named(new QCheckBox(page), "checkbox_winpos", "Save windows sizes and positions");
    checkbox_menus = named(new QCheckBox(page), "checkbox_menus", "Save menu selection");
    checkbox_count
        = named(new QCheckBox(page), "checkbox_count", "Display count of entries per day");
    auto *misc = new QVBoxLayout;
    for (QCheckBox *c :
         {checkbox_hints, checkbox_fade, checkbox_winpos, checkbox_menus, checkbox_count})
        misc->addWidget(c);

    btn_changeavatar = named(new QPushButton(page), "btn_changeavatar", "Change avatar");
    auto *avatar = new QVBoxLayout;
    avatar->addWidget(btn_changeavatar);

    compressionList = new QComboBox(page);
    compressionList->setObjectName(QStringLiteral("compressionList"));
    // Creates five blank rows only to fix the indices. loadTexts() names them and can rename them
    // later without disturbing the selection.
    for (int i = 0; i < 5; ++i)
        compressionList->addItem(QString());
    auto *backup = new QFormLayout;
    backup->addRow(named(new QLabel(page), "label_compressionlevel", "Level of compression"),
                   compressionList);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(named(group(page, entries), "box_entries", "Entries"));
    layout->addWidget(named(group(page, misc), "box_misc", "Miscellaneous"));
    layout->addWidget(named(group(page, avatar), "box_avatar", "Avatar"));
    layout->addWidget(named(group(page, backup), "box_backup", "Backup of entries"));
    layout->addStretch();
    // The callback's result, whether a new avatar was stored, is not used here; nothing in the
    // dialog depends on it.
    connect(btn_changeavatar, &QPushButton::clicked, this, [this] {
        if (m_ctx.changeAvatar)
            m_ctx.changeAvatar();
    });
    return page;
}

QWidget *Tset1::buildSecurityPage()
{
    auto *page = new QWidget(this);
    btn_changepw = named(new QPushButton(page), "btn_changepw", "Change password");
    btn_changequest = named(new QPushButton(page), "btn_changequest", "Change security question");
    btn_addquest = named(new QPushButton(page), "btn_addquest", "Add security question");
    auto *box = new QVBoxLayout;
    box->addWidget(btn_changepw);
    box->addWidget(btn_changequest);
    box->addWidget(btn_addquest);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(named(group(page, box), "box_security", "Security"));
    layout->addStretch();
    // Wraps the test for an empty callback once for all three buttons. The connections capture
    // this and pass the member at click time, so no copy of the callback is stored in them.
    auto call = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    connect(btn_changepw, &QPushButton::clicked, this,
            [this, call] { call(m_ctx.changePassword); });
    connect(btn_changequest, &QPushButton::clicked, this,
            [this, call] { call(m_ctx.changeSecurityQuestion); });
    connect(btn_addquest, &QPushButton::clicked, this,
            [this, call] { call(m_ctx.addSecurityQuestion); });
    return page;
}

QWidget *Tset1::buildPrinterPage()
{
    auto *page = new QWidget(this);
    spinTop = marginSpin(page, "spinTop");
    spinRight = marginSpin(page, "spinRight");
    spinLeft = marginSpin(page, "spinLeft");
    spinBottom = marginSpin(page, "spinBottom");
    auto *margins = new QFormLayout;
    margins->addRow(named(new QLabel(page), "label_top", "top"), spinTop);
    margins->addRow(named(new QLabel(page), "label_right", "right"), spinRight);
    margins->addRow(named(new QLabel(page), "label_left", "left"), spinLeft);
    margins->addRow(named(new QLabel(page), "label_bottom", "bottom"), spinBottom);

    checkbox_newpage
        = named(new QCheckBox(page), "checkbox_newpage", "Start new page for every entry");
    auto *more = new QVBoxLayout;
    more->addWidget(checkbox_newpage);

    auto *top = new QHBoxLayout;
    top->addWidget(named(group(page, margins), "box_printborders", "Gap to borders (in inch)"));
    top->addWidget(named(group(page, more), "box_printeradditional", "More settings"), 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(buildHeaderGroup(), 1);
    return page;
}

// The controls start with the dialog as parent and move into their groups when the layouts are
// installed. The placeholder button must exist before buildPlaceholderMenu() is called, since that
// attaches the menu to it.
QWidget *Tset1::buildHeaderGroup()
{
    checkbox_insertheader
        = named(new QCheckBox(this), "checkbox_insertheader", "Add header before every entry");
    checkbox_blankafterheader
        = named(new QCheckBox(this), "checkbox_blankafterheader", "Insert blank line after header");
    headerEditor = new RichEdit(this);
    headerEditor->setObjectName(QStringLiteral("headerEditor"));
    headerEditor->setMinimumHeight(90);
    label_printerfont = named(new QPushButton(this), "label_printerfont",
                              "Change font settings for selected text");
    label_printerfont->setFlat(true);
    label_printerfont->setCursor(Qt::PointingHandCursor);
    placeholderButton = named(new QToolButton(this), "btn_placeholders", "Insert placeholder");
    placeholderButton->setPopupMode(QToolButton::InstantPopup);
    buildPlaceholderMenu();

    headerPreview = new RichEdit(this);
    headerPreview->setObjectName(QStringLiteral("headerPreview"));
    headerPreview->setDisplayOnly(true);
    headerPreview->setMinimumHeight(90);
    auto *previewLayout = new QVBoxLayout;
    previewLayout->addWidget(headerPreview);
    box_printerpreview = named(group(this, previewLayout), "box_printerpreview", "Preview");

    auto *tools = new QHBoxLayout;
    tools->addWidget(label_printerfont);
    tools->addStretch();
    tools->addWidget(placeholderButton);
    auto *header = new QVBoxLayout;
    header->addWidget(checkbox_insertheader);
    header->addWidget(checkbox_blankafterheader);
    header->addWidget(headerEditor, 1);
    header->addLayout(tools);
    header->addWidget(box_printerpreview, 1);

    // Connected only after both editors exist, because refreshPreview() reads one and writes the
    // other. Only the editor's signal is connected, so filling the preview cannot start another
    // refresh.
    connect(headerEditor, &QTextEdit::textChanged, this, &Tset1::refreshPreview);
    connect(label_printerfont, &QPushButton::clicked, this, &Tset1::changeHeaderFont);
    return named(group(this, header), "box_header", "Header");
}

void Tset1::buildPlaceholderMenu()
{
    placeholderMenu = new QMenu(this);
    placeholderMenu->setObjectName(QStringLiteral("placeholderMenu"));
    for (const PlaceholderItem &item : kPlaceholderMenu) {
        if (!item.placeholder) {
            placeholderMenu->addSeparator();
            continue;
        }
        // Created without text; the entry registered in m_texts lets loadTexts() supply it.
        // QAction is not a widget, which is why the registry holds QObject pointers.
        QAction *a = placeholderMenu->addAction(QString());
        a->setObjectName(QLatin1String(item.key));
        m_texts.append({a, item.key, item.englishDefault});
        const QString text = QLatin1String(item.placeholder);
        connect(a, &QAction::triggered, this, [this, text] { insertPlaceholder(text); });
    }
    placeholderMenu->addSeparator();
    QAction *restore = placeholderMenu->addAction(QString());
    restore->setObjectName(QStringLiteral("popup_default"));
    m_texts.append({restore, "popup_default", "Restore default"});
    // Restoring only changes the editor's content. The user's stored header is replaced when the
    // dialog is saved, so cancelling keeps it.
    connect(restore, &QAction::triggered, this, &Tset1::restoreDefaultHeader);
    placeholderButton->setMenu(placeholderMenu);
}

QWidget *Tset1::buildAudioPage()
{
    auto *page = new QWidget(this);
    voiceList = new QComboBox(page);
    voiceList->setObjectName(QStringLiteral("voiceList"));
    auto *box = new QVBoxLayout;
    box->addWidget(voiceList);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(named(group(page, box), "box_audio", "Voice for reading entries"));
    layout->addStretch();
    return page;
}

QWidget *Tset1::buildInternetPage()
{
    auto *page = new QWidget(this);
    autoupdate_option1 = named(new QRadioButton(page), "autoupdate_option1",
                               "Never check automatically for updates ");
    autoupdate_option2
        = named(new QRadioButton(page), "autoupdate_option2", "Check at start up of Lorvenda ZQ");
    autoupdate_option3
        = named(new QRadioButton(page), "autoupdate_option3", "Check every 2 weeks for updates");
    // The three buttons share a parent and are therefore mutually exclusive. Checking the first
    // gives the group a definite state before anything is loaded.
    autoupdate_option1->setChecked(true);
    auto *updates = new QVBoxLayout;
    for (QRadioButton *r : {autoupdate_option1, autoupdate_option2, autoupdate_option3})
        updates->addWidget(r);

    checkbox_activeonline = named(new QCheckBox(page), "checkbox_activeonline", "Log in online");
    mailEdit = new QLineEdit(page);
    mailEdit->setObjectName(QStringLiteral("mailEdit"));
    passwordEdit = new QLineEdit(page);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto *account = new QFormLayout;
    account->addRow(checkbox_activeonline);
    account->addRow(named(new QLabel(page), "label_mail", "Mail-Address"), mailEdit);
    account->addRow(named(new QLabel(page), "label_pw", "Password"), passwordEdit);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        named(group(page, updates), "box_autoupdate", "Auto-check for updates for Lorvenda ZQ"));
    box_onlineaccount
        = named(group(page, account), "box_onlineaccount", "Credentials for online account");
    layout->addWidget(box_onlineaccount);
    layout->addStretch();
    connect(checkbox_activeonline, &QCheckBox::toggled, this, &Tset1::onlineBoxToggled);
    // The check box starts unchecked and has emitted nothing yet, so the read-only state of the
    // two fields is set by hand to match it.
    onlineBoxToggled(false);
    return page;
}

QWidget *Tset1::buildDesignPage()
{
    auto *page = new QWidget(this);
    designList = new QComboBox(page);
    designList->setObjectName(QStringLiteral("designList"));
    designPicture = new QLabel(page);
    designPicture->setObjectName(QStringLiteral("designPicture"));
    designPicture->setAlignment(Qt::AlignCenter);
    // This size is also the fallback target in showDesignPicture() when the label has no usable
    // area of its own.
    designPicture->setMinimumSize(320, 200);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(designList);
    layout->addWidget(designPicture, 1);
    connect(designList, &QComboBox::currentIndexChanged, this, &Tset1::showDesignPicture);
    return page;
}

// --- texts
// ------------------------------------------------------------------------------------------

void Tset1::loadTexts()
{
    // Translates the window title, then each registered object, then the compression names. The
    // setter depends on the object's actual type; a registered object of a type outside the four
    // branches would silently keep its old text.
    setWindowTitle(translate(kSection, QStringLiteral("caption"), QStringLiteral("Settings")));
    for (const TextRef &t : std::as_const(m_texts)) {
        const QString text
            = translate(kSection, QLatin1String(t.key), QLatin1String(t.englishDefault));
        // QAbstractButton covers push buttons, tool buttons, check boxes and radio buttons, so one
        // branch serves them all.
        if (auto *b = qobject_cast<QAbstractButton *>(t.widget))
            b->setText(text);
        else if (auto *g = qobject_cast<QGroupBox *>(t.widget))
            g->setTitle(text);
        else if (auto *l = qobject_cast<QLabel *>(t.widget))
            l->setText(text);
        else if (auto *a = qobject_cast<QAction *>(t.widget))
            a->setText(text);
    }
    // The level names change, the selected level stays.
    for (int i = 0; i < 5; ++i)
        compressionList->setItemText(i, translate(kSection, QLatin1String(kCompressionKeys[i][0]),
                                                  QLatin1String(kCompressionKeys[i][1])));
    releaseLanguageFile();
}

void Tset1::showEvent(QShowEvent *event)
{
    // Texts are looked up again at each show, before the base class handles the event, so a dialog
    // that is kept and shown again does not rely on the captions from its construction.
    loadTexts();
    QDialog::showEvent(event);
}

// --- loading and saving
// ----------------------------------------------------------------------------

void Tset1::loadsettings()
{
    using namespace UserKeys;
    const UserSettings s(m_ctx.userdir);
    checkbox_autoopen->setChecked(s.readBool(autoload));
    checkbox_hints->setChecked(s.readBool(tooltips));
    checkbox_menus->setChecked(s.readBool(saveMenues));
    // The last menu and tab have no control in the dialog. They are read here only so that
    // appliedSettings() can pass them on, and savesettings() does not write them.
    m_lastMenu = s.readInt(lastMenu);
    m_lastTab = s.readInt(lastTab);
    checkbox_savesettingsonquit->setChecked(s.readBool(autosave));
    checkbox_winpos->setChecked(s.readBool(savewindowpos));
    checkbox_fade->setChecked(s.readBool(deactivateani));
    checkbox_count->setChecked(s.readBool(showentrycount));

    // An index outside the five rows leaves the list without a selection, and savesettings() then
    // stores 0, the first row.
    compressionList->setCurrentIndex(s.compressionLevel());
    voiceList->setCurrentIndex(voiceIndexFor(m_ctx.voices, s.readText(selVoice)));

    // The reverse of the mapping in savesettings(): 1 is the check at start-up, 2 the two-week
    // check, and anything else means never. A stored 5 thus selects the first option, and the next
    // save writes 0.
    switch (s.readInt(updateInterval)) {
    case 1:
        autoupdate_option2->setChecked(true);
        break;
    case 2:
        autoupdate_option3->setChecked(true);
        break;
    default:
        autoupdate_option1->setChecked(true);
        break;
    }

    const QString design = s.designName();
    designList->setCurrentIndex(-1); // a design no longer installed selects none
    for (int i = 0; i < designList->count(); ++i) {
        // Case is ignored so that a stored "classic" still finds a design listed as "Classic". The
        // first match wins, and a later save stores the spelling from the list.
        if (designList->itemText(i).compare(design, Qt::CaseInsensitive) == 0) {
            designList->setCurrentIndex(i);
            break;
        }
    }
    showDesignPicture();

    checkbox_insertheader->setChecked(s.printCaptions());
    checkbox_blankafterheader->setChecked(s.emptyLine());
    checkbox_newpage->setChecked(s.newPageNewEntry());

    // The user's own header takes precedence over the shipped one. The choice rests on existence
    // alone: an existing file that cannot be opened does not fall back to the default.
    if (QFile::exists(m_ctx.userdir + kHeaderFile))
        loadHeaderFile(m_ctx.userdir + kHeaderFile);
    else
        restoreDefaultHeader();

    const PrintMargins m = s.printMargins();
    spinLeft->setValue(m.left);
    spinRight->setValue(m.right);
    spinTop->setValue(m.top);
    spinBottom->setValue(m.bottom);

    // Without account data an empty account clears the fields and the group is disabled.
    // saveOnlineAccount() tests the same optional, so these blanks are not written over the stored
    // keys.
    const SettingsContext::OnlineAccount online
        = m_ctx.online.value_or(SettingsContext::OnlineAccount{});
    box_onlineaccount->setEnabled(m_ctx.online.has_value());
    mailEdit->setText(online.mail);
    passwordEdit->setText(online.password);
    checkbox_activeonline->setChecked(online.active);
    // toggled() is not emitted when the box already has the requested state, so the read-only
    // state is set explicitly to hold in either case.
    onlineBoxToggled(online.active);
}

bool Tset1::savesettings(QString *error)
{
    using namespace UserKeys;
    // Writes in a fixed sequence: the individual keys, the header file, the margins, the online
    // account. The first failure ends it with false, and whatever was written before that stays
    // written. The error pointer may be null.
    UserSettings s(m_ctx.userdir);
    const int interval = autoupdate_option3->isChecked()   ? 2
                         : autoupdate_option2->isChecked() ? 1
                                                           : 0;
    // A list the program could not fill shows nothing of the stored value: that stays untouched.
    const auto writeChoice = [&s, error](const SettingKey &key, const QComboBox *list) {
        // Returning true counts as success, so an empty list does not break the chain of writes
        // below.
        if (list->count() == 0)
            return true;
        // A filled list with nothing selected stores an empty text. The design is deliberately not
        // written through this helper, because there a missing selection must leave the stored
        // name alone.
        return s.writeText(key, list->currentIndex() >= 0 ? list->currentText() : QString(), error);
    };
    // The && chain stops at the first failed write, so the error text describes that failure and
    // no later write can replace it.
    const bool ok = s.writeBool(autoload, checkbox_autoopen->isChecked(), error)
                    && s.writeBool(saveMenues, checkbox_menus->isChecked(), error)
                    && s.writeBool(autosave, checkbox_savesettingsonquit->isChecked(), error)
                    && s.writeBool(savewindowpos, checkbox_winpos->isChecked(), error)
                    && s.writeBool(deactivateani, checkbox_fade->isChecked(), error)
                    && s.writeBool(showentrycount, checkbox_count->isChecked(), error)
                    && s.writeInt(compressionlevel, qMax(0, compressionList->currentIndex()), error)
                    && s.writeBool(tooltips, checkbox_hints->isChecked(), error)
                    && writeChoice(selVoice, voiceList)
                    // a design that is no longer installed stays chosen until another is picked
                    && (designList->currentIndex() < 0
                        || s.writeText(designName, designList->currentText(), error))
                    && s.writeInt(updateInterval, interval, error)
                    && s.writeBool(printcaptions, checkbox_insertheader->isChecked(), error)
                    && s.writeBool(emptyline, checkbox_blankafterheader->isChecked(), error)
                    && s.writeBool(newpagenewentry, checkbox_newpage->isChecked(), error);
    if (!ok)
        return false;

    // Replaced only when the new template is completely written: a full disk keeps the old one.
    QSaveFile header(m_ctx.userdir + kHeaderFile);
    const QByteArray bytes = headerEditor->saveBytes();
    if (!header.open(QIODevice::WriteOnly)) {
        if (error)
            *error = header.errorString();
        return false;
    }
    // The commit is reached only after all bytes were written. Leaving without a commit makes
    // QSaveFile discard its temporary file, and the existing header remains.
    if (!writeAll(header, bytes, error) || !commitSaveFile(header, error))
        return false;
    // The values are given by position as left, right, top, bottom. They are all plain integers,
    // so two swapped values would still compile and would be noticed only in the stored margins.
    const PrintMargins margins{spinLeft->value(), spinRight->value(), spinTop->value(),
                               spinBottom->value()};
    // The account comes last, so a callback that stores it and acts on it runs only once
    // everything else has been saved.
    return s.writePrintMargins(margins, error) && saveOnlineAccount(error);
}

bool Tset1::saveOnlineAccount(QString *error)
{
    using namespace UserKeys;
    // No account data means there is nothing to store, which counts as success and leaves the
    // stored online keys untouched.
    if (!m_ctx.online)
        return true;
    const SettingsContext::OnlineAccount account{mailEdit->text(), passwordEdit->text(),
                                                 checkbox_activeonline->isChecked()};
    // An installed callback takes over completely: its result is final, and the direct write below
    // is not tried as a second attempt when it fails.
    if (m_ctx.saveOnlineAccount)
        return m_ctx.saveOnlineAccount(this, account, error);
    // mail and pwd in one cipher run, as every version reads them.
    const QStringList stored = encryptSecretRun({account.mail, account.password});
    // The result must hold exactly two texts, in the order mail, password. Any other size is
    // reported as a cipher failure, which also keeps the indexing below within bounds.
    if (stored.size() != 2) {
        if (error)
            *error = QStringLiteral("Cipher not initialized");
        return false;
    }
    IniFile ini(UserSettings(m_ctx.userdir).path());
    // All three keys go into one call under the section of the mail key, so the password and
    // active keys have to belong to that same section. The active flag is written as the text 1 or
    // 0.
    return ini.writeStrings(QString::fromLatin1(onlineMail.section),
                            {{QString::fromLatin1(onlineMail.key), stored[0]},
                             {QString::fromLatin1(onlinePwd.key), stored[1]},
                             {QString::fromLatin1(onlineActive.key),
                              account.active ? QStringLiteral("1") : QStringLiteral("0")}},
                            error);
}

AppliedSettings Tset1::appliedSettings() const
{
    // Read straight from the controls, so it reflects unsaved edits too; saveAndApply() calls it
    // only after a successful save.
    AppliedSettings a;
    a.showHints = checkbox_hints->isChecked();
    a.saveMenus = checkbox_menus->isChecked();
    a.lastMenu = m_lastMenu;
    a.lastTab = m_lastTab;
    a.autoSaveDiary = checkbox_savesettingsonquit->isChecked();
    // The check box means "deactivate", so its state is inverted: checked gives animations =
    // false.
    a.animations = !checkbox_fade->isChecked();
    a.showEntryCount = checkbox_count->isChecked();
    a.voiceIndex = voiceList->currentIndex();
    return a;
}

void Tset1::saveAndApply()
{
    QString error;
    // On failure the dialog stays open with the user's input intact, and nothing is applied to the
    // target.
    if (!savesettings(&error)) {
        ui::Prompt::error(this, error);
        return;
    }
    applySettings(*this, m_target);
    // The confirmation appears if there is no target or if the target reports that its current
    // action is finished. The dialog is accepted in either case, because the settings are already
    // saved.
    if (!m_target || m_target->finishedCurrentAction())
        ui::Prompt::information(this, msg(MSG_SETTINGSAPPLIED));
    accept();
}

void Tset1::switchToTab(int index)
{
    // This also covers the start: switchToTab(-1) on a new dialog does nothing, since the empty
    // page is already shown.
    if (index == m_currentTab)
        return;
    // Indices outside the list and the unused slot both give null. For example, 5 or 42 shows the
    // empty page and sets m_currentTab to -1, not to the number requested.
    QWidget *page = index >= 0 && index < m_pageWidgets.size() ? m_pageWidgets.at(index) : nullptr;
    pages->setCurrentWidget(page ? page : m_emptyPage);
    m_currentTab = page ? index : -1;
    // Keeps the buttons in step when the page is chosen from code, as openSettingsDialog() does,
    // and not by a click.
    for (const auto &[button, buttonIndex] : std::as_const(m_pageButtons))
        button->setChecked(buttonIndex == m_currentTab);
}

// --- header editor
// ---------------------------------------------------------------------------------

void Tset1::loadHeaderFile(const QString &path)
{
    QFile file(path);
    // If the file cannot be opened, the editor keeps its content. The result of loading is ignored
    // as well, so a caller gets no sign of a failure.
    if (file.open(QIODevice::ReadOnly))
        (void)headerEditor->loadBytes(file.readAll());
}

void Tset1::insertPlaceholder(const QString &placeholder)
{
    // Goes in at the cursor and replaces selected text. The placeholder stays literal in the
    // editor and is expanded only for the preview and for printing.
    headerEditor->insertPlainText(placeholder);
}

// The shipped template in the interface language ("default_printheader_de_DE.rtf"), else the
// English one.
void Tset1::restoreDefaultHeader()
{
    // The language code forms part of the file name. If neither this file nor the English one
    // exists, the editor is left unchanged.
    const QString translated = m_ctx.curdir + QStringLiteral("default_printheader_") + getLangCode()
                               + QStringLiteral(".rtf");
    if (QFile::exists(translated))
        loadHeaderFile(translated);
    else if (QFile::exists(m_ctx.curdir + kHeaderFile))
        loadHeaderFile(m_ctx.curdir + kHeaderFile);
}

void Tset1::refreshPreview()
{
    // Expanded in memory, exactly as printing expands the file, so no scratch file is left behind.
    QByteArray expanded;
    // With no entry open the array stays empty, and the hidden preview is loaded with nothing.
    // Otherwise the editor's current, unsaved content is expanded, so the preview follows each
    // edit.
    if (m_ctx.entryOpened)
        expanded
            = expandHeaderSource(headerEditor->saveBytes(), m_ctx.openedEntry, interfaceLocale());
    (void)headerPreview->loadBytes(expanded);
}

void Tset1::changeHeaderFont()
{
    // Starts the font prompt with the look of the current selection, so confirming without changes
    // keeps it. Cancelling leaves the text as it is.
    QFont font(headerEditor->selectionFontName());
    // QFont accepts only positive point sizes, so when the selection reports none the font keeps
    // its default size.
    if (headerEditor->selectionFontSize() > 0)
        font.setPointSizeF(headerEditor->selectionFontSize());
    const RichEdit::Styles st = headerEditor->selectionStyles();
    font.setBold(st.bold);
    font.setItalic(st.italic);
    font.setUnderline(st.underline);
    font.setStrikeOut(st.strikeOut);
    if (!ui::Prompt::font(this, &font))
        return;
    // Family, size and styles are all written to the whole selection, so text with mixed
    // formatting becomes uniform after the prompt is confirmed.
    headerEditor->setSelectionFontName(font.family());
    headerEditor->setSelectionFontSize(font.pointSizeF());
    headerEditor->setSelectionStyles(
        {font.bold(), font.italic(), font.underline(), font.strikeOut()});
}

void Tset1::changeDefaultFont()
{
    // Works directly on the stored settings and not on a control: a confirmed font is written at
    // once, and cancelling the settings dialog afterwards does not take it back.
    UserSettings s(m_ctx.userdir);
    // An unreadable stored font is reported and the default font is offered instead: choosing a
    // font here is how the user repairs the key.
    bool parsed = true;
    FontText stored = s.defaultFont(&parsed);
    if (!parsed)
        ui::Prompt::error(this, msg(MSG_ERRORLOADINGFONT));
    QFont font = stored.font();
    if (!ui::Prompt::font(this, &font))
        return;
    stored.setFont(font);
    QString error;
    if (!s.writeDefaultFont(stored, &error))
        ui::Prompt::error(this, error);
}

// --- other pages
// ------------------------------------------------------------------------------------

void Tset1::showDesignPicture()
{
    // The first design of that name, as the book view finds it.
    const QString name = designList->currentText();
    const auto design
        = std::find_if(m_ctx.designs.cbegin(), m_ctx.designs.cend(),
                       [&name](const SettingsContext::Design &d) { return d.name == name; });
    // The tests rely on their order: the iterator is dereferenced only after the comparison with
    // cend(). Each early return in this method leaves the previous picture in place and does not
    // clear the label.
    if (designList->currentIndex() < 0 || design == m_ctx.designs.cend()
        || design->background.isEmpty())
        return;
    const QString file = m_ctx.dBookDir + design->background;
    if (!QFileInfo(file).isFile())
        return;
    const QPixmap pixmap(file);
    // The file can exist and still not be a readable image; a null pixmap must not replace the
    // picture shown.
    if (pixmap.isNull())
        return;
    // An empty area would give the scaling no target, so the label's minimum of 320 by 200 is
    // used. The aspect ratio is kept: a 640 by 640 picture becomes 200 by 200 there.
    const QSize room = designPicture->contentsRect().size();
    designPicture->setPixmap(pixmap.scaled(room.isEmpty() ? designPicture->minimumSize() : room,
                                           Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tset1::onlineBoxToggled(bool on)
{
    // The fields become read-only, not cleared, so mail and password stay visible to
    // saveOnlineAccount() and are stored even when the login is switched off.
    mailEdit->setReadOnly(!on);
    passwordEdit->setReadOnly(!on);
}

// --- openers
// ---------------------------------------------------------------------------------------

int openSettingsDialog(QWidget *parent, const SettingsContext &context, SettingsTarget *target,
                       int tab)
{
    // The dialog lives on the stack for exactly one run, so it is created and loaded afresh for
    // each call. A negative tab skips the switch and leaves the empty page showing.
    Tset1 dialog(context, target, parent);
    dialog.loadsettings();
    if (tab >= 0)
        dialog.switchToTab(tab);
    return dialog.exec();
}

void applySettings(const Tset1 &dialog, SettingsTarget *target)
{
    // Forwards to the overload that takes the plain state, so the target never needs to know the
    // dialog class.
    applySettings(dialog.appliedSettings(), target);
}

} // namespace lrvzq
