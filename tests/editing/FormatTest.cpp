/*
 * Tests how the formatting page and the editor's text stay in step. The set-up writes one line
 * made of five differently formatted runs, and the tests then work in both directions: selecting
 * text must update the controls, and using a control must change the selected text. Colour choices
 * are answered from a queue filled before the click, and prompts are read back from PromptLog.
 * Positions in the tests are offsets into the text of the runs joined together.
 */
#include "tests/editing/EditingFixture.h"
#include "tests/support/PromptLog.h"

#include "editing/ui/RibbonWidgets.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTextCursor>
#include <QToolButton>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// "Plain Bold Ital Under Strike": one run per format.
struct TextRun
{
    const char *text;
    const char *family;
    int size;
    bool bold, italic, underline, strike;
    QColor colour;
    QColor highlight;
};

// The runs begin at 0, 6, 11, 16 and 22, and the text is 28 characters long. Changing a text here
// shifts the positions used throughout the tests below.
const TextRun runs[] = {
    {"Plain ", "DejaVu Sans", 12, false, false, false, false, Qt::black, {}},
    {"Bold ", "DejaVu Sans", 12, true, false, false, false, Qt::black, {}},
    {"Ital ", "DejaVu Serif", 16, false, true, false, false, Qt::black, {}},
    {"Under ", "DejaVu Sans", 12, false, false, true, false, Qt::red, {}},
    {"Strike", "DejaVu Sans", 20, false, false, false, true, Qt::black, Qt::yellow},
};

class FormatTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // The base font matches the first run, so the unformatted state and "Plain " look alike.
        editor->document()->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        QTextCursor c(editor->document());
        for (const TextRun &r : runs) {
            QTextCharFormat f;
            f.setFontFamilies({QString::fromLatin1(r.family)});
            f.setFontPointSize(r.size);
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontStrikeOut(r.strike);
            f.setForeground(r.colour);
            // An invalid colour stands for no highlight. Setting it anyway would give the run a
            // solid brush, while a later test expects Qt::NoBrush at position 7.
            if (r.highlight.isValid())
                f.setBackground(r.highlight);
            c.insertText(QString::fromLatin1(r.text), f);
        }
        // Building the text must not count as something the user can undo.
        editor->document()->clearUndoRedoStacks();
    }

    // A snapshot of what the controls display, kept apart from the format of the text so that the
    // two can be compared.
    struct Shown
    {
        QString family;
        QString size;
        bool bold, italic, underline, strike;
        QColor colour, background;
    };
    Shown shown() const
    {
        // The values are matched to the members of Shown by position, so both orders must change
        // together.
        return {page->AdvOfficeFontSelector1->currentText(),
                page->AdvOfficeFontSizeSelector1->currentText(),
                page->BoldButton->isChecked(),
                page->KusivButton->isChecked(),
                page->UnderlineButton->isChecked(),
                page->LinedOutButton->isChecked(),
                page->AdvOfficeTextColorSelector1->color(),
                page->AdvOfficeColorSelector1->color()};
    }
};

struct DisplayCase
{
    // The third number is an index into runs, naming the run whose format the controls must show.
    int start, length, run;
};

class FormatDisplay : public FormatTest, public testing::WithParamInterface<DisplayCase>
{
};

TEST_P(FormatDisplay, ControlsShowTheSelectionsFormat)
{
    const DisplayCase c = GetParam();
    select(c.start, c.length);
    const TextRun &r = runs[c.run];
    const Shown s = shown();
    EXPECT_EQ(s.family, QString::fromLatin1(r.family));
    // The selector holds text, so the size is compared as a string without decimals, such as "12".
    EXPECT_EQ(s.size, QString::number(r.size));
    EXPECT_EQ(s.bold, r.bold);
    EXPECT_EQ(s.italic, r.italic);
    EXPECT_EQ(s.underline, r.underline);
    EXPECT_EQ(s.strike, r.strike);
    EXPECT_EQ(s.colour, r.colour);
    // The page colour selector follows the selection's highlight (white without one).
    EXPECT_EQ(s.background, r.highlight.isValid() ? r.highlight : QColor(Qt::white));
    // A bare caret offers nothing to copy or cut, which the three rows of length 0 check.
    EXPECT_EQ(commands->RichEditCopyOut->isEnabled(), c.length > 0);
    EXPECT_EQ(commands->RichEditCutOut->isEnabled(), c.length > 0);
}

// The selections leave out the space that ends a run. The bare carets at 8, 13 and 25 stand
// strictly inside their runs, so the characters on both sides have the same format and the
// expected result is unambiguous.
INSTANTIATE_TEST_SUITE_P(Selections, FormatDisplay,
                         testing::Values(DisplayCase{0, 5, 0}, DisplayCase{6, 4, 1},
                                         DisplayCase{11, 4, 2}, DisplayCase{16, 5, 3},
                                         DisplayCase{22, 6, 4}, DisplayCase{8, 0, 1},
                                         DisplayCase{13, 0, 2}, DisplayCase{25, 0, 4}));

struct StyleCase
{
    int start, length;
    // A pointer to member lets the table name a button before any page exists; the test applies it
    // to the page of its own fixture.
    QToolButton *editing::FormattingPage::*button;
    bool bold, italic, underline, strike; // expected over the selection afterwards
};

class StyleApplication : public FormatTest, public testing::WithParamInterface<StyleCase>
{
};

// The buttons first take on the selection's format, then the click flips one of them and the
// resulting set is applied. The other styles must therefore survive: underlining "Bold" gives bold
// and underline.
TEST_P(StyleApplication, OneClickSetsTheWholeStyleSet)
{
    const StyleCase c = GetParam();
    select(c.start, c.length);
    (page->*c.button)->click();
    // Each character is checked, since a style applied to only part of the selection would pass a
    // single probe. The position is printed on failure.
    for (int pos = c.start; pos < c.start + c.length; ++pos) {
        const QTextCharFormat f = formatAt(pos);
        EXPECT_EQ(f.fontWeight() >= QFont::DemiBold, c.bold) << pos;
        EXPECT_EQ(f.fontItalic(), c.italic) << pos;
        EXPECT_EQ(f.fontUnderline(), c.underline) << pos;
        EXPECT_EQ(f.fontStrikeOut(), c.strike) << pos;
    }
}

using P = editing::FormattingPage;
// The rows for "Ital" and "Strike" click the style that is already on, so they expect it to be
// switched off. The others add a style.
INSTANTIATE_TEST_SUITE_P(
    Selections, StyleApplication,
    testing::Values(StyleCase{0, 5, &P::BoldButton, true, false, false, false},
                    StyleCase{6, 4, &P::UnderlineButton, true, false, true, false},
                    StyleCase{11, 4, &P::KusivButton, false, false, false, false},
                    StyleCase{22, 6, &P::LinedOutButton, false, false, false, false},
                    StyleCase{16, 5, &P::LinedOutButton, false, false, true, true}));

TEST_F(FormatTest, SizeStepsChangeBy2WithinBounds)
{
    select(0, 5);
    page->AdvGlowButton5->click();
    // The run starts at 12, so one step up gives 14 and the two steps down that follow give 12 and
    // then 10.
    EXPECT_EQ(formatAt(0).fontPointSize(), 14);
    page->AdvGlowButton4->click();
    page->AdvGlowButton4->click();
    EXPECT_EQ(formatAt(2).fontPointSize(), 10);
    EXPECT_EQ(page->AdvOfficeFontSizeSelector1->currentText(), QStringLiteral("10"));

    // setEditText() alone leaves the document at 10. The step counts from the typed 2, reaches 0
    // and is held at 1, and the second click must stay there.
    page->AdvOfficeFontSizeSelector1->setEditText(QStringLiteral("2"));
    page->AdvGlowButton4->click();
    page->AdvGlowButton4->click();
    EXPECT_EQ(formatAt(0).fontPointSize(), 1);
    EXPECT_EQ(page->AdvOfficeFontSizeSelector1->currentText(), QStringLiteral("1"));

    // 1637 plus 2 would be 1639, so the first click is already held at 1638 and the second must
    // not go past it.
    page->AdvOfficeFontSizeSelector1->setEditText(QStringLiteral("1637"));
    page->AdvGlowButton5->click();
    page->AdvGlowButton5->click();
    EXPECT_EQ(formatAt(0).fontPointSize(), 1638);
}

TEST_F(FormatTest, SizeStepWithoutANumberReportsAndChangesNothing)
{
    select(0, 5);
    page->AdvOfficeFontSizeSelector1->setEditText(QStringLiteral("big"));
    page->AdvGlowButton5->click();
    EXPECT_EQ(formatAt(0).fontPointSize(), 12);
    EXPECT_EQ(page->AdvOfficeFontSizeSelector1->currentText(), QStringLiteral("big"));
    ASSERT_EQ(PromptLog::messages().size(), 1);
    // The message has to quote the rejected input.
    EXPECT_TRUE(PromptLog::messages().first().contains(QStringLiteral("big")));

    // Without this the message about "big" would still be in the log and fail the last check.
    PromptLog::clear();
    page->AdvOfficeFontSizeSelector1->setEditText(QString());
    page->AdvGlowButton5->click(); // empty: nothing at all
    EXPECT_TRUE(PromptLog::messages().isEmpty());
}

TEST_F(FormatTest, SelectorsAndColoursApplyToTheSelection)
{
    select(0, 5);
    QFontComboBox *fonts = page->AdvOfficeFontSelector1;
    const int serif = fonts->findText(QStringLiteral("DejaVu Serif"));
    // findText() returns -1 when the font is not installed; the test then stops here instead of
    // failing on later checks.
    ASSERT_GE(serif, 0);
    fonts->setCurrentIndex(serif);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for choices by the user,
    // so the test emits it itself.
    emit fonts->activated(serif);
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));

    page->AdvOfficeFontSizeSelector1->setEditText(QStringLiteral("30"));
    // The signal carries index 0, but the size expected afterwards is the typed 30.
    emit page->AdvOfficeFontSizeSelector1->activated(0);
    EXPECT_EQ(formatAt(4).fontPointSize(), 30);

    ui::Prompt::queueColor(QColor(0, 128, 0));
    page->AdvOfficeTextColorSelector1->click();
    EXPECT_EQ(formatAt(1).foreground().color(), QColor(0, 128, 0));
    ui::Prompt::queueColor(QColor(Qt::cyan));
    page->AdvOfficeColorSelector2->click();
    EXPECT_EQ(formatAt(1).background().color(), QColor(Qt::cyan));
    // Position 7 lies in "Bold ", outside the selection, so the highlight must not have spread
    // there.
    EXPECT_EQ(formatAt(7).background().style(), Qt::NoBrush);

    QSignalSpy pageColour(commands, &editing::EditingCommands::pageColorChanged);
    ui::Prompt::queueColor(QColor(250, 240, 220));
    page->AdvOfficeColorSelector1->click();
    // Reading first() from an empty spy would be invalid, so a missing signal has to end the test.
    ASSERT_EQ(pageColour.size(), 1);
    EXPECT_EQ(pageColour.first().first().value<QColor>(), QColor(250, 240, 220));
    EXPECT_EQ(editor->pageColor(), QColor(250, 240, 220));

    ui::Prompt::queueColor(QColor()); // cancelled: nothing changes
    page->AdvOfficeColorSelector1->click();
    EXPECT_EQ(pageColour.size(), 1);
}

TEST_F(FormatTest, AlignmentButtons)
{
    select(2, 0);
    page->AdvGlowButton9->click();
    // The mask drops the vertical bits and Qt::AlignAbsolute, which may accompany the direction
    // and would break a plain comparison.
    EXPECT_EQ(editor->paragraphAlignment() & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute),
              Qt::AlignRight);
    page->AdvGlowButton10->click();
    EXPECT_EQ(editor->paragraphAlignment() & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute),
              Qt::AlignHCenter);
    // Left comes last because it is the usual starting state; after centring, the click has
    // something to change.
    page->AdvGlowButton11->click();
    EXPECT_EQ(editor->paragraphAlignment() & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute),
              Qt::AlignLeft);
}

TEST_F(FormatTest, SpecialCharacterGoesToTheSelectionStartWithTheFormatThere)
{
    select(7, 2); // "ol" of "Bold"
    // Each button in the menu is looked up by object name, here "char_" and the hexadecimal code
    // point of the euro sign, U+20AC.
    auto *euro = page->AdvOfficeCharacterSelector1->menu()->findChild<QToolButton *>(
        QStringLiteral("char_20ac"));
    ASSERT_NE(euro, nullptr);
    euro->click();
    // The sign goes in at 7 and "ol" stays behind it, so the selection is not replaced as it would
    // be by typing.
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("Plain B€old")));
    EXPECT_TRUE(formatAt(7).fontWeight() >= QFont::DemiBold);
}

TEST_F(FormatTest, ShowingThePageFillsAnEmptyFontSelectorWithTheBaseFont)
{
    // No run uses this family at 15 points, so the values checked below can only come from the
    // document's default font.
    editor->document()->setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 15));
    page->AdvOfficeFontSelector1->setCurrentIndex(-1);
    window->show();
    EXPECT_EQ(page->AdvOfficeFontSelector1->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(page->AdvOfficeFontSizeSelector1->currentText(), QStringLiteral("15"));
}

} // namespace
