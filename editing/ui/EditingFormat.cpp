// Showing and applying the character and paragraph format of the editor's selection.
#include "editing/ui/EditingCommands.h"

#include "editing/EditingRules.h"
#include "editing/ui/EditingTexts.h"
#include "editing/ui/FormattingPage.h"
#include "editing/ui/RibbonWidgets.h"
#include "platform/ui/Prompt.h"
#include "richtext/ui/RichEdit.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace lrvzq::editing {
namespace {

// Moves formatting both ways between the ribbon controls and the editor's selection. Showing reads
// the selection and sets the controls with their signals blocked, so displaying a format does not
// apply it back to the text. Applying reads the controls, or takes a given colour or alignment,
// and hands it to the editor. Code that changes a button or the size through the show helpers must
// therefore call the matching apply method itself.
void showChecked(QToolButton *button, bool on)
{
    const QSignalBlocker block(button);
    button->setChecked(on);
}

// The lookup ignores case. A name that is not in the list gives -1, which leaves the selector
// without a current font; formattingPageShown tests for exactly that.
void showFontName(QFontComboBox *selector, const QString &name)
{
    const QSignalBlocker block(selector);
    selector->setCurrentIndex(selector->findText(name, Qt::MatchFixedString));
}

void showSize(QComboBox *selector, qreal points)
{
    const QSignalBlocker block(selector);
    // Whole sizes appear without decimals: 12.0 becomes "12" and 10.5 stays "10.5".
    selector->setEditText(QString::number(points));
}

void reportNotANumber(QWidget *window, const QString &textValue)
{
    ui::Prompt::error(
        window, messageText("msg_notanumber", "'%1' is not a valid integer value.").arg(textValue));
}

} // namespace

void EditingCommands::showSelectionFormat()
{
    FormattingPage *f = m_formatting;
    showFontName(f->AdvOfficeFontSelector1, m_editor->selectionFontName());
    showSize(f->AdvOfficeFontSizeSelector1, m_editor->selectionFontSize());
    const RichEdit::Styles styles = m_editor->selectionStyles();
    showChecked(f->BoldButton, styles.bold);
    showChecked(f->UnderlineButton, styles.underline);
    showChecked(f->KusivButton, styles.italic);
    showChecked(f->LinedOutButton, styles.strikeOut);
    f->AdvOfficeTextColorSelector1->setColor(m_editor->selectionTextColor());
    // The page colour selector follows the selection's highlight; the highlight selector keeps
    // the colour last chosen, ready for the next click.
    const QColor highlight = m_editor->selectionHighlightColor();
    // A selection without a highlight gives an invalid colour, which is shown as white.
    f->AdvOfficeColorSelector1->setColor(highlight.isValid() ? highlight : QColor(Qt::white));
}

// Fills the font and size only while no font is current, so values already shown for a selection
// are kept.
void EditingCommands::formattingPageShown()
{
    FormattingPage *f = m_formatting;
    if (f->AdvOfficeFontSelector1->currentIndex() >= 0)
        return;
    const QFont base = m_editor->document()->defaultFont();
    // A default font set in pixels has a point size of -1, and 12 is shown in its place.
    showFontName(f->AdvOfficeFontSelector1, base.family());
    showSize(f->AdvOfficeFontSizeSelector1, base.pointSizeF() > 0 ? base.pointSizeF() : 12);
}

// Writes all four styles together from the buttons, so changing one also applies the shown state
// of the other three to the whole selection.
void EditingCommands::applyStyleButtons()
{
    FormattingPage *f = m_formatting;
    RichEdit::Styles styles;
    styles.bold = f->BoldButton->isChecked();
    styles.italic = f->KusivButton->isChecked();
    styles.underline = f->UnderlineButton->isChecked();
    styles.strikeOut = f->LinedOutButton->isChecked();
    m_editor->setSelectionStyles(styles);
}

void EditingCommands::toggleStyleButton(QToolButton *button)
{
    // The blocked signal means that the flip alone changes nothing in the text, hence the explicit
    // apply that follows.
    showChecked(button, !button->isChecked());
    applyStyleButtons();
}

void EditingCommands::stepSize(int delta)
{
    QComboBox *selector = m_formatting->AdvOfficeFontSizeSelector1;
    const QString current = selector->currentText();
    // A blank size is ignored without a message; other text that cannot be stepped is reported and
    // left in the selector.
    if (current.trimmed().isEmpty())
        return;
    const SizeStep step = stepFontSize(current, delta);
    if (!step.ok) {
        reportNotANumber(m_window, current);
        return;
    }
    // applySizeSelector reads the size back from the selector's text, so the new size has to be
    // shown first.
    showSize(selector, step.size);
    applySizeSelector();
}

void EditingCommands::applySizeSelector()
{
    QComboBox *selector = m_formatting->AdvOfficeFontSizeSelector1;
    const SizeStep size = parseFontSize(selector->currentText());
    if (!size.ok) {
        reportNotANumber(m_window, selector->currentText());
        return;
    }
    // Shows the size as it was parsed, so the selector and the text agree even if the typed form
    // was different.
    showSize(selector, size.size);
    m_editor->setSelectionFontSize(size.size);
}

void EditingCommands::applyFontSelector()
{
    m_editor->setSelectionFontName(m_formatting->AdvOfficeFontSelector1->currentFont().family());
}

void EditingCommands::setAlignment(Qt::Alignment alignment)
{
    m_editor->setParagraphAlignment(alignment);
}

void EditingCommands::setTextColour(const QColor &colour)
{
    m_editor->setSelectionTextColor(colour);
}

void EditingCommands::setHighlightColour(const QColor &colour)
{
    m_editor->setSelectionHighlightColor(colour);
}

// The signal is sent from here as well as from importRtf, so listeners learn of the colour from
// both ways of changing it.
void EditingCommands::setPageColour(const QColor &colour)
{
    m_editor->setPageColor(colour);
    emit pageColorChanged(colour);
}

void EditingCommands::insertCharacter(QChar character)
{
    QTextCursor cursor = m_editor->textCursor();
    // Collapses the selection to its start, because insertText would otherwise replace the
    // selected text. With 4 to 9 selected, the character goes in at 4, the old text moves to 5 to
    // 10 and the caret ends at 5 with nothing selected.
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(QString(character));
    m_editor->setTextCursor(cursor);
}

void EditingCommands::undo()
{
    m_editor->undo();
    // Done after the step, since undoing can change which commands are possible; redo follows the
    // same order.
    refreshCommandStates();
}

void EditingCommands::redo()
{
    m_editor->redo();
    refreshCommandStates();
}

} // namespace lrvzq::editing
