/*
 * Drives a four-step dialog that moves the working directory to another folder through a
 * workdir::WorkdirMove. The constructor measures the folder and builds the widgets; captions are
 * filled in when the dialog is shown. showStep() sets m_step, and that number decides what is
 * visible and what the left and right buttons do. startCopy() prepares and starts the move, a
 * timer reads its progress while it runs, and copyFinished() leads on to the summary or back to
 * the choice of folder. Closing the dialog during a move is put off until the move has ended.
 */
#include "workdir/ui/TmoveWorkingDir1.h"

#include "lang/Translate.h"
#include "platform/SpecialFolders.h"
#include "platform/ui/Prompt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
// Also used by the step captions in loadTexts(), whose keys are put together at run time and so go
// to translate() directly.
const QString kSection = QStringLiteral("dialog_moveworkingdir");

// Key and English text are both read as Latin-1, so the literals handed in must stay within that
// character set.
QString text(const char *key, const char *english)
{
    return translate(kSection, QLatin1String(key), QLatin1String(english));
}

// One function object for the whole process, created on first use. The returned reference lets
// setMoveStartingHook() assign it and startCopy() read it; while nothing is set it tests as false
// and is skipped.
std::function<void(workdir::WorkdirMove *)> &moveStartingHook()
{
    static std::function<void(workdir::WorkdirMove *)> hook;
    return hook;
}

// Indices into m_groups. They must follow the order of the group() calls in buildUi(), since each
// call appends one box; a box added in between would shift the titles and visibility of those
// after it.
enum Group { GroupCurrent, GroupInfo, GroupChoose, GroupFile, GroupProgress, GroupSummary };
} // namespace

// The hook outlives a single wizard: it applies to every later one until it is replaced, and an
// empty function switches it off.
void TmoveWorkingDir1::setMoveStartingHook(std::function<void(workdir::WorkdirMove *)> hook)
{
    moveStartingHook() = std::move(hook);
}

// Works on its own copy of dirs. The folder is measured once, here, and checkTarget() later
// compares that same total with the free space.
TmoveWorkingDir1::TmoveWorkingDir1(const DirectorySet &dirs, QWidget *parent)
    : QDialog(parent)
    , m_dirs(dirs)
{
    setObjectName(QStringLiteral("TmoveWorkingDir1"));
    m_dirs.workingdir = withSlash(m_dirs.workingdir);
    m_info = workdir::collectInfo(m_dirs.workingdir);
    buildUi();
    m_currentDir->setText(QDir::toNativeSeparators(m_dirs.workingdir));
    // textChanged is already connected, but m_step is still 0, so this text is not checked until
    // showStep(1).
    targetEdit->setText(QDir::toNativeSeparators(m_dirs.workingdir));
    accountsLabel->setText(QString::number(m_info.accounts));
    sizeLabel->setText(workdir::sizeText(double(m_info.totalBytes)));
    m_poll = new QTimer(this);
    m_poll->setInterval(50);
    connect(m_poll, &QTimer::timeout, this, &TmoveWorkingDir1::pollProgress);
    showStep(0);
}

TmoveWorkingDir1::~TmoveWorkingDir1() = default;

// Widgets start with the dialog as parent; a layout installed on a group box moves them under that
// box, which is why hiding a box in showStep() hides its contents too.
void TmoveWorkingDir1::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *steps = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("step_%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumHeight(44);
        steps->addWidget(label, 1);
        m_stepLabels.append(label);
    }
    layout->addLayout(steps);

    auto *body = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    body->addWidget(m_picture, 0, Qt::AlignTop);
    auto *pages = new QVBoxLayout;
    body->addLayout(pages, 1);
    layout->addLayout(body, 1);

    // All boxes share one column, and a step appears by making its own boxes visible, so the order
    // of these calls is also the order from top to bottom.
    const auto group = [this, pages](const char *name) {
        auto *box = new QGroupBox(this);
        box->setObjectName(QLatin1String(name));
        pages->addWidget(box);
        m_groups.append(box);
        return box;
    };
    auto *current = new QVBoxLayout(group("step0_a"));
    m_currentDir = new QLabel(this);
    m_currentDir->setObjectName(QStringLiteral("currentDir"));
    m_currentDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_currentDir->setWordWrap(true);
    current->addWidget(m_currentDir);

    auto *info = new QGridLayout(group("step0_b"));
    accountsLabel = new QLabel(this);
    accountsLabel->setObjectName(QStringLiteral("accountCount"));
    sizeLabel = new QLabel(this);
    sizeLabel->setObjectName(QStringLiteral("sizeOverall"));
    // This caption has no member pointer: loadTexts() finds it by its place in the grid, row 0 and
    // column 0, and the second one in row 1.
    info->addWidget(new QLabel(this), 0, 0);
    info->addWidget(accountsLabel, 0, 1);
    info->addWidget(new QLabel(this), 1, 0);
    info->addWidget(sizeLabel, 1, 1);
    info->setColumnStretch(1, 1);

    auto *choose = new QVBoxLayout(group("step1_a"));
    auto *row = new QHBoxLayout;
    targetEdit = new QLineEdit(this);
    targetEdit->setObjectName(QStringLiteral("targetEdit"));
    m_chooseButton = new QPushButton(this);
    m_chooseButton->setObjectName(QStringLiteral("chooseButton"));
    m_chooseButton->setMaximumWidth(40);
    row->addWidget(targetEdit, 1);
    row->addWidget(m_chooseButton);
    choose->addLayout(row);
    auto *places = new QHBoxLayout;
    m_defaultButton = new QPushButton(this);
    m_defaultButton->setObjectName(QStringLiteral("defaultDirButton"));
    m_usbButton = new QPushButton(this);
    m_usbButton->setObjectName(QStringLiteral("usbButton"));
    places->addWidget(m_defaultButton);
    places->addWidget(m_usbButton);
    places->addStretch();
    choose->addLayout(places);
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problemLabel"));
    problemLabel->setWordWrap(true);
    QPalette red = problemLabel->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    problemLabel->setPalette(red);
    choose->addWidget(problemLabel);
    choose->addStretch();

    auto *file = new QVBoxLayout(group("step2_a"));
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("currentFile"));
    m_fileBar = new QProgressBar(this);
    m_fileBar->setObjectName(QStringLiteral("fileBar"));
    file->addWidget(m_fileLabel);
    file->addWidget(m_fileBar);

    auto *progress = new QVBoxLayout(group("step2_b"));
    m_totalBar = new QProgressBar(this);
    m_totalBar->setObjectName(QStringLiteral("totalBar"));
    progress->addWidget(m_totalBar);
    auto *abortRow = new QHBoxLayout;
    m_abortingLabel = new QLabel(this);
    m_abortingLabel->setObjectName(QStringLiteral("abortingLabel"));
    abortButton = new QPushButton(this);
    abortButton->setObjectName(QStringLiteral("abortButton"));
    abortRow->addWidget(m_abortingLabel, 1);
    abortRow->addWidget(abortButton);
    progress->addLayout(abortRow);

    auto *result = new QVBoxLayout(group("step3_a"));
    auto *countRow = new QHBoxLayout;
    // Must stay the first item of its row, and the row the first item of the box, because
    // loadTexts() reaches this caption by those two positions.
    countRow->addWidget(new QLabel(this));
    filesCopiedLabel = new QLabel(this);
    filesCopiedLabel->setObjectName(QStringLiteral("filesCopied"));
    countRow->addWidget(filesCopiedLabel, 1);
    result->addLayout(countRow);
    summary = new QTreeWidget(this);
    summary->setObjectName(QStringLiteral("summaryList"));
    summary->setRootIsDecorated(false);
    summary->setColumnCount(2);
    summary->header()->setSectionResizeMode(QHeaderView::Stretch);
    result->addWidget(summary);

    auto *buttons = new QHBoxLayout;
    leftButton = new QPushButton(this);
    leftButton->setObjectName(QStringLiteral("leftButton"));
    rightButton = new QPushButton(this);
    rightButton->setObjectName(QStringLiteral("rightButton"));
    rightButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(leftButton);
    buttons->addWidget(rightButton);
    layout->addLayout(buttons);

    // Return always means the right button, whichever button has the focus.
    for (QPushButton *b : {leftButton, abortButton, m_chooseButton, m_defaultButton, m_usbButton})
        b->setAutoDefault(false);
    connect(leftButton, &QPushButton::clicked, this, &TmoveWorkingDir1::leftPressed);
    connect(rightButton, &QPushButton::clicked, this, &TmoveWorkingDir1::rightPressed);
    // Typing, the two place buttons and the folder dialog all end in this field, so one connection
    // checks them all. Outside step 1 a check would wrongly switch the right button.
    connect(targetEdit, &QLineEdit::textChanged, this, [this] {
        if (m_step == 1)
            checkTarget();
    });
    connect(m_defaultButton, &QPushButton::clicked, this, [this] {
        targetEdit->setText(QDir::toNativeSeparators(workdir::standardWorkingDir()));
    });
    connect(m_usbButton, &QPushButton::clicked, this, [this] {
        targetEdit->setText(QDir::toNativeSeparators(workdir::portableWorkingDir(m_dirs.curdir)));
    });
    connect(m_chooseButton, &QPushButton::clicked, this, &TmoveWorkingDir1::chooseFolder);
    // Only asks for the stop: the wizard stays at step 2 until finished() arrives. The button
    // remains disabled until startCopy() enables it for another try.
    connect(abortButton, &QPushButton::clicked, this, [this] {
        abortButton->setEnabled(false);
        m_abortingLabel->setVisible(true);
        if (m_move)
            m_move->progress().abortCurrentAction = true;
    });
    resize(680, 400);
}

void TmoveWorkingDir1::showEvent(QShowEvent *event)
{
    loadTexts();
    QDialog::showEvent(event);
}

// Can run repeatedly: it replaces captions and ends in showStep() for the current step, which sets
// the left and right button texts and, at step 1, checks the target again.
void TmoveWorkingDir1::loadTexts()
{
    setWindowTitle(text("caption", "Move working directory"));
    static const char *const captions[][2] = {{"Collecting information", "Step 1"},
                                              {"Choose new directory", "Step 2"},
                                              {"Copying files", "Step 3"},
                                              {"Finish", "Step 4"}};
    // For i = 0 the keys are step_1 and step_1_desc, with "Collecting information" above "Step 1"
    // as the English lines.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        m_stepLabels[i]->setText(
            translate(kSection, QStringLiteral("step_") + n, QLatin1String(captions[i][0]))
            + QStringLiteral("\n")
            + translate(kSection, QStringLiteral("step_") + n + QStringLiteral("_desc"),
                        QLatin1String(captions[i][1])));
    }
    m_groups[GroupCurrent]->setTitle(text("step0_a", "Current directory"));
    m_groups[GroupInfo]->setTitle(text("step0_b", "Information"));
    // The unchecked casts rely on the types and positions chosen in buildUi(); a change to either
    // there must be repeated here.
    auto *info = static_cast<QGridLayout *>(m_groups[GroupInfo]->layout());
    static_cast<QLabel *>(info->itemAtPosition(0, 0)->widget())
        ->setText(text("step0_b_accounts", "User accounts:"));
    static_cast<QLabel *>(info->itemAtPosition(1, 0)->widget())
        ->setText(text("step0_b_size", "Size overall:"));
    m_groups[GroupChoose]->setTitle(text("step1_a", "Choose new directory"));
    m_defaultButton->setText(text("step1_a_button_defaultdir", "Default directory"));
    m_usbButton->setText(text("step1_a_button_usb", "USB mode"));
    m_chooseButton->setText(text("step1_a_button_choose", "..."));
    m_groups[GroupFile]->setTitle(text("step2_a", "Current file"));
    m_groups[GroupProgress]->setTitle(text("step2_b", "Progress"));
    m_abortingLabel->setText(text("step2_b_aborting", "Aborting..."));
    abortButton->setText(text("step2_b_button_abort", "Abort"));
    m_groups[GroupSummary]->setTitle(text("step3_a", "Summary"));
    auto *countRow = static_cast<QHBoxLayout *>(m_groups[GroupSummary]->layout()->itemAt(0));
    static_cast<QLabel *>(countRow->itemAt(0)->widget())
        ->setText(text("step3_a_label", "Files copied:"));
    summary->setHeaderLabels({text("column_source", "Source"), text("column_target", "Target")});
    showStep(m_step);
}

void TmoveWorkingDir1::showStep(int step)
{
    m_step = step;
    m_groups[GroupCurrent]->setVisible(step == 0);
    m_groups[GroupInfo]->setVisible(step == 0);
    m_groups[GroupChoose]->setVisible(step == 1);
    m_groups[GroupFile]->setVisible(step == 2);
    m_groups[GroupProgress]->setVisible(step == 2);
    m_groups[GroupSummary]->setVisible(step == 3);
    // Steps already reached stay enabled: at step 1, labels 0 and 1 are enabled, 1 is bold, and 2
    // and 3 are greyed.
    for (int i = 0; i < m_stepLabels.size(); ++i) {
        QFont font = m_stepLabels[i]->font();
        font.setBold(i == step);
        m_stepLabels[i]->setFont(font);
        m_stepLabels[i]->setEnabled(i <= step);
    }
    // picdir is joined as it stands, so it must end with a separator; step 2 loads wDir_2.png.
    const QPixmap picture(m_dirs.picdir + QStringLiteral("wDir_%1.png").arg(step));
    if (!picture.isNull()) // a missing picture keeps the previous one
        m_picture->setPixmap(picture);
    leftButton->setVisible(step != 3);
    leftButton->setEnabled(step != 2);
    leftButton->setText(step == 0 ? text("button_cancel", "Cancel")
                                  : text("button_prev", "<< Previous"));
    rightButton->setText(step == 3 ? text("button_finish", "Finish")
                                   : text("button_next", "Next >>"));
    if (step == 0)
        rightButton->setEnabled(true);
    else if (step == 1)
        checkTarget();
    else if (step == 2)
        rightButton->setEnabled(false);
    else
        rightButton->setEnabled(true);
}

void TmoveWorkingDir1::leftPressed()
{
    if (m_step == 0)
        reject();
    else if (m_step == 1)
        showStep(0);
}

// Step 1 does not advance by itself: startCopy() shows step 2 only once prepare() has succeeded,
// so a refused start leaves the user at the choice of folder.
void TmoveWorkingDir1::rightPressed()
{
    if (m_step == 0)
        showStep(1);
    else if (m_step == 1)
        startCopy();
    else if (m_step == 3)
        accept();
}

// Decides both the red text and the right button. Free space is looked up only when the folder
// rules of workdir::checkTarget() find no problem.
void TmoveWorkingDir1::checkTarget()
{
    const QString target = QDir::fromNativeSeparators(targetEdit->text().trimmed());
    const workdir::TargetProblem problem
        = workdir::checkTarget(m_dirs.workingdir, target, m_dirs.curdir);
    QString shown = workdir::problemText(problem);
    bool ok = problem == workdir::TargetProblem::None;
    if (ok) {
        // With 3000 bytes to move and 2000 free, ok becomes false and the shortage text is shown.
        const qint64 free = workdir::freeSpaceFor(target);
        ok = m_info.totalBytes < free;
        if (m_info.totalBytes > free) {
            shown = text("msg_notenoughspace",
                         "There is not enough free space in the target folder.");
            // Only an existing folder raises the message box, so a path still being typed that
            // names no folder yet is not interrupted; the label carries the text either way.
            if (QFileInfo(target).isDir())
                ui::Prompt::warning(this, shown);
        }
    }
    // The target field itself at the start is the working directory: no need to say so in red.
    problemLabel->setText(problem == workdir::TargetProblem::Same ? QString() : shown);
    rightButton->setEnabled(ok);
}

// A cancelled choice comes back empty and leaves the field alone. A chosen folder goes through the
// field, so it gets the same check as a typed path.
void TmoveWorkingDir1::chooseFolder()
{
    const QString chosen = ui::Prompt::existingDirectory(
        this, text("text_newworkingdir", "Choose new working directory:"),
        QDir::fromNativeSeparators(targetEdit->text()));
    if (!chosen.isEmpty())
        targetEdit->setText(QDir::toNativeSeparators(withSlash(chosen)));
}

void TmoveWorkingDir1::startCopy()
{
    if (beforeMove && !beforeMove())
        return;
    const QString target = QDir::fromNativeSeparators(targetEdit->text().trimmed());
    // The assignment destroys the move of an earlier attempt, with any account locks it still
    // owned, before prepare() takes the locks again.
    m_move = std::make_unique<workdir::WorkdirMove>(m_dirs, target);
    QString error;
    if (!m_move->prepare(&error)) {
        // Dropped before the message appears, so the failed move holds no locks while the user
        // reads it. The step is still 1.
        m_move.reset();
        ui::Prompt::error(this, error);
        return;
    }
    summary->clear();
    // Sources and targets are parallel lists: row i pairs the file at index i with its copy.
    for (qsizetype i = 0; i < m_move->sources().size(); ++i)
        summary->addTopLevelItem(
            new QTreeWidgetItem({QDir::toNativeSeparators(m_move->sources().at(i)),
                                 QDir::toNativeSeparators(m_move->targets().at(i))}));
    m_abortingLabel->setVisible(false);
    abortButton->setEnabled(true);
    m_fileBar->setValue(0);
    m_totalBar->setValue(0);
    m_fileLabel->clear();
    showStep(2);
    // Connected before start(), so finished() cannot be missed even when there is nothing to copy.
    // Each attempt has a new move object, so connections do not pile up.
    connect(m_move.get(), &workdir::WorkdirMove::finished, this, &TmoveWorkingDir1::copyFinished);
    // The move is prepared but not started here, so a step hook set now also sees step 0.
    if (moveStartingHook())
        moveStartingHook()(m_move.get());
    // Started before the move: if finished() came during start(), copyFinished() would stop the
    // timer, and starting it afterwards would leave it running.
    m_poll->start();
    m_move->start();
}

void TmoveWorkingDir1::pollProgress()
{
    if (!m_move)
        return;
    // The bars keep Qt's default range of 0 to 100, so the rounded percentage fits directly: 49.6
    // shows as 50.
    m_fileBar->setValue(qRound(m_move->progress().percentFile.load()));
    m_totalBar->setValue(qRound(m_move->totalPercent()));
    const QString name = m_move->progress().curFileName();
    if (m_fileLabel->text() != name)
        m_fileLabel->setText(name);
}

// m_move is the sender of the signal being handled, so it must not be reset here; it lives until
// the next startCopy() or the end of the wizard.
void TmoveWorkingDir1::copyFinished()
{
    m_poll->stop();
    // One last reading brings the bars to the final state, which the timer may have missed by up
    // to one interval.
    pollProgress();
    const workdir::WorkdirMove::Result result = m_move->result();
    // An abort by the user and a failure take the same path: the message is shown and the choice
    // of folder returns, from where the move can be tried again.
    if (!result.moved) {
        ui::Prompt::error(this, result.message);
        showStep(1);
    } else {
        filesCopiedLabel->setText(QString::number(result.filesCopied));
        // The program switches to the new folder before the summary appears, so the result does
        // not depend on how the dialog is closed later.
        if (movedTo)
            movedTo(m_move->newDir());
        m_dirs.workingdir = m_move->newDir();
        showStep(3);
    }
    // Calls the base version directly, so the isRunning() test in the override cannot put the
    // closing off again.
    if (m_closeWhenDone)
        QDialog::reject();
}

// Closing does not set the abort flag. Letting the window go now could destroy the wizard, and
// with it the running move that m_move owns.
void TmoveWorkingDir1::closeEvent(QCloseEvent *event)
{
    if (m_move && m_move->isRunning()) {
        // The copy and what follows it run to their end; the window closes then.
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, as does Cancel at step 0, so the running move needs
// the same test as in closeEvent().
void TmoveWorkingDir1::reject()
{
    if (m_move && m_move->isRunning()) {
        m_closeWhenDone = true;
        return;
    }
    QDialog::reject();
}

} // namespace lrvzq
