/*
 * Leads through printing several entries in four steps: choosing, settings, printing and finish.
 * The index of the page stack is the current step, so the order in which pages are added must
 * match the step numbers. Step 1 fills a list with captions, and printChecked later matches the
 * checked captions against a new listing of the store to learn which entries to send. Printing
 * runs inside the click on "Next" without returning to the event loop, and after it the wizard can
 * only be closed.
 */
#include "views/ui/TprintEntries1.h"

#include "document/DiaryDocument.h"
#include "lang/Language.h"
#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WidgetHelpers.h"
#include "settings/ui/Tset1.h"
#include "views/ui/EntryPrinter.h"
#include "views/ui/PrintPart.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lrvzq {

namespace {

const QString kSection = QStringLiteral("dialog_printentries");

QString text(const char *key, const char *english)
{
    return translate(kSection, QString::fromLatin1(key), QString::fromUtf8(english));
}

using ui::named;

// The key serves both as the text's key and as the object name. Buttons in a dialog are
// auto-default unless told otherwise, and Enter would then press whichever has the focus; with
// this off it stays with the one default button.
QPushButton *button(QWidget *parent, const char *key, const char *english)
{
    auto *b = named(new QPushButton(text(key, english), parent), key);
    b->setAutoDefault(false);
    return b;
}

// A shipped picture beside a page's content; nothing when it is not installed.
QLabel *picture(QWidget *parent, const QString &path)
{
    auto *label = new QLabel(parent);
    const QPixmap pixmap(path);
    // Shrinks or enlarges to fit 160 x 160 and keeps the proportions: 320 x 200 becomes 160 x 100.
    // A label without a picture is still returned, so the callers' layouts need no special case.
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

// Pairs of text key and English text, indexed by step number. They are translated when the step
// bar is built. This table and the next need one row for each of the four steps.
const char *const kStepTitles[][2] = {
    {"step_1", "Select entries to print"},
    {"step_2", "Set print settings"},
    {"step_3", "Print entries"},
    {"step_4", "Finish"},
};
const char *const kStepDescriptions[][2] = {
    {"step_1_desc", "Step 1"},
    {"step_2_desc", "Step 2"},
    {"step_3_desc", "Step 3"},
    {"step_4_desc", "Step 4"},
};

} // namespace

// --- period dialog ----------------------------------------------------------------------------

TselDate1::TselDate1(const QString &picdir, TprintEntries1 *owner)
    : Toverview1DateSelect(
        picdir, owner,
        {"dialog_selectdateinterval", "TselDate1", "Choose date period", "Choose date period..."})
    , owner(owner)
{
    // Cuts the direct way from the button to accept, so that the period is with the wizard before
    // the dialog ends. chooseByDates reads it as soon as exec returns, and a cancelled dialog
    // leaves the old period untouched.
    disconnect(nextButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(nextButton, &QPushButton::clicked, this, [this] {
        // "this->" is needed, because the plain name would mean the constructor's parameter, which
        // the lambda does not capture. On the right stands the dialog's own method, on the left
        // the wizard's field.
        this->owner->startDate = startDate();
        this->owner->endDate = endDate();
        accept();
    });
}

// --- wizard -----------------------------------------------------------------------------------

TprintEntries1::TprintEntries1(DiaryDocument &document, SessionPrinter &printer, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_printer(printer)
{
    setObjectName(QStringLiteral("TprintEntries1"));
    setModal(true);
    setWindowTitle(text("caption", "Print several entries"));
    resize(720, 440);
    const QPixmap background(m_document.dirs().picdir + QStringLiteral("background_settings.png"));
    if (!background.isNull()) {
        QPalette pal = palette();
        // Scaled once, to the size set just above. A texture brush repeats, so in an enlarged
        // window the picture starts again at its right and lower edge.
        pal.setBrush(QPalette::Window, QBrush(background.scaled(size())));
        setPalette(pal);
        setAutoFillBackground(true);
    }

    // Pages go in by step: Select, Settings, Printing, Finish. Another order would make showStep
    // open the wrong page.
    m_pages = named(new QStackedWidget(this), "pages");
    m_pages->addWidget(buildSelectPage());
    m_pages->addWidget(buildSettingsPage());
    m_pages->addWidget(buildPrintingPage());
    m_pages->addWidget(buildFinishPage());

    button_help = button(this, "button_help", "Help");
    button_prev = button(this, "button_prev", "Previous");
    button_next = button(this, "button_next", "Next");
    button_cancel = button(this, "button_cancel", "Cancel");
    // Enter moves the wizard on.
    button_next->setDefault(true);
    connect(button_prev, &QPushButton::clicked, this, &TprintEntries1::previous);
    connect(button_next, &QPushButton::clicked, this, &TprintEntries1::next);
    connect(button_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(button_help, &QPushButton::clicked, this,
            [this] { showHelpTopic(button_help, FirstHelpTopic + step()); });

    auto *content = new QHBoxLayout;
    content->addWidget(buildStepBar());
    content->addWidget(m_pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button_help);
    buttons->addStretch();
    buttons->addWidget(button_prev);
    buttons->addWidget(button_next);
    buttons->addWidget(button_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(content, 1);
    layout->addLayout(buttons);
    // Has to come after the step bar and the buttons are built, since it changes both.
    showStep(Select);
    // Stays off until one of the three choices has filled the list.
    button_next->setEnabled(false);
}

int TprintEntries1::step() const
{
    return m_pages->currentIndex();
}

QWidget *TprintEntries1::buildStepBar()
{
    auto *bar = named(new QWidget(this), "stepBar");
    bar->setFixedWidth(190);
    auto *layout = new QVBoxLayout(bar);
    for (int i = 0; i < 4; ++i) {
        auto *title
            = named(new QLabel(text(kStepTitles[i][0], kStepTitles[i][1]), bar), kStepTitles[i][0]);
        title->setWordWrap(true);
        auto *description
            = named(new QLabel(text(kStepDescriptions[i][0], kStepDescriptions[i][1]), bar),
                    kStepDescriptions[i][0]);
        layout->addWidget(description);
        layout->addWidget(title);
        layout->addSpacing(10);
        // Both lists grow together, so one index finds the title and the description of a step in
        // showStep. A second call would append the steps again.
        m_stepTitles.append(title);
        m_stepDescriptions.append(description);
    }
    layout->addStretch();
    return bar;
}

QWidget *TprintEntries1::buildSelectPage()
{
    auto *page = new QWidget(this);
    step_1_button_select
        = named(new QRadioButton(text("step_1_button_select", "Choose entries manually"), page),
                "step_1_button_select");
    step_1_button_all
        = named(new QRadioButton(text("step_1_button_all", "Choose all entries"), page),
                "step_1_button_all");
    step_1_button_date
        = named(new QRadioButton(text("step_1_button_date", "Choose by dates"), page),
                "step_1_button_date");
    // Empty until a choice is made; each choice replaces its whole content.
    CheckListBox1 = named(new QListWidget(page), "CheckListBox1");
    // clicked, not toggled: choosing "by dates" again asks for a new period.
    connect(step_1_button_select, &QRadioButton::clicked, this, &TprintEntries1::chooseManually);
    connect(step_1_button_all, &QRadioButton::clicked, this, &TprintEntries1::chooseAll);
    connect(step_1_button_date, &QRadioButton::clicked, this, &TprintEntries1::chooseByDates);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(step_1_button_select);
    layout->addWidget(step_1_button_all);
    layout->addWidget(step_1_button_date);
    layout->addWidget(CheckListBox1, 1);
    return page;
}

QWidget *TprintEntries1::buildSettingsPage()
{
    auto *page = new QWidget(this);
    auto *box
        = named(new QGroupBox(text("step_2_box", "Current printing options"), page), "step_2_box");
    auto *form = new QFormLayout(box);
    const char *const labels[][2] = {
        {"step_2_label_1", "New page for every entry:"},
        {"step_2_label_2", "Insert header above entries:"},
        {"step_2_label_3", "Insert empty line after header:"},
        {"step_2_label_4", "Margin to boarders: (up/right/bottom/left)"},
    };
    // The value labels start without text and are filled by showOptions, which relies on this row
    // order. Object names count from 1, so step_2_values[0] is "step_2_value_1".
    for (int i = 0; i < 4; ++i) {
        step_2_values[i] = new QLabel(box);
        step_2_values[i]->setObjectName(QStringLiteral("step_2_value_%1").arg(i + 1));
        form->addRow(named(new QLabel(text(labels[i][0], labels[i][1]), box), labels[i][0]),
                     step_2_values[i]);
    }
    step_2_button_printsettings
        = button(page, "step_2_button_printsettings", "Change printer settings");
    step_2_button_printoptions
        = button(page, "step_2_button_printoptions", "Change printing options");
    // The choice is kept in the session printer, which printChecked uses later. The result can be
    // dropped because nothing on this page shows the printer.
    connect(step_2_button_printsettings, &QPushButton::clicked, this,
            [this] { (void)m_printer.choose(this); });
    connect(step_2_button_printoptions, &QPushButton::clicked, this,
            &TprintEntries1::changePrintOptions);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(step_2_button_printsettings);
    buttons->addWidget(step_2_button_printoptions);
    buttons->addStretch();
    auto *column = new QVBoxLayout;
    column->addWidget(box);
    column->addLayout(buttons);
    column->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(column, 1);
    layout->addWidget(picture(page, m_document.dirs().picdir + QStringLiteral("printer.png")), 0,
                      Qt::AlignTop);
    return page;
}

QWidget *TprintEntries1::buildPrintingPage()
{
    auto *page = new QWidget(this);
    step_3_status = named(new QLabel(page), "step_3_status");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(step_3_status);
    layout->addStretch();
    return page;
}

QWidget *TprintEntries1::buildFinishPage()
{
    auto *page = new QWidget(this);
    step_4_label_1 = named(new QLabel(page), "step_4_label_1");
    step_4_label_1->setWordWrap(true);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(step_4_label_1, 1, Qt::AlignTop);
    layout->addWidget(picture(page, m_document.dirs().picdir + QStringLiteral("finish.jpg")), 0,
                      Qt::AlignTop);
    return page;
}

// Steps already passed stay enabled, later ones are greyed, and only the current one is bold.
// Whether "Next" can be used is left to the callers, as it depends on more than the step.
void TprintEntries1::showStep(int step)
{
    m_pages->setCurrentIndex(step);
    for (int i = 0; i < m_stepTitles.size(); ++i) {
        QFont font = m_stepTitles[i]->font();
        font.setBold(i == step);
        m_stepTitles[i]->setFont(font);
        m_stepTitles[i]->setEnabled(i <= step);
        m_stepDescriptions[i]->setEnabled(i <= step);
    }
    button_prev->setEnabled(step > Select);
}

// --- step 1 -----------------------------------------------------------------------------------

diaryResults TprintEntries1::allEntries() const
{
    QStringList captions;
    diaryResults results;
    m_document.store().listAllEntries(&captions, &results);
    return resultsInCaptionOrder(captions, results);
}

// Ticks set before are lost, as the list is built anew. "Next" becomes available even when there
// are no entries; printChecked deals with an empty choice.
void TprintEntries1::fillList(const diaryResults &entries, bool checked)
{
    CheckListBox1->clear();
    for (const diaryResult &r : entries) {
        // Given the list as parent, the item adds itself and belongs to the list.
        auto *item = new QListWidgetItem(r.caption, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Needed in both cases: an item that has no check state is drawn without a box.
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    button_next->setEnabled(true);
}

void TprintEntries1::chooseManually()
{
    fillList(allEntries(), false);
}

void TprintEntries1::chooseAll()
{
    fillList(allEntries(), true);
}

void TprintEntries1::chooseByDates()
{
    TselDate1 dialog(m_document.dirs().picdir, this);
    // Cancelling keeps the list and its ticks as they were, although the radio button has already
    // changed.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both ends of the period belong to it.
    diaryResults inPeriod;
    for (const diaryResult &r : allEntries())
        if (r.datum >= startDate && r.datum <= endDate)
            inPeriod.append(r);
    // Entries of the period start out checked, and single ones can still be unchecked. A period
    // from 3 to 5 May takes in entries of the 3rd and the 5th; one without entries gives an empty
    // list.
    fillList(inPeriod, true);
}

// --- step 2 -----------------------------------------------------------------------------------

void TprintEntries1::showOptions()
{
    const PrintOptions o = printOptionsOf(m_document);
    const auto yesNo
        = [](bool on) { return on ? text("value_yes", "Yes") : text("value_no", "No"); };
    step_2_values[0]->setText(yesNo(o.newPageNewEntry));
    step_2_values[1]->setText(yesNo(o.printCaptions));
    step_2_values[2]->setText(yesNo(o.emptyLine));
    // The order must match the row's label: up, right, bottom, left. Margins of 20 above, 15
    // right, 10 below and 25 left read "20/15/10/25".
    step_2_values[3]->setText(QStringLiteral("%1/%2/%3/%4")
                                  .arg(o.margins.top)
                                  .arg(o.margins.right)
                                  .arg(o.margins.bottom)
                                  .arg(o.margins.left));
}

void TprintEntries1::changePrintOptions()
{
    const DirectorySet &dirs = m_document.dirs();
    SettingsContext context;
    context.userdir = dirs.userdir;
    context.curdir = dirs.curdir;
    context.dBookDir = dirs.dBookDir;
    const OpenedDiary &od = m_document.openeddiary();
    context.entryOpened = od.opened;
    // The fields of the entry are filled only while one is open; otherwise they keep their
    // defaults and entryOpened tells the dialog so.
    if (od.opened) {
        context.openedEntry.title = od.title;
        context.openedEntry.lastSaved = od.aboutEntry.lastSaved;
        context.openedEntry.created = od.aboutEntry.createDateTime;
        context.openedEntry.day = od.openeddate;
        // Entries count from 0 inside the program and from 1 here, so the first entry of a day is
        // passed as 1.
        context.openedEntry.entryNumber = od.entry + 1;
        context.openedEntry.entryTotal = m_document.store().countEntriesOfDay(od.openeddate);
    }
    (void)openSettingsDialog(this, context, nullptr, Tset1::Printer);
    // Done however the dialog was closed; with nothing changed the same values appear again.
    showOptions();
}

// --- moving on --------------------------------------------------------------------------------

void TprintEntries1::previous()
{
    if (step() > Select && step() < Printing)
        showStep(step() - 1);
}

void TprintEntries1::next()
{
    switch (step()) {
    case Select:
        showOptions();
        showStep(Settings);
        break;
    case Settings:
        (void)printChecked();
        break;
    case Finish:
        // Closes the wizard as accepted also after a failed print, which has been reported by
        // then.
        accept();
        break;
    default:
        break;
    }
}

void TprintEntries1::setStatus(const char *key, const char *english)
{
    step_3_status->setText(text(key, english));
    // update() would only queue the painting until the event loop runs again, which is after
    // printing; repaint shows the text at once.
    step_3_status->repaint();
}

// Failures come in two kinds. With nothing checked or no printer ready it returns before changing
// the step, so the user can correct that and try again. Once the printing page is shown, success
// and failure both end on the finish page, with different texts.
bool TprintEntries1::printChecked()
{
    QStringList checked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            checked.append(CheckListBox1->item(i)->text());
    if (checked.isEmpty()) {
        ui::Prompt::information(this, text("msg_nothingchecked",
                                           "No entry is checked, so there is nothing to print. "
                                           "Go back and check the entries to print."));
        return false;
    }
    QString error;
    // Asked while the settings page is still shown, where another printer can be chosen.
    if (!m_printer.ready(&error)) {
        ui::Prompt::error(this, error);
        return false;
    }
    showStep(Printing);
    // Neither button is shown again, so the finish page offers "Next" as its only button besides
    // help.
    button_prev->hide();
    button_cancel->hide();
    button_next->setEnabled(false);
    setStatus("step_3_status_1", "Collecting entries to print...");
    // The list items hold only captions, so the entries are fetched again to get the day and
    // number for each.
    const diaryResults entries = allEntries();
    setStatus("step_3_status_2", "Preparing entries for printing...");
    const PrintOptions options = printOptionsOf(m_document);
    EntryPrinter printer(m_printer.printer(), options, headerTemplateOf(m_document),
                         interfaceLocale());
    printer.setFileTitle(combinedJobTitle());
    bool ok = true;
    // Goes by the checked captions and not by the entries, so the print follows the order of the
    // list.
    for (const QString &caption : std::as_const(checked)) {
        for (const diaryResult &r : entries) {
            if (r.caption != caption)
                continue;
            setStatus("step_3_status_3", "Sending entry to printer...");
            // With a new page for every entry each one is printed at once and can fail here.
            // Otherwise entries are only gathered in the printer object, and printCombined prints
            // them together after the loop.
            if (options.newPageNewEntry)
                ok = printer.printStoredEntry(m_document.store(), r.entry, r.datum, &error);
            else
                printer.appendStoredEntry(m_document.store(), r.entry, r.datum);
            // Leaves the inner loop; the same test below leaves the outer one. As no later step
            // runs after a failure, the error text shown at the end is that of the first one.
            if (!ok)
                break;
        }
        if (!ok)
            break;
    }
    if (ok && !options.newPageNewEntry)
        ok = printer.printCombined(&error);
    // Needed in both modes, but only after everything before it worked.
    if (ok)
        ok = printer.finish(&error);
    if (ok) {
        setStatus("step_3_status_4", "Entries were sent to printer.");
        step_4_label_1->setText(text("step_4_label_1",
                                     "Entries are being transmitted to your printer. Please click "
                                     "\"Next\" to close this wizard."));
    } else {
        ui::Prompt::error(this, error);
        step_4_label_1->setText(text("step_4_label_failed",
                                     "The entries could not be printed. Please click \"Next\" to "
                                     "close this wizard."));
    }
    // Switched on again after failure too, since it is the button that closes the wizard.
    button_next->setEnabled(true);
    showStep(Finish);
    return ok;
}

} // namespace lrvzq
