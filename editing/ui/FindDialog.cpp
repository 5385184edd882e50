/*
 * Builds a modeless search form and turns each press of its find button into one findRequested
 * signal with the typed text and the chosen options. The dialog does no searching itself: its
 * state lives in the widgets and is read from them at the moment of the press. The constructor
 * creates, names, lays out and connects the widgets and then calls loadTexts, which can run again
 * later to change the language.
 */
#include "editing/ui/FindDialog.h"

#include "editing/ui/EditingTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lrvzq::editing {

FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent)
    , textEdit(new QLineEdit(this))
    , upButton(new QRadioButton(this))
    , downButton(new QRadioButton(this))
    , matchCaseBox(new QCheckBox(this))
    , wholeWordBox(new QCheckBox(this))
    , findNextButton(new QPushButton(this))
    , cancelButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("FindDialog1"));
    setModal(false);
    textEdit->setObjectName(QStringLiteral("findText"));
    upButton->setObjectName(QStringLiteral("findUp"));
    downButton->setObjectName(QStringLiteral("findDown"));
    matchCaseBox->setObjectName(QStringLiteral("findMatchCase"));
    wholeWordBox->setObjectName(QStringLiteral("findWholeWord"));
    findNextButton->setObjectName(QStringLiteral("findNext"));
    cancelButton->setObjectName(QStringLiteral("findCancel"));
    downButton->setChecked(true);
    findNextButton->setDefault(true);
    // Matches the still empty text field; from then on the textChanged handler keeps the two in
    // step, also when setFindText fills the field.
    findNextButton->setEnabled(false);

    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("findLabel"));
    label->setBuddy(textEdit);
    auto *direction = new QGroupBox(this);
    direction->setObjectName(QStringLiteral("findDirection"));
    auto *dirLayout = new QHBoxLayout(direction);
    // Adding the buttons to this layout moves both under the group box. Radio buttons with the
    // same parent exclude each other, so checking one clears the other.
    dirLayout->addWidget(upButton);
    dirLayout->addWidget(downButton);

    auto *grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(textEdit, 0, 1, 1, 2);
    grid->addWidget(matchCaseBox, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2, 2, 1);
    grid->addWidget(wholeWordBox, 2, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(textEdit, &QLineEdit::textChanged, this,
            [this](const QString &t) { findNextButton->setEnabled(!t.isEmpty()); });
    connect(findNextButton, &QPushButton::clicked, this, [this] {
        // Repeats the rule of the enabled state, so this handler never emits an empty search text.
        if (!findText().isEmpty())
            emit findRequested(findText(), options());
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    loadTexts();
}

void FindDialog::loadTexts()
{
    setWindowTitle(text("find_caption", "Find"));
    // The label and the group box have no members and are found by the object names given in the
    // constructor. The results are used unchecked, so a name must change in both places.
    findChild<QLabel *>(QStringLiteral("findLabel"))->setText(text("find_label", "Find what:"));
    findChild<QGroupBox *>(QStringLiteral("findDirection"))
        ->setTitle(text("find_direction", "Direction"));
    upButton->setText(text("find_up", "Up"));
    downButton->setText(text("find_down", "Down"));
    matchCaseBox->setText(text("find_matchcase", "Match case"));
    wholeWordBox->setText(text("find_wholeword", "Whole word only"));
    findNextButton->setText(text("find_next", "Find next"));
    cancelButton->setText(text("find_cancel", "Cancel"));
    releaseLanguageFile();
}

QString FindDialog::findText() const
{
    return textEdit->text();
}

RichText::FindOptions FindDialog::options() const
{
    RichText::FindOptions o;
    // Up needs no option of its own: it is down being false.
    o.down = downButton->isChecked();
    o.matchCase = matchCaseBox->isChecked();
    o.wholeWord = wholeWordBox->isChecked();
    return o;
}

void FindDialog::setFindText(const QString &text)
{
    textEdit->setText(text);
}

} // namespace lrvzq::editing
