/*
 * Runs a five-step wizard in one window, where m_step decides which group box is visible and what
 * "Next" does. A successful login fills m_user, the chosen folder is listed as ticked days, and
 * the ticked names go to a LegacyImporter whose summary becomes the result list. Navigation passes
 * through showStep(), which also recomputes the buttons. The import runs inside the click handler
 * and lets events through between days, so m_running guards the handlers that could disturb it.
 */
#include "importer/ui/Tmain1.h"

#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"
#include "importer/ui/TenterPW1.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "platform/ui/Prompt.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lrvzq::legacy {
namespace {

// The file name is appended directly, so picdir has to end with a separator. The importer's own
// picture wins when it exists; the fallback is returned without a check, and callers handle a
// pixmap that does not load.
QString picturePath(const DirectorySet &dirs)
{
    const QString own = dirs.picdir + QStringLiteral("importer.jpg");
    return QFileInfo::exists(own) ? own : dirs.picdir + QStringLiteral("dialog_600x375_B.jpg");
}

} // namespace

// The order matters: buildUi() creates the widgets that the later calls use without null checks,
// and showStep() comes last because it sets the final state of the buttons after filling the user
// list may have changed it.
Tmain1::Tmain1(const DirectorySet &dirs, QWidget *parent)
    : QWidget(parent)
    , m_dirs(dirs)
{
    setObjectName(QStringLiteral("importerlrvzq_main"));
    const QString picture = picturePath(m_dirs);
    // The picture path is captured by value because the local is gone when the prompt runs. This
    // default stays in place until setPasswordAsker() replaces it, which has to happen before the
    // import starts.
    m_asker = [this, picture](const QString &day) { return TenterPW1::ask(this, picture, day); };
    buildUi();
    m_users->addItems(listUserNames(m_dirs.workingdir));
    if (m_users->count() > 0)
        m_users->setCurrentIndex(0);
    applyTexts();
    showStep(1);
}

// Creates widgets and connections but no visible texts; those come from applyTexts() and
// showStep(). The object names are more than labels, as applyTexts() finds three of the widgets
// through them.
void Tmain1::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    const QPixmap pixmap(picturePath(m_dirs));
    if (!pixmap.isNull()) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image1"));
        // Scales until the picture covers 600 by 110, then cuts off the rest from the right and
        // bottom. A 600 by 375 picture keeps its size in the first step, and copy() leaves its top
        // 110 rows.
        image->setPixmap(
            pixmap.scaled(600, 110, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .copy(0, 0, 600, 110));
        layout->addWidget(image);
    }
    auto *head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Label9"));
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_title->setFont(big);
    m_stepText = new QLabel(this);
    m_stepText->setObjectName(QStringLiteral("Label1"));
    head->addWidget(m_title, 1);
    head->addWidget(m_stepText);
    layout->addLayout(head);

    // All five boxes share the same layout with equal stretch. Hidden widgets take no room in it,
    // so the one box showStep() leaves visible fills the space.
    for (int i = 0; i < 5; ++i) {
        m_groups[i] = new QGroupBox(this);
        m_groups[i]->setObjectName(QStringLiteral("step%1").arg(i + 1));
        layout->addWidget(m_groups[i], 1);
    }
    // 1: credentials
    auto *g1 = new QVBoxLayout(m_groups[0]);
    auto *userLabel = new QLabel(m_groups[0]);
    userLabel->setObjectName(QStringLiteral("label_user"));
    m_users = new QComboBox(m_groups[0]);
    m_users->setObjectName(QStringLiteral("ComboBox1"));
    userLabel->setBuddy(m_users);
    auto *pwLabel = new QLabel(m_groups[0]);
    pwLabel->setObjectName(QStringLiteral("label_pw"));
    m_password = new QLineEdit(m_groups[0]);
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setEchoMode(QLineEdit::Password);
    pwLabel->setBuddy(m_password);
    g1->addWidget(userLabel);
    g1->addWidget(m_users);
    g1->addWidget(pwLabel);
    g1->addWidget(m_password);
    g1->addStretch(1);
    // 2: source folder
    auto *g2 = new QVBoxLayout(m_groups[1]);
    auto *dirLabel = new QLabel(m_groups[1]);
    dirLabel->setObjectName(QStringLiteral("label_directory"));
    auto *row = new QHBoxLayout;
    m_path = new QLineEdit(m_groups[1]);
    m_path->setObjectName(QStringLiteral("Edit1"));
    dirLabel->setBuddy(m_path);
    m_browse = new QPushButton(m_groups[1]);
    m_browse->setObjectName(QStringLiteral("AdvGlowButton1"));
    row->addWidget(m_path, 1);
    row->addWidget(m_browse);
    g2->addWidget(dirLabel);
    g2->addLayout(row);
    g2->addStretch(1);
    // 3: days
    auto *g3 = new QVBoxLayout(m_groups[2]);
    m_days = new QListWidget(m_groups[2]);
    m_days->setObjectName(QStringLiteral("CheckListBox1"));
    g3->addWidget(m_days);
    // 4: importing
    auto *g4 = new QVBoxLayout(m_groups[3]);
    m_status = new QLabel(m_groups[3]);
    m_status->setObjectName(QStringLiteral("Label5"));
    m_progress = new QProgressBar(m_groups[3]);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    g4->addWidget(m_status);
    g4->addWidget(m_progress);
    g4->addStretch(1);
    // 5: finished
    auto *g5 = new QVBoxLayout(m_groups[4]);
    m_summaryLabel = new QLabel(m_groups[4]);
    m_summaryLabel->setObjectName(QStringLiteral("labelSummary"));
    m_summaryLabel->setWordWrap(true);
    g5->addWidget(m_summaryLabel);
    m_results = new QListWidget(m_groups[4]);
    m_results->setObjectName(QStringLiteral("ListBoxResults"));
    g5->addWidget(m_results, 1);
    // The position in this array is the index in m_notes, and applyTexts() assigns the notes'
    // texts by that same index.
    const char *noteNames[4] = {"Label6", "Label7", "Label8", "Label10"};
    for (int i = 0; i < 4; ++i) {
        m_notes[i] = new QLabel(m_groups[4]);
        m_notes[i]->setObjectName(QLatin1String(noteNames[i]));
        m_notes[i]->setWordWrap(true);
        g5->addWidget(m_notes[i]);
    }

    auto *buttons = new QHBoxLayout;
    m_help = new QPushButton(this);
    m_help->setObjectName(QStringLiteral("HelpButton"));
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("BackButton"));
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("ForwardButton"));
    m_next->setDefault(true);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    layout->addLayout(buttons);

    // Connected last, when every widget exists: the handlers use m_next and others without a
    // check, and filling the user list in the constructor already triggers Edit2Change().
    connect(m_next, &QPushButton::clicked, this, &Tmain1::ForwardButtonClick);
    connect(m_back, &QPushButton::clicked, this, &Tmain1::BackButtonClick);
    connect(m_help, &QPushButton::clicked, this, &Tmain1::HelpButtonClick);
    connect(m_browse, &QPushButton::clicked, this, &Tmain1::AdvGlowButton1Click);
    connect(m_path, &QLineEdit::textChanged, this, &Tmain1::Edit1Change);
    connect(m_password, &QLineEdit::textChanged, this, &Tmain1::Edit2Change);
    connect(m_users, &QComboBox::currentIndexChanged, this, &Tmain1::Edit2Change);
    connect(m_days, &QListWidget::itemChanged, this, &Tmain1::CheckListBox1ClickCheck);
    // A default button reacts to Return only inside a QDialog, and this window is a plain QWidget,
    // so the two fields forward the key themselves. This path bypasses the button, which is why
    // ForwardButtonClick() checks whether it is enabled.
    connect(m_password, &QLineEdit::returnPressed, this, &Tmain1::ForwardButtonClick);
    connect(m_path, &QLineEdit::returnPressed, this, &Tmain1::ForwardButtonClick);
    resize(640, 520);
}

// Sets the texts that do not depend on the step, and runs again on each show event. The step line
// and the caption of "Next" belong to showStep(), which has to follow.
void Tmain1::applyTexts()
{
    setWindowTitle(QStringLiteral("Lorvenda ZQ - ")
                   + translate("importerlrvzq_main", "caption", "Import entries"));
    m_title->setText(translate("importerlrvzq_main", "subcaption", "Import old entries..."));
    m_help->setText(translate("importerlrvzq_main", "btn_help", "Help"));
    m_back->setText(translate("importerlrvzq_main", "btn_back", "Back"));
    m_groups[0]->setTitle(translate("importerlrvzq_main", "box_step1",
                                    "Credentials - Please enter your user credentials"));
    m_groups[1]->setTitle(
        translate("importerlrvzq_main", "box_step2",
                  "Please select the source where you want to import the entries from"));
    m_groups[2]->setTitle(translate("importerlrvzq_main", "box_step3", "Check entries to import"));
    m_groups[3]->setTitle(translate("importerlrvzq_main", "box_step4",
                                    "importing entries (this may take a while)..."));
    m_groups[4]->setTitle(translate("importerlrvzq_main", "box_step5", "Finished"));
    // These three labels have no member pointer. findChild() returns null for an unknown name and
    // the result is used at once, so the names must match those set in buildUi().
    findChild<QLabel *>(QStringLiteral("label_user"))
        ->setText(translate("importerlrvzq_main", "label_user", "Username"));
    findChild<QLabel *>(QStringLiteral("label_pw"))
        ->setText(translate("importerlrvzq_main", "label_pw", "Password"));
    findChild<QLabel *>(QStringLiteral("label_directory"))
        ->setText(translate("importerlrvzq_main", "label_directory", "Choose directory"));
    m_browse->setText(translate("importerlrvzq_main", "btn_selectdir", "Select directory"));
    m_notes[0]->setText(
        translate("importerlrvzq_main", "label_msg1", "The chosen entries were imported."));
    m_notes[1]->setText(translate("importerlrvzq_main", "label_msg2", "Please notice..."));
    m_notes[2]->setText(
        translate("importerlrvzq_main", "label_msg3", "corrupted entries can not be imported."));
    m_notes[3]->setText(translate("importerlrvzq_main", "label_msg4",
                                  "If there was already an entry the imported one was added to "
                                  "that day, no entry was overwritten."));
    // Methods here that call translate() also call releaseLanguageFile() after their last text;
    // keep the two together when adding texts.
    releaseLanguageFile();
}

// Expects 1 to 5 and can be called again for the current step, as showEvent() does, to bring the
// buttons in line with the present contents.
void Tmain1::showStep(int step)
{
    // Stored first because Edit1Change() and CheckListBox1ClickCheck(), called below, do nothing
    // unless m_step is already their own step.
    m_step = step;
    for (int i = 0; i < 5; ++i)
        m_groups[i]->setVisible(i + 1 == step);
    // Step 3 gives "Step 3 of 5". A translation without the placeholder stays as it is, where
    // arg() would log a warning.
    m_stepText->setText(translate("importerlrvzq_main", "text_step", "Step %1 of 5")
                            .replace(QLatin1String("%1"), QString::number(step)));
    // Back works in steps 2 and 3 only. It is hidden in step 4, and visible but disabled in steps
    // 1 and 5.
    m_back->setEnabled(step > 1 && step < 4 && !m_running);
    m_back->setVisible(step != 4);
    m_help->setEnabled(step != 4);
    m_next->setText(step == 5 ? translate("importerlrvzq_main", "btn_finish", "Finish")
                              : translate("importerlrvzq_main", "btn_forward", "Next"));
    // Steps 2 and 3 derive the state of "Next" from the path and the ticks. Entering a step need
    // not change either of them, so no signal can be relied on to do it.
    switch (step) {
    case 1:
        m_next->setEnabled(true);
        break;
    case 2:
        Edit1Change();
        break;
    case 3:
        CheckListBox1ClickCheck();
        break;
    case 4:
        m_next->setEnabled(false);
        break;
    default:
        m_next->setEnabled(true);
        break;
    }
    releaseLanguageFile();
}

// Filling the password triggers Edit2Change(), which in step 1 enables "Next", and
// ForwardButtonClick() then goes through the normal login with its messages. An empty password
// only selects the user and clears the field.
void Tmain1::applyCredentials(const QString &userName, const SecretString &password)
{
    // MatchFixedString compares whole names without regard to case. No match gives -1, which
    // deselects the current user, so the password is not entered for somebody else.
    const int index = m_users->findText(userName, Qt::MatchFixedString);
    m_users->setCurrentIndex(index);
    if (index < 0)
        return;
    m_password->setText(password);
    if (!password.isEmpty())
        ForwardButtonClick();
}

// The single way forward for the button, the Return key and applyCredentials(). The first test
// stops the callers that do not click the button, and m_running stops events delivered in the
// middle of an import.
void Tmain1::ForwardButtonClick()
{
    if (!m_next->isEnabled() || m_running)
        return;
    switch (m_step) {
    case 1:
        checkCredentials();
        break;
    case 2:
        listDays();
        break;
    case 3:
        runImport();
        break;
    case 4:
        break;
    default:
        close();
        break;
    }
}

// Returning to step 2 keeps the path, but going forward again rebuilds the day list, so ticks the
// user removed are set again. After a return to step 1, m_user stays until the next successful
// login replaces it.
void Tmain1::BackButtonClick()
{
    if (m_running || m_step < 2 || m_step > 3)
        return;
    showStep(m_step - 1);
}

void Tmain1::HelpButtonClick()
{
    showHelpTopic(m_help, 15, HelpDirection::Above);
}

void Tmain1::AdvGlowButton1Click()
{
    const QString dir = ui::Prompt::existingDirectory(
        this, translate("importerlrvzq_main", "label_directory", "Choose directory"),
        m_path->text());
    releaseLanguageFile();
    // An empty result leaves the path alone. Otherwise the path gets one closing slash: "/old"
    // becomes "/old/" and "/" stays as it is. Setting changed text runs Edit1Change(), which tests
    // the folder.
    if (!dir.isEmpty())
        m_path->setText(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
}

// Tests the folder again at each change of the text, so "Next" follows typing as well as the
// folder dialog. Outside step 2 the button belongs to another step and is left alone.
void Tmain1::Edit1Change()
{
    if (m_step == 2)
        m_next->setEnabled(legacyimport::isDataFolder(m_path->text()));
}

// Serves both the password field and the user list. The step test keeps later changes of these two
// from touching the button of another step.
void Tmain1::Edit2Change()
{
    if (m_step == 1)
        m_next->setEnabled(m_users->currentIndex() >= 0 && !m_password->text().isEmpty());
}

// itemChanged also fires while listDays() sets flags and ticks. m_step is still 2 then, so those
// signals are dropped and showStep(3) does one check at the end. With no days at all, "Next" stays
// disabled.
void Tmain1::CheckListBox1ClickCheck()
{
    if (m_step != 3)
        return;
    bool ticked = false;
    for (int i = 0; i < m_days->count() && !ticked; ++i)
        ticked = m_days->item(i)->checkState() == Qt::Checked;
    m_next->setEnabled(ticked);
}

void Tmain1::checkCredentials()
{
    if (m_users->currentIndex() < 0)
        return;
    // Login fills a local object, and m_user is replaced only on success, so a failed attempt
    // leaves the earlier user untouched. The password also stays in its field for another try.
    LoggedInUser user;
    const LoginResult r = loginUser(m_dirs.workingdir, m_users->currentText(),
                                    SecretString::copyOf(m_password->text()), user);
    if (r == LoginResult::UnknownUser) {
        ui::Prompt::information(this, msg(MSG_USERNOTFOUND));
        return;
    }
    if (r != LoginResult::Ok) {
        ui::Prompt::warning(this, msg(MSG_LOGIN_FAILED));
        return;
    }
    m_user = user;
    // Removes the password from the field as soon as the login has used it. This disables "Next"
    // through Edit2Change(), and showStep(2) then sets the button by the folder.
    m_password->clear();
    showStep(2);
    // applyCredentials() can bring the wizard here before the window is shown, in which case no
    // focus is set.
    if (isVisible())
        m_path->setFocus();
}

// Starts from an empty list, so a second visit cannot show a day twice. The item text is the exact
// name that runImport() passes on, so it must not be formatted for display.
void Tmain1::listDays()
{
    m_days->clear();
    // The namespace is needed: without it the name would mean this member function, which takes no
    // argument.
    for (const QString &name : legacyimport::listDays(m_path->text())) {
        auto *item = new QListWidgetItem(name, m_days);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    showStep(3);
    m_days->setFocus();
}

// Does the whole import before returning, on the thread of the window. The names are collected
// first, so the run does not depend on the list widget afterwards.
void Tmain1::runImport()
{
    QStringList names;
    for (int i = 0; i < m_days->count(); ++i) {
        if (m_days->item(i)->checkState() == Qt::Checked)
            names.append(m_days->item(i)->text());
    }
    // Set before events can be delivered again, and reset only after run() returns. It has to be
    // false before the wizard moves to step 5, where "Finish" and closing must work.
    m_running = true;
    showStep(4);
    m_progress->setRange(0, int(names.size()));
    m_progress->setValue(0);
    m_status->clear();
    legacyimport::LegacyImporter importer(EntryStore(m_user), m_path->text());
    importer.setPasswordAsker(m_asker);
    m_summary = importer.run(names, [this](int position, int, const QString &name) {
        // The bar trails the day being handled: at position 3 it shows 2. It reaches the end only
        // through the call after run().
        m_progress->setValue(position - 1);
        const QDate date = legacyimport::parseDayName(name);
        // The name is read day first, so "1.2.2010" is shown as 1 February 2010 in the long form
        // of the locale. A name that is no date is shown unchanged.
        m_status->setText(date.isValid() ? QLocale().toString(date, QLocale::LongFormat) : name);
        // Without this the window would not repaint until the import ends. It also delivers clicks
        // and close requests, which is why those handlers test m_running.
        QApplication::processEvents();
    });
    m_progress->setValue(m_progress->maximum());
    m_running = false;
    showResult();
    showStep(5);
}

void Tmain1::showResult()
{
    using legacyimport::DayStatus;
    m_results->clear();
    for (const legacyimport::DayOutcome &d : m_summary.days) {
        switch (d.status) {
        case DayStatus::Imported:
            // Entry numbers count from 0 inside and from 1 for the user, so entry 0 is listed as
            // entry 1. Chained arg() calls are enough because an imported day's name is a date and
            // holds no percent sign.
            m_results->addItem(translate("importerlrvzq_main", "item_imported",
                                         "%1: imported as entry %2 with %3 attachments")
                                   .arg(d.name)
                                   .arg(d.entry + 1)
                                   .arg(d.attachments));
            break;
        case DayStatus::Skipped:
            // Here the name can be any file name. The form with two strings fills both places in
            // one pass, so a "%2" within the name is not replaced by the reason.
            m_results->addItem(translate("importerlrvzq_main", "item_skipped", "%1: skipped (%2)")
                                   .arg(d.name, d.reason));
            break;
        case DayStatus::Failed:
            m_results->addItem(
                translate("importerlrvzq_main", "item_failed", "%1: not imported (%2)")
                    .arg(d.name, d.reason));
            break;
        }
    }
    // The three counts come from the same summary as the lines above, so they add up to the number
    // of lines listed.
    m_summaryLabel->setText(
        translate("importerlrvzq_main", "label_summary", "%1 days imported, %2 skipped, %3 failed.")
            .arg(m_summary.count(DayStatus::Imported))
            .arg(m_summary.count(DayStatus::Skipped))
            .arg(m_summary.count(DayStatus::Failed)));
    releaseLanguageFile();
}

// "Finish" arrives here too, through close(). While an import runs, the request is refused because
// runImport() is still active further up the call stack and goes on using the widgets; otherwise
// the login data is cleared before the window closes.
void Tmain1::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        ui::Prompt::information(this, translate("importerlrvzq_main", "msg_busy",
                                                "The import is running. Please wait until it "
                                                "has ended."));
        releaseLanguageFile();
        return;
    }
    m_user.clear();
    QWidget::closeEvent(event);
}

// Can also run during an import, for instance when a minimized window is restored; showStep() with
// the current step then keeps "Next" disabled and Back hidden. The texts go first, and the step's
// own captions follow.
void Tmain1::showEvent(QShowEvent *event)
{
    applyTexts();
    showStep(m_step);
    QWidget::showEvent(event);
    raise();
    activateWindow();
}

} // namespace lrvzq::legacy
