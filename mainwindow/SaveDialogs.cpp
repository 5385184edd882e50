/*
 * Runs the three modal questions around saving an entry: keep or drop unsaved changes, add to or
 * overwrite an entry of the day, and pick a date. Each constructor fills the frame's body() with
 * texts, ends the lookups with releaseLanguageFile() and connects the frame's Next button. The
 * first two preselect an option from a number in the user's settings and write the chosen one back
 * on Next; a failed write does not stop them. Results are read after the dialog has ended, from
 * ask(), selected() or saveAsDate().
 */
#include "mainwindow/SaveDialogs.h"

#include "lang/Language.h"
#include "lang/Translate.h"
#include "settings/UserSettings.h"
#include "startup/ShippedPictures.h"

#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
// The stored preset as written; out-of-range values must stay visible as such (no option then).
int storedChoice(const QString &userdir, const SettingKey &key)
{
    // Empty or non-numeric text leaves ok false and gives the key's default. A stored 7 comes back
    // as 7, and the callers decide what an unknown number means.
    bool ok = false;
    const int value = UserSettings(userdir).readText(key).trimmed().toInt(&ok);
    return ok ? value : key.defaultInt();
}

QLabel *infoLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("label_info"));
    label->setWordWrap(true);
    return label;
}
} // namespace

// ---------------------------------------------------------------------------------------------

TsaveAsk1::TsaveAsk1(QWidget *parent, const QString &userdir, const QString &picdir)
    : DialogFrame(parent, QStringLiteral("dialog_saveask"), picdir, pics::kDialog, 25)
    , m_userdir(userdir)
{
    setObjectName(QStringLiteral("TsaveAsk1"));
    setHeadings(QStringLiteral("Changes might be lost..."),
                QStringLiteral("There are changes that are not saved yet..."));
    body()->addWidget(
        infoLabel(this, text(QStringLiteral("label_info"), QStringLiteral("I want to..."))));
    m_discard = new QRadioButton(
        text(QStringLiteral("radiocheck_nosave"), QStringLiteral("...discard the changes.")), this);
    m_discard->setObjectName(QStringLiteral("RadioButton1"));
    m_save = new QRadioButton(
        text(QStringLiteral("radiocheck_save"), QStringLiteral("...save the changes.")), this);
    m_save->setObjectName(QStringLiteral("RadioButton2"));
    body()->addWidget(m_discard);
    body()->addWidget(m_save);
    body()->addStretch();
    releaseLanguageFile();

    const int preset = storedChoice(userdir, UserKeys::defaultSaveDialog2);
    // The toggled handlers are connected further down, so these calls do not enable Next; the line
    // after them does. A stored 0 or 1 checks one option and enables Next; a stored 5 checks
    // neither and leaves Next disabled until the user picks one.
    m_discard->setChecked(preset == 0);
    m_save->setChecked(preset == 1);
    nextButton()->setEnabled(preset == 0 || preset == 1);
    for (QRadioButton *option : {m_discard, m_save})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                nextButton()->setEnabled(true);
        });
    connect(nextButton(), &QPushButton::clicked, this, &TsaveAsk1::goOn);
}

void TsaveAsk1::goOn()
{
    if (!m_discard->isChecked() && !m_save->isChecked())
        return;
    // The stored number is not the Outcome: 0 is written for discard and 1 for save, while done()
    // gets Discard (1) or Save (2).
    m_choice = m_save->isChecked() ? 1 : 0;
    // The preset is a convenience; a read-only user.ini must not block leaving the entry.
    (void)UserSettings(m_userdir).writeInt(UserKeys::defaultSaveDialog2, m_choice);
    done(m_choice == 1 ? Save : Discard);
}

TsaveAsk1::Outcome TsaveAsk1::ask()
{
    const int result = exec();
    // Escape ends exec() with 0, and any result besides Save and Discard counts as Cancel.
    // QDialog::Accepted is 1 as well, the same number as Discard, so this dialog has to end
    // through done() and not accept().
    return result == Save ? Save : result == Discard ? Discard : Cancel;
}

// ---------------------------------------------------------------------------------------------

Tsavedialog1::Tsavedialog1(QWidget *parent, const QString &userdir, const QString &picdir,
                           bool overwriteOffered)
    : DialogFrame(parent, QStringLiteral("dialog_save"), picdir, pics::kDialogB, 11)
    , m_userdir(userdir)
{
    setObjectName(QStringLiteral("Tsavedialog1"));
    setHeadings(QStringLiteral("Save entry as..."),
                QStringLiteral("There is already at least one entry for this date..."));
    body()->addWidget(
        infoLabel(this, text(QStringLiteral("label_info"), QStringLiteral("I want to..."))));
    // The three arrays run in step with Option: index 0 is Add, 1 Overwrite and 2 DiscardChanges.
    // The index is also the number stored as preset.
    const char *keys[3] = {"radiocheck_addentry", "radiocheck_overwrite", "radiocheck_nosave"};
    const char *texts[3] = {"...add the entry to the day.", "...overwrite the current entry.",
                            "...discard the changes."};
    const char *names[3] = {"RadioButton1", "RadioButton2", "RadioButton3"};
    for (int i = 0; i < 3; ++i) {
        m_options[i]
            = new QRadioButton(text(QLatin1String(keys[i]), QLatin1String(texts[i])), this);
        m_options[i]->setObjectName(QLatin1String(names[i]));
        body()->addWidget(m_options[i]);
    }
    body()->addStretch();
    releaseLanguageFile();

    const int stored = storedChoice(userdir, UserKeys::defaultSaveDialog);
    m_options[Overwrite]->setEnabled(overwriteOffered);
    // A stored 1 without an offered overwrite sets m_presetFellBack and checks Add. A stored 7
    // also checks Add but leaves the flag unset, so goOn() then replaces the 7.
    m_presetFellBack = !overwriteOffered && stored == Overwrite;
    const bool valid = stored >= 0 && stored <= 2 && !m_presetFellBack;
    m_options[valid ? stored : Add]->setChecked(true);
    connect(nextButton(), &QPushButton::clicked, this, &Tsavedialog1::goOn);
}

Tsavedialog1::Option Tsavedialog1::selected() const
{
    for (int i = 0; i < 3; ++i)
        if (m_options[i]->isChecked())
            return Option(i);
    return Add;
}

void Tsavedialog1::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // Puts the mouse pointer on Next, so one click accepts the preselected option.
    QCursor::setPos(nextButton()->mapToGlobal(nextButton()->rect().center()));
}

void Tsavedialog1::goOn()
{
    // Adding in place of an overwrite that was not offered is no new choice: the stored preset
    // stays for the next save of a stored entry.
    if (!(m_presetFellBack && selected() == Add))
        (void)UserSettings(m_userdir).writeInt(UserKeys::defaultSaveDialog, selected());
    accept();
}

// ---------------------------------------------------------------------------------------------

Tsaveentryas1::Tsaveentryas1(QWidget *parent, const QString &picdir)
    : DialogFrame(parent, QStringLiteral("dialog_saveentryas"), picdir, pics::kDialogB, 12)
{
    setObjectName(QStringLiteral("Tsaveentryas1"));
    setHeadings(QStringLiteral("Save entry"),
                QStringLiteral("Select a date you want to add the entry to..."));
    auto *saveAs
        = new QLabel(text(QStringLiteral("label_saveas"), QStringLiteral("Save entry at")), this);
    saveAs->setObjectName(QStringLiteral("label_saveas"));
    m_picker = new QDateEdit(QDate(2010, 1, 3), this);
    m_picker->setObjectName(QStringLiteral("DateTimePicker1"));
    m_picker->setLocale(interfaceLocale());
    m_picker->setDisplayFormat(interfaceLocale().dateFormat(QLocale::LongFormat));
    m_picker->setCalendarPopup(true);
    body()->addWidget(saveAs);
    body()->addWidget(m_picker);
    body()->addWidget(infoLabel(
        this, text(QStringLiteral("label_info"),
                   QStringLiteral("After saving the entry you can add the attachments."))));
    body()->addStretch();
    releaseLanguageFile();
    connect(nextButton(), &QPushButton::clicked, this, [this] {
        // m_date stays an invalid QDate until Next is clicked, so a cancelled dialog yields no
        // date.
        m_date = m_picker->date();
        accept();
    });
}

} // namespace lrvzq
