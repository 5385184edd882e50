/*
 * Lays out the spell-check dialog and keeps its correction buttons in step with the suggestion
 * list. For a found word, setContext shows its surroundings and setSuggestions fills the list; the
 * choice is then read through selectedSuggestion. The dialog changes no text itself: double-click
 * and Escape are turned into clicks of its buttons, so whoever is connected to those sees one path
 * for mouse and keyboard.
 */
#include "spelling/ui/TspellCheckDialog1.h"

#include "spelling/ui/SpellTexts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

constexpr qsizetype kContextChars = 60; // on each side of the word

// Without autoDefault, pressing Enter in the dialog does not trigger one of the buttons by
// accident.
QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// CustomizeWindowHint with only the title hint leaves out the close button.
TspellCheckDialog1::TspellCheckDialog1(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TspellCheckDialog1"));
    setModal(false);
    m_context = new QTextEdit(this);
    m_context->setObjectName(QStringLiteral("Memo_context"));
    m_context->setReadOnly(true);
    // Room for three lines of text plus 12 pixels: with a line height of 16 that is 60.
    m_context->setFixedHeight(m_context->fontMetrics().height() * 3 + 12);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label_suggestions"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("ListBox_suggestions"));
    m_label->setBuddy(m_suggestions);
    m_ignoreAll = button("btn_ignoreall", this);
    m_ignoreThis = button("btn_ignorethis", this);
    m_correctAll = button("btn_correctall", this);
    m_correctThis = button("btn_correctthis", this);
    m_abort = button("btn_abort", this);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_ignoreThis, m_ignoreAll, m_correctThis, m_correctAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_abort);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_context, 0, 0, 1, 2);
    grid->addWidget(m_label, 1, 0);
    grid->addWidget(m_suggestions, 2, 0);
    grid->addLayout(buttons, 2, 1);
    resize(460, 300);

    connect(m_suggestions, &QListWidget::itemSelectionChanged, this,
            &TspellCheckDialog1::updateButtons);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, m_correctThis, &QPushButton::click);
    loadTexts();
    updateButtons();
}

void TspellCheckDialog1::loadTexts()
{
    setWindowTitle(spelltext::dialog("caption", "Spell checking"));
    m_label->setText(spelltext::dialog("label_suggestions", "Suggestions"));
    m_ignoreAll->setText(spelltext::dialog("btn_ignoreall", "Ignore always"));
    m_ignoreThis->setText(spelltext::dialog("btn_ignorethis", "Ignore this time"));
    m_correctAll->setText(spelltext::dialog("btn_correctall", "Correct always"));
    m_correctThis->setText(spelltext::dialog("btn_correctthis", "Correct this time"));
    m_abort->setText(spelltext::dialog("btn_abort", "Abort check"));
    releaseLanguageFile();
}

// Cuts up to kContextChars characters on both sides of the word, which must lie within line. For a
// line of 200 characters and a word of 5 at offset 100, from is 40 and to is 165; at offset 10,
// from is held at 0 and 10 characters precede the word.
void TspellCheckDialog1::setContext(const QString &line, qsizetype wordOffset, qsizetype wordLength)
{
    const qsizetype from = qMax<qsizetype>(0, wordOffset - kContextChars);
    const qsizetype to = qMin(line.size(), wordOffset + wordLength + kContextChars);
    // The parts are cut first and escaped afterwards, so the offsets count characters of line and
    // a < or & in the text is shown rather than read as markup.
    const QString html
        = QStringLiteral("...") + line.mid(from, wordOffset - from).toHtmlEscaped()
          + QStringLiteral("<b><span style=\"color:#d00000\">")
          + line.mid(wordOffset, wordLength).toHtmlEscaped() + QStringLiteral("</span></b>")
          + line.mid(wordOffset + wordLength, to - wordOffset - wordLength).toHtmlEscaped()
          + QStringLiteral("...");
    m_context->setHtml(QStringLiteral("<p align=\"center\">") + html + QStringLiteral("</p>"));
}

void TspellCheckDialog1::setSuggestions(const QStringList &suggestions, const QString &preferred)
{
    m_suggestions->clear();
    QStringList all = suggestions;
    // The preferred word is moved, not doubled: a, b, c with b preferred becomes b, a, c. One
    // missing from the suggestions is added. Without a preferred word no row is selected, and the
    // correction buttons wait for a choice.
    if (!preferred.isEmpty()) {
        all.removeAll(preferred);
        all.prepend(preferred);
    }
    m_suggestions->addItems(all);
    if (!preferred.isEmpty())
        m_suggestions->setCurrentRow(0);
    // Needed for the case where filling the list changed no selection and so emitted no signal.
    updateButtons();
}

QString TspellCheckDialog1::selectedSuggestion() const
{
    // Asks for the selection and not the current row, which a list can have without it being
    // selected.
    const QList<QListWidgetItem *> selected = m_suggestions->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TspellCheckDialog1::updateButtons()
{
    const bool chosen = !selectedSuggestion().isEmpty();
    m_correctAll->setEnabled(chosen);
    m_correctThis->setEnabled(chosen);
}

// QDialog would answer Escape with reject, closing the dialog without the Abort button's clicked
// signal.
void TspellCheckDialog1::keyPressEvent(QKeyEvent *event)
{
    // Escape ends the check as Abort does; the dialog has no close button of its own.
    if (event->key() == Qt::Key_Escape) {
        m_abort->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace lrvzq
