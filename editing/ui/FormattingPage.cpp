/*
 * Builds a ribbon page of five groups side by side: clipboard, font, colours, search and insert.
 * The constructor creates the empty groups first, the build functions then fill their bodies, and
 * loadTexts runs last because it writes to controls made by all of them. The page connects no
 * signals itself; its controls are public pointers that other code connects to and updates. The
 * object names of the groups are also the keys of their captions.
 */
#include "editing/ui/FormattingPage.h"

#include "editing/ui/EditingTexts.h"
#include "editing/ui/RibbonWidgets.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lrvzq::editing {

namespace {

// Makes a small checkable button whose letter shows its own effect: style is a setter of QFont, so
// passing &QFont::setBold gives a bold B. Being checkable, the button can stay pressed to show
// that a style is on.
QToolButton *styleButton(const QString &name, const QString &letter, QWidget *parent,
                         void (QFont::*style)(bool))
{
    QToolButton *b = ribbonButton(name, parent);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setText(letter);
    // font() is changed as a copy; the button takes on the style only when setFont hands it back.
    QFont f = b->font();
    (f.*style)(true);
    b->setFont(f);
    b->setFixedSize(26, 26);
    return b;
}

} // namespace

FormattingPage::FormattingPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_textformatting"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    clipboardGroup = new RibbonGroup(QStringLiteral("sub_textformatting_1"), this);
    fontGroup = new RibbonGroup(QStringLiteral("sub_textformatting_2"), this);
    coloursGroup = new RibbonGroup(QStringLiteral("sub_textformatting_3"), this);
    searchGroup = new RibbonGroup(QStringLiteral("sub_textformatting_4"), this);
    insertGroup = new RibbonGroup(QStringLiteral("sub_textformatting_5"), this);
    // The order in this list is the order on the page. The stretch added after it takes the spare
    // width, so the groups stay together instead of spreading out.
    for (RibbonGroup *g : {clipboardGroup, fontGroup, coloursGroup, searchGroup, insertGroup})
        layout->addWidget(g);
    layout->addStretch(1);
    // The group bodies exist from here on, which the build functions need. The control pointers
    // have no value until these calls have run.
    buildClipboard();
    buildFont();
    buildColours();
    buildSearchAndInsert();
    loadTexts();
}

// Paste is the large button with its text under the icon and spans both rows. The small Cut and
// Copy buttons beside it show only an icon and get their words as tool tips.
void FormattingPage::buildClipboard()
{
    QWidget *body = clipboardGroup->body();
    PasteButton1 = ribbonButton(QStringLiteral("PasteButton1"), body, true);
    PasteButton1->setIcon(clipboardIcon());
    CutButton1 = ribbonButton(QStringLiteral("CutButton1"), body);
    CutButton1->setIcon(glyphIcon(QStringLiteral("✂")));
    CopyButton1 = ribbonButton(QStringLiteral("CopyButton1"), body);
    CopyButton1->setIcon(glyphIcon(QStringLiteral("❐")));
    auto *layout = new QGridLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PasteButton1, 0, 0, 2, 1);
    layout->addWidget(CutButton1, 0, 1);
    layout->addWidget(CopyButton1, 1, 1);
}

void FormattingPage::buildFont()
{
    QWidget *body = fontGroup->body();
    AdvOfficeFontSelector1 = new QFontComboBox(body);
    AdvOfficeFontSelector1->setObjectName(QStringLiteral("AdvOfficeFontSelector1"));
    AdvOfficeFontSelector1->setEditable(false);
    AdvOfficeFontSelector1->setMinimumWidth(150);
    AdvOfficeFontSizeSelector1 = new QComboBox(body);
    AdvOfficeFontSizeSelector1->setObjectName(QStringLiteral("AdvOfficeFontSizeSelector1"));
    // Editable lets the user type a size that is not in the list, such as 13; NoInsert keeps the
    // typed value from being added to the list.
    AdvOfficeFontSizeSelector1->setEditable(true);
    AdvOfficeFontSizeSelector1->setInsertPolicy(QComboBox::NoInsert);
    // The items carry the size as text only, without item data, so a reader has to convert the
    // text to a number.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        AdvOfficeFontSizeSelector1->addItem(QString::number(size));
    AdvOfficeFontSizeSelector1->setFixedWidth(60);
    AdvGlowButton5 = ribbonButton(QStringLiteral("AdvGlowButton5"), body);
    AdvGlowButton5->setIcon(glyphIcon(QStringLiteral("A+")));
    AdvGlowButton4 = ribbonButton(QStringLiteral("AdvGlowButton4"), body);
    AdvGlowButton4->setIcon(glyphIcon(QStringLiteral("A-")));
    BoldButton
        = styleButton(QStringLiteral("BoldButton"), QStringLiteral("B"), body, &QFont::setBold);
    KusivButton
        = styleButton(QStringLiteral("KusivButton"), QStringLiteral("I"), body, &QFont::setItalic);
    UnderlineButton = styleButton(QStringLiteral("UnderlineButton"), QStringLiteral("U"), body,
                                  &QFont::setUnderline);
    LinedOutButton = styleButton(QStringLiteral("LinedOutButton"), QStringLiteral("S"), body,
                                 &QFont::setStrikeOut);
    AdvGlowButton11 = ribbonButton(QStringLiteral("AdvGlowButton11"), body);
    AdvGlowButton11->setIcon(alignmentIcon(Qt::AlignLeft));
    AdvGlowButton10 = ribbonButton(QStringLiteral("AdvGlowButton10"), body);
    AdvGlowButton10->setIcon(alignmentIcon(Qt::AlignHCenter));
    AdvGlowButton9 = ribbonButton(QStringLiteral("AdvGlowButton9"), body);
    AdvGlowButton9->setIcon(alignmentIcon(Qt::AlignRight));

    // The two row layouts start without a parent; addLayout below hands them to the body's layout,
    // which then owns them.
    auto *top = new QHBoxLayout;
    top->addWidget(AdvOfficeFontSelector1, 1);
    top->addWidget(AdvOfficeFontSizeSelector1);
    top->addWidget(AdvGlowButton5);
    top->addWidget(AdvGlowButton4);
    auto *bottom = new QHBoxLayout;
    for (QToolButton *b : {BoldButton, KusivButton, UnderlineButton, LinedOutButton})
        bottom->addWidget(b);
    bottom->addSpacing(10);
    for (QToolButton *b : {AdvGlowButton11, AdvGlowButton10, AdvGlowButton9})
        bottom->addWidget(b);
    bottom->addStretch(1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

// The setColor calls only choose the starting colour of the bar in the icon and emit no
// colorChosen. The text colour button gets no such call and keeps the colour it was constructed
// with.
void FormattingPage::buildColours()
{
    QWidget *body = coloursGroup->body();
    AdvOfficeTextColorSelector1 = new ColorSelectorButton(
        QStringLiteral("AdvOfficeTextColorSelector1"), QStringLiteral("A"), body);
    AdvOfficeColorSelector2 = new ColorSelectorButton(QStringLiteral("AdvOfficeColorSelector2"),
                                                      QStringLiteral("ab"), body);
    AdvOfficeColorSelector2->setColor(Qt::yellow);
    AdvOfficeColorSelector1 = new ColorSelectorButton(QStringLiteral("AdvOfficeColorSelector1"),
                                                      QStringLiteral("▦"), body);
    AdvOfficeColorSelector1->setColor(Qt::white);
    auto *layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AdvOfficeTextColorSelector1);
    layout->addWidget(AdvOfficeColorSelector2);
    layout->addWidget(AdvOfficeColorSelector1);
}

void FormattingPage::buildSearchAndInsert()
{
    AdvGlowButton1 = ribbonButton(QStringLiteral("AdvGlowButton1"), searchGroup->body(), true);
    AdvGlowButton1->setIcon(magnifierIcon());
    auto *searchLayout = new QHBoxLayout(searchGroup->body());
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(AdvGlowButton1);

    AdvGlowButton17 = ribbonButton(QStringLiteral("AdvGlowButton17"), insertGroup->body(), true);
    AdvGlowButton17->setIcon(pictureIcon());
    AdvOfficeCharacterSelector1 = new CharacterSelector(insertGroup->body());
    auto *insertLayout = new QHBoxLayout(insertGroup->body());
    insertLayout->setContentsMargins(0, 0, 0, 0);
    insertLayout->addWidget(AdvGlowButton17);
    insertLayout->addWidget(AdvOfficeCharacterSelector1);
}

// Can run again after a language change, as it only replaces captions, texts and tool tips. It
// does not release the language file, unlike FindDialog::loadTexts; that is left to the caller.
void FormattingPage::loadTexts()
{
    clipboardGroup->setCaption(text("sub_textformatting_1", "Clipboard"));
    fontGroup->setCaption(text("sub_textformatting_2", "Font"));
    coloursGroup->setCaption(text("sub_textformatting_3", "Colours"));
    searchGroup->setCaption(text("sub_textformatting_4", "Search"));
    insertGroup->setCaption(text("sub_textformatting_5", "Insert"));
    PasteButton1->setText(text("paste", "Paste"));
    CopyButton1->setToolTip(text("copy_hint_title", "Copies selected text to clipboard"));
    CutButton1->setToolTip(text("cut_hint_title", "Cuts selected text to clipboard"));
    BoldButton->setToolTip(text("bold_button_hint_title", "Bold"));
    KusivButton->setToolTip(text("italic_button_hint_title", "Italic"));
    UnderlineButton->setToolTip(text("underlined_button_hint_title", "Underlined"));
    LinedOutButton->setToolTip(text("linedout_button_hint_title", "Lined out"));
    // ColorSelectorButton::choose also passes the tool tip to its colour prompt, so the texts of
    // the three colour buttons serve both places.
    AdvOfficeTextColorSelector1->setToolTip(text("text_colour_hint_title", "Text colour"));
    AdvOfficeColorSelector1->setToolTip(text("bg_colour_hint_title", "Background colour"));
    AdvOfficeColorSelector2->setToolTip(
        text("highlight_colour_hint_title", "Highlight text colour"));
    AdvGlowButton1->setText(text("search", "Search entry"));
    AdvGlowButton17->setText(text("picture", "Picture"));
    AdvOfficeCharacterSelector1->setText(text("special_char", "Special characters"));
}

// Emits shown after the base class has handled the event, and on every show event rather than just
// the first, so receivers must cope with repeats.
void FormattingPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}

} // namespace lrvzq::editing
