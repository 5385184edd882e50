/*
 * A five-page wizard: the user picks a folder of exports, ticks files, chooses an account and
 * enters its password, then the import runs and its outcome is listed. showStep switches the page,
 * redraws the two step captions and calls setButtons, which derives the buttons from m_step and
 * m_running. buttonGoOnClick acts by step, and the target step goes on to runImport only after the
 * password check has passed. The import runs in the window's own thread and lets events through
 * before each file, so m_running has to block navigation and closing meanwhile.
 */
#include "importer_ext/ui/Tmain1.h"

#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/NamedMutex.h"
#include "platform/ui/Prompt.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace lrvzq::importext {
namespace {

// Has to match the pages added in buildUi and the cases of stepTitle and stepDescription.
constexpr int StepCount = 5;

// The object name matters: applyTexts finds some of these labels by it. A click only emits
// linkActivated, since opening external links is off by default in QLabel.
QLabel *linkLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

// The target is a dummy that the connected slots ignore. The text is escaped because the label
// reads rich text, where a plain "<" would start a tag.
QString link(const QString &text)
{
    return QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped());
}

// Steps count from 0 but the text keys from 1, so step 0 reads "stepbar_step1_title". The default
// case serves step 4.
QString stepTitle(int step)
{
    switch (step) {
    case 0:
        return translate("lrvzqimportext_main", "stepbar_step1_title", "Source");
    case 1:
        return translate("lrvzqimportext_main", "stepbar_step2_title", "Select entries");
    case 2:
        return translate("lrvzqimportext_main", "stepbar_step3_title", "Select target");
    case 3:
        return translate("lrvzqimportext_main", "stepbar_step4_title", "Importing entries");
    default:
        return translate("lrvzqimportext_main", "stepbar_step5_title", "Finish");
    }
}

QString stepDescription(int step)
{
    switch (step) {
    case 0:
        return translate("lrvzqimportext_main", "stepbar_step1_descr",
                         "Select the program you want to import the entries from");
    case 1:
        return translate("lrvzqimportext_main", "stepbar_step2_descr",
                         "Choose entries you want to import");
    case 2:
        return translate("lrvzqimportext_main", "stepbar_step3_descr",
                         "Select the user account you want to import the entries into");
    case 3:
        return translate("lrvzqimportext_main", "stepbar_step4_descr",
                         "Converting the entries to Lorvenda ZQ entries");
    default:
        return translate("lrvzqimportext_main", "stepbar_step5_descr",
                         "List of all imported entries");
    }
}

} // namespace

Tmain1::Tmain1(const DirectorySet &dirs, QWidget *parent)
    : QWidget(parent)
    , m_dirs(dirs)
{
    setObjectName(QStringLiteral("lrvzqimportext_main"));
    // The lambda holds its own copy of curdir. FinishButtonClick skips the call when m_launcher is
    // empty.
    m_launcher = [curdir = m_dirs.curdir] { return startDiaryIfNotRunning(curdir); };
    // Must come first: applyTexts and showStep use the widgets created here without checking them.
    buildUi();
    applyTexts();
    showStep(StepSource);
}

// False means that nothing was started, which includes the case that the diary is already running.
bool Tmain1::startDiaryIfNotRunning(const QString &curdir)
{
    if (NamedMutex::isHeld(QStringLiteral("LRVZQmainMUTEX")))
        return false;
    // Plain concatenation, so curdir has to end with a slash.
    const QString program = curdir + QStringLiteral("lorvenda_zq");
    const QFileInfo info(program);
    // Started detached, so the diary outlives this window, with the program's own folder as its
    // working directory.
    return info.isFile() && info.isExecutable()
           && QProcess::startDetached(program, {}, info.absolutePath());
}

void Tmain1::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *info = linkLabel(this, "Label1");
    connect(info, &QLabel::linkActivated, this, &Tmain1::Label1Click);
    layout->addWidget(info, 0, Qt::AlignRight);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("AdvSmoothStepControl1"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *barLayout = new QHBoxLayout(bar);
    // Two caption boxes serve all five steps; showStep rewrites their texts. The enabled state set
    // here, first on and second off, fits the source step.
    for (int i = 0; i < 2; ++i) {
        auto *box = new QVBoxLayout;
        m_stepTitle[i] = new QLabel(bar);
        QFont bold = m_stepTitle[i]->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        m_stepTitle[i]->setFont(bold);
        m_stepDescr[i] = new QLabel(bar);
        m_stepDescr[i]->setWordWrap(true);
        m_stepTitle[i]->setEnabled(i == 0);
        m_stepDescr[i]->setEnabled(i == 0);
        box->addWidget(m_stepTitle[i]);
        box->addWidget(m_stepDescr[i]);
        barLayout->addLayout(box, 1);
    }
    layout->addWidget(bar);

    m_pages = new QStackedWidget(this);
    // The order must follow the values of Step, because showStep uses int(step) as the page index.
    // The pages are created without a parent and the stack takes ownership of them.
    m_pages->addWidget(buildSourcePage());
    m_pages->addWidget(buildFilesPage());
    m_pages->addWidget(buildTargetPage());
    m_pages->addWidget(buildImportPage());
    m_pages->addWidget(buildFinishPage());
    layout->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("buttonGoBack"));
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("buttonGoOn"));
    m_next->setDefault(true);
    m_finish = new QPushButton(this);
    m_finish->setObjectName(QStringLiteral("FinishButton"));
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    layout->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &Tmain1::buttonGoOnClick);
    connect(m_back, &QPushButton::clicked, this, &Tmain1::buttonGoBackClick);
    connect(m_finish, &QPushButton::clicked, this, &Tmain1::FinishButtonClick);
    resize(640, 460);
}

QWidget *Tmain1::buildSourcePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("welcomePanel"));
    auto *layout = new QVBoxLayout(page);
    m_source = new QRadioButton(page);
    m_source->setObjectName(QStringLiteral("RadioButton1"));
    // Checked from the start, because buttonGoOnClick does nothing while it is unchecked.
    m_source->setChecked(true);
    layout->addWidget(m_source);
    auto *prepare = linkLabel(page, "Label8");
    connect(prepare, &QLabel::linkActivated, this, &Tmain1::Label8Click);
    layout->addWidget(prepare);
    layout->addStretch(1);
    return page;
}

QWidget *Tmain1::buildFilesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("digiTBStep1"));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(page);
    label->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label);
    m_files = new QListWidget(page);
    m_files->setObjectName(QStringLiteral("digiTBCheckListBox"));
    // Also fires while chooseDirectory fills the list. That does no harm to the buttons, as
    // setButtons works them out anew from the current step each time.
    connect(m_files, &QListWidget::itemChanged, this, &Tmain1::digiTBCheckListBoxClickCheck);
    layout->addWidget(m_files, 1);
    return page;
}

QWidget *Tmain1::buildTargetPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("digiTBStep2"));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(page);
    label->setObjectName(QStringLiteral("Label3"));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_users = new QListWidget(page);
    m_users->setObjectName(QStringLiteral("digiTBUserList"));
    layout->addWidget(m_users, 1);
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("digiTBUserPW"));
    m_password->setEchoMode(QLineEdit::Password);
    // Enter in the password field takes the same path as a click on Next, including the checks at
    // the top of the slot.
    connect(m_password, &QLineEdit::returnPressed, this, &Tmain1::buttonGoOnClick);
    layout->addWidget(m_password);
    return page;
}

QWidget *Tmain1::buildImportPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("digiTBStep3"));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(page);
    label->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(label);
    m_current = new QLabel(page);
    m_current->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(m_current);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(m_progress);
    layout->addStretch(1);
    return page;
}

QWidget *Tmain1::buildFinishPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("digiTBStep4"));
    auto *layout = new QVBoxLayout(page);
    m_summaryLabel = new QLabel(page);
    m_summaryLabel->setObjectName(QStringLiteral("labelSummary"));
    m_summaryLabel->setWordWrap(true);
    layout->addWidget(m_summaryLabel);
    auto *label = new QLabel(page);
    label->setObjectName(QStringLiteral("Label6"));
    layout->addWidget(label);
    m_imported = new QListWidget(page);
    m_imported->setObjectName(QStringLiteral("digiTBListBox"));
    layout->addWidget(m_imported, 2);
    m_failedLabel = linkLabel(page, "Label7");
    connect(m_failedLabel, &QLabel::linkActivated, this, &Tmain1::Label7Click);
    layout->addWidget(m_failedLabel);
    m_failed = new QListWidget(page);
    m_failed->setObjectName(QStringLiteral("digiTBListBoxFail"));
    layout->addWidget(m_failed, 1);
    // Both stay hidden until showResult finds at least one failed file.
    m_failedLabel->hide();
    m_failed->hide();
    return page;
}

// Sets the texts that do not depend on the step; the step captions belong to showStep. Runs in the
// constructor and again on each show event.
void Tmain1::applyTexts()
{
    setWindowTitle(
        QStringLiteral("Lorvenda ZQ - ")
        + translate("lrvzqimportext_main", "caption", "Import entries from other diaries"));
    // Labels without a member are looked up by object name. The names must stay equal to those set
    // in the build methods, or findChild returns null here.
    findChild<QLabel *>(QStringLiteral("Label1"))
        ->setText(link(translate("lrvzqimportext_main", "label_info",
                                 "Your old diary program is not listed? Click here.")));
    // A program name, so it is not translated.
    m_source->setText(QStringLiteral("Digitales Tagebuch"));
    findChild<QLabel *>(QStringLiteral("Label8"))
        ->setText(link(translate("lrvzqimportext_main", "label_prepareentries",
                                 "How to prepare your entries for importing them")));
    findChild<QLabel *>(QStringLiteral("Label2"))
        ->setText(
            translate("lrvzqimportext_main", "label_choose", "Choose the file you want to import"));
    findChild<QLabel *>(QStringLiteral("Label3"))
        ->setText(translate("lrvzqimportext_main", "label_account",
                            "Choose user account and enter password you want to import the "
                            "entries into"));
    m_password->setPlaceholderText(translate("lrvzqimportext_main", "label_pw", "Password"));
    findChild<QLabel *>(QStringLiteral("Label4"))
        ->setText(translate("lrvzqimportext_main", "label_status", "Importing entries..."));
    findChild<QLabel *>(QStringLiteral("Label6"))
        ->setText(translate("lrvzqimportext_main", "label_success", "These entries were imported"));
    m_failedLabel->setText(link(
        translate("lrvzqimportext_main", "label_failed", "These entries could not be imported")));
    m_next->setText(translate("lrvzqimportext_main", "btn_next", "Next"));
    m_back->setText(translate("lrvzqimportext_main", "btn_back", "Back"));
    m_finish->setText(translate("lrvzqimportext_main", "btn_finish", "Finish"));
    releaseLanguageFile();
}

void Tmain1::showStep(Step step)
{
    m_step = step;
    m_pages->setCurrentIndex(int(step));
    // Two steps at a time: the current one and the one that follows (the last with its previous).
    const int first = std::min(int(step), StepCount - 2);
    for (int i = 0; i < 2; ++i) {
        m_stepTitle[i]->setText(
            QStringLiteral("%1. %2").arg(first + i + 1).arg(stepTitle(first + i)));
        m_stepDescr[i]->setText(stepDescription(first + i));
        const bool current = first + i == int(step);
        m_stepTitle[i]->setEnabled(current);
        m_stepDescr[i]->setEnabled(current);
    }
    releaseLanguageFile();
    // Comes after m_step has been set, since the buttons are derived from it.
    setButtons();
}

// Works from the current state alone, so it can be called at any time after buildUi. Call it after
// each change that matters to a button, as the tick handler does.
void Tmain1::setButtons()
{
    // There is no way back once the import has begun: the import and finish steps leave Back
    // disabled.
    m_back->setEnabled(!m_running && (m_step == StepFiles || m_step == StepTarget));
    switch (m_step) {
    case StepSource:
        m_next->setEnabled(true);
        break;
    case StepFiles: {
        // One ticked file is enough, and the loop stops at the first. An empty list leaves Next
        // disabled.
        bool ticked = false;
        for (int i = 0; i < m_files->count() && !ticked; ++i)
            ticked = m_files->item(i)->checkState() == Qt::Checked;
        m_next->setEnabled(ticked);
        break;
    }
    case StepTarget:
        // An empty password does not disable Next; checkTargetAndImport decides about it.
        m_next->setEnabled(m_users->currentItem() != nullptr && !m_running);
        break;
    case StepImport:
    case StepFinish:
        m_next->setEnabled(false);
        break;
    }
    m_next->setVisible(m_step != StepFinish);
    m_finish->setVisible(m_step == StepFinish);
}

void Tmain1::buttonGoOnClick()
{
    // The slot is also reached by Enter in the password field, which a disabled button does not
    // stop, so the button's state is tested here as well.
    if (!m_next->isEnabled() || !m_source->isChecked() || m_running)
        return;
    switch (m_step) {
    case StepSource:
        // Moves to the next step itself, and only when a folder was chosen.
        chooseDirectory();
        break;
    case StepFiles:
        // Filled before showStep, because setButtons enables Next only when the list has a current
        // user.
        fillUsers();
        showStep(StepTarget);
        m_password->setFocus();
        break;
    case StepTarget:
        checkTargetAndImport();
        break;
    case StepImport:
    case StepFinish:
        break;
    }
}

void Tmain1::buttonGoBackClick()
{
    // Repeats the condition under which setButtons enables Back.
    if (m_running || (m_step != StepFiles && m_step != StepTarget))
        return;
    // Relies on consecutive Step values. Going back from the target to the files keeps the ticks,
    // as only chooseDirectory clears that list.
    showStep(Step(int(m_step) - 1));
}

void Tmain1::digiTBCheckListBoxClickCheck()
{
    setButtons();
}

void Tmain1::chooseDirectory()
{
    const QString dir = ui::Prompt::existingDirectory(
        this,
        translate("lrvzqimportext_main", "dialog_filder_text",
                  "Choose the directory where you exported the xml files from DT"),
        m_importDirectory);
    releaseLanguageFile();
    // On cancel the step, the file list and the remembered folder stay as they were.
    if (dir.isEmpty())
        return;
    // Kept with a trailing slash: "/a/b" becomes "/a/b/", and a path that already ends in one is
    // unchanged.
    m_importDirectory = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    m_files->clear();
    for (const QString &name : dtbimport::listExportFiles(m_importDirectory)) {
        auto *item = new QListWidgetItem(name, m_files);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item shows a check box only once a check state is set. Starting unticked keeps Next
        // disabled until the user picks a file.
        item->setCheckState(Qt::Unchecked);
    }
    // Shown even when the folder holds no export files; the list is then empty and Next stays
    // disabled.
    showStep(StepFiles);
    m_files->setFocus();
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
}

void Tmain1::fillUsers()
{
    // Read anew on each visit to the target step, so an earlier selection is replaced by the first
    // account.
    m_users->clear();
    m_users->addItems(listUserNames(m_dirs.workingdir));
    if (m_users->count() > 0)
        m_users->setCurrentRow(0);
}

void Tmain1::checkTargetAndImport()
{
    const QListWidgetItem *item = m_users->currentItem();
    if (!item)
        return;
    LoggedInUser user;
    const LoginResult r = checkUserPassword(m_dirs.workingdir, item->text(),
                                            SecretString::copyOf(m_password->text()), user);
    // The names were listed when the step was opened, so the account may be gone by now. The
    // wizard stays on this step.
    if (r == LoginResult::UnknownUser) {
        ui::Prompt::information(this, msg(MSG_USERNOTFOUND));
        return;
    }
    // Every remaining result other than Ok ends here. The typed password is selected so that the
    // next attempt overwrites it.
    if (r != LoginResult::Ok) {
        ui::Prompt::warning(this, msg(MSG_LOGIN_FAILED));
        m_password->selectAll();
        m_password->setFocus();
        return;
    }
    // Set only after a successful check; runImport builds its store from it and clears it at the
    // end.
    m_user = user;
    // Emptied before the import starts, so the field does not hold the password while it runs.
    m_password->clear();
    runImport();
}

void Tmain1::runImport()
{
    QStringList names;
    for (int i = 0; i < m_files->count(); ++i) {
        if (m_files->item(i)->checkState() == Qt::Checked)
            names.append(m_files->item(i)->text());
    }
    // Set before the first progress call lets events through, because from then on the user can
    // try to close the window.
    m_running = true;
    showStep(StepImport);
    // There is at least one name, since Next needed a tick to leave the file step. A maximum of 0
    // would turn the bar into a busy indicator.
    m_progress->setRange(0, int(names.size()));
    m_progress->setValue(0);
    m_current->setText(msg(MSG_STARTINGIMPORT));
    // Paints at once, because control does not return to the event loop before the import begins.
    repaint();
    const EntryStore store(m_user);
    m_summary = dtbimport::importExportFiles(store, m_importDirectory, names,
                                             [this](int position, int, const QString &name) {
                                                 // Shows the files already done: with 3 files the bar
                                                 // reads 0, 1 and 2 as each one starts, and it is
                                                 // filled after the call returns.
                                                 m_progress->setValue(position - 1);
                                                 m_current->setText(name);
                                                 // The only chance for the window to repaint and
                                                 // react during the import. One large file therefore
                                                 // blocks it until that file is done.
                                                 QApplication::processEvents();
                                             });
    m_progress->setValue(m_progress->maximum());
    // Waits until the import has returned, as the store was built from this user.
    m_user.clear();
    m_running = false;
    // Fills the lists before the finish page is shown.
    showResult();
    showStep(StepFinish);
    m_finish->setFocus();
}

void Tmain1::showResult()
{
    m_imported->clear();
    m_failed->clear();
    // Each outcome goes into exactly one of the two lists, so a file whose entries were all
    // duplicates is listed as imported with 0 entries.
    for (const dtbimport::FileOutcome &f : m_summary.files) {
        if (f.ok)
            m_imported->addItem(translate("lrvzqimportext_main", "item_imported",
                                          "%1: %2 entries imported, %3 already present")
                                    .arg(f.name)
                                    .arg(f.written)
                                    .arg(f.duplicates));
        else
            m_failed->addItem(QStringLiteral("%1: %2").arg(f.name, f.error));
    }
    m_summaryLabel->setText(
        translate("lrvzqimportext_main", "label_summary",
                  "%1 entries imported from %2 files. %3 entries were already present and "
                  "were left out. %4 files could not be imported; nothing of them was written.")
            .arg(m_summary.entriesWritten())
            .arg(m_summary.filesImported())
            .arg(m_summary.duplicates())
            .arg(m_summary.filesFailed()));
    // Without failures the caption and the list disappear together.
    const bool failures = m_failed->count() > 0;
    m_failedLabel->setVisible(failures);
    m_failed->setVisible(failures);
    releaseLanguageFile();
}

void Tmain1::FinishButtonClick()
{
    // The launcher's result is ignored: the window closes whether or not the diary was started.
    if (m_launcher)
        m_launcher();
    close();
}

void Tmain1::Label1Click()
{
    ui::Prompt::openUrl(QUrl(makerWebsite()));
}

// Shows the failed files again in one message, one line each, taken from the list showResult
// filled.
void Tmain1::Label7Click()
{
    QStringList lines;
    for (int i = 0; i < m_failed->count(); ++i)
        lines.append(m_failed->item(i)->text());
    ui::Prompt::information(this, lines.join(QLatin1Char('\n')));
}

void Tmain1::Label8Click()
{
    ui::Prompt::information(
        this, translate("lrvzqimportext_main", "msg_digitaltagebuch",
                        "If you want to import entries from DT you need to export your entries "
                        "out of DT in the xml format. Exported entries in txt format are not "
                        "supported as you lose format settings with that."));
    releaseLanguageFile();
}

void Tmain1::closeEvent(QCloseEvent *event)
{
    // During the import this arrives through processEvents, in the middle of runImport, which goes
    // on using this window's widgets. Closing is therefore refused until m_running is false again.
    if (m_running) {
        event->ignore();
        ui::Prompt::information(this, translate("lrvzqimportext_main", "msg_busy",
                                                "The import is running. Please wait until it "
                                                "has ended."));
        releaseLanguageFile();
        return;
    }
    QWidget::closeEvent(event);
}

void Tmain1::showEvent(QShowEvent *event)
{
    // Sets the texts again each time the window is shown, before the base class handles the event.
    applyTexts();
    QWidget::showEvent(event);
}

} // namespace lrvzq::importext
