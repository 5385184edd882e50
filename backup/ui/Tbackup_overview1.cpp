/*
 * Lists the user's backup jobs and shows the values of the selected one, which is read into m_job
 * on each selection. An edit button opens a BackupPanel whose answer goes into m_job and then
 * through updateBackupJob, after which showSelected() reads the stored job back. Restore and
 * delete also work on m_job, so it has to belong to the selected row whenever a button can be
 * pressed.
 */
#include "backup/ui/Tbackup_overview1.h"

#include "backup/ui/Tbackup_progressDialog1.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/HelpPopup.h"
#include "platform/IniFile.h"
#include "platform/ui/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kSection = QStringLiteral("backup_overview");
constexpr int kHelpTopic = 28;

QString text(const char *key, const char *english)
{
    return translate(kSection, QLatin1String(key), QLatin1String(english));
}

// Same row order as m_captions and m_texts; loadTexts() and showSelected() address the rows by
// fixed index, from 0 for the time to 4 for the size.
const char *const kValueObjects[5]
    = {"value_time", "value_entries", "value_location", "value_last", "value_size"};
} // namespace

Tbackup_overview1::Tbackup_overview1(const QString &userDir, QWidget *parent)
    : QDialog(parent)
    , m_userDir(userDir)
{
    setObjectName(QStringLiteral("backup_overview1"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("jobList"));
    m_list->setMaximumWidth(200);
    top->addWidget(m_list);
    auto *right = new QVBoxLayout;
    m_values = new QGridLayout;
    static const char *const editObjects[3] = {"edit_time", "edit_entries", "edit_location"};
    for (int i = 0; i < 5; ++i) {
        m_captions[i] = new QLabel(this);
        QFont bold = m_captions[i]->font();
        bold.setBold(true);
        m_captions[i]->setFont(bold);
        m_texts[i] = new QLabel(this);
        m_texts[i]->setObjectName(QLatin1String(kValueObjects[i]));
        m_texts[i]->setMinimumWidth(300);
        m_values->addWidget(m_captions[i], i, 0);
        m_values->addWidget(m_texts[i], i, 1);
        if (i < 3) {
            m_edits[i] = new QToolButton(this);
            m_edits[i]->setObjectName(QLatin1String(editObjects[i]));
            m_edits[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
            m_values->addWidget(m_edits[i], i, 2);
            // The row number doubles as the panel kind, so the first three rows must keep the
            // order of BackupPanel::Kind.
            const auto kind = BackupPanel::Kind(i);
            connect(m_edits[i], &QToolButton::clicked, this, [this, kind] { edit(kind); });
        }
    }
    right->addLayout(m_values);
    auto *actions = new QHBoxLayout;
    m_restore = new QPushButton(this);
    m_restore->setObjectName(QStringLiteral("btn_restore"));
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("btn_delete"));
    actions->addWidget(m_restore);
    actions->addWidget(m_delete);
    actions->addStretch();
    right->addLayout(actions);
    right->addStretch();
    top->addLayout(right, 1);
    layout->addLayout(top, 1);
    auto *bottom = new QHBoxLayout;
    m_help = new QPushButton(this);
    m_help->setObjectName(QStringLiteral("btn_help"));
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("btn_back"));
    bottom->addWidget(m_help);
    bottom->addStretch();
    bottom->addWidget(m_back);
    layout->addLayout(bottom);

    // The panel is closed before m_job changes; left open, it would apply its input to the newly
    // selected job.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        closePanel();
        showSelected();
    });
    connect(m_restore, &QPushButton::clicked, this, &Tbackup_overview1::restoreJob);
    connect(m_delete, &QPushButton::clicked, this, &Tbackup_overview1::deleteJob);
    connect(m_help, &QPushButton::clicked, this, [this] { showHelpTopic(m_help, kHelpTopic); });
    connect(m_back, &QPushButton::clicked, this, &QDialog::accept);
    loadTexts();
    // Comes after the connections, so selecting the first row here already reaches the row
    // handler.
    fillList();
    resize(680, 380);
}

void Tbackup_overview1::loadTexts()
{
    setWindowTitle(text("caption", "Overview over all backup jobs"));
    m_captions[0]->setText(text("label_time", "Time:"));
    m_captions[1]->setText(text("label_entries", "Entries:"));
    m_captions[2]->setText(text("label_location", "Location:"));
    m_captions[3]->setText(text("label_last", "Last run:"));
    m_captions[4]->setText(text("label_size", "Size:"));
    m_help->setText(text("button_help", "Help"));
    m_back->setText(text("button_back", "Back to main menu"));
    m_restore->setText(text("button_restore", "Restore backup"));
    m_delete->setText(text("button_delete", "Delete backup job"));
    releaseLanguageFile();
}

void Tbackup_overview1::fillList()
{
    m_list->clear();
    m_list->addItems(backupjobs::listBackupJobs(m_userDir));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Needed for an empty list, where no row gets selected: it hides the values and clears m_job.
    showSelected();
}

// Brings the right side and m_job into line with the current row. It is called after every change
// to a job or its archive, not only when the selection moves.
void Tbackup_overview1::showSelected()
{
    const bool selected = m_list->currentItem() != nullptr;
    for (int i = 0; i < 5; ++i) {
        m_captions[i]->setVisible(selected);
        m_texts[i]->setVisible(selected);
    }
    for (QToolButton *b : m_edits)
        b->setVisible(selected);
    // Restore stays disabled until the archive is found at the end, so the early return below
    // leaves it off as well.
    m_restore->setEnabled(false);
    m_delete->setEnabled(selected);
    if (!selected) {
        clearJobInfo(m_job);
        return;
    }
    // Reads the job by its name in the list and replaces m_job, dropping changes that were not
    // stored.
    m_job = backupjobs::readBackupJob(m_userDir, m_list->currentItem()->text());
    QString time;
    // Mode 1 with 7 days gives "Run backup every 7 days" in the English text. A mode other than 0
    // or 1 leaves the field empty.
    if (m_job.mode == 0)
        time = text("mode_onquit", "Do backup on quitting Lorvenda ZQ");
    else if (m_job.mode == 1)
        time = text("mode_ontime", "Run backup every %1 days")
                   .replace(QLatin1String("%1"), QString::number(m_job.days), Qt::CaseInsensitive);
    // Works like the time: entriesToSave 1 with year 2020 gives "Backup entries of 2020", and an
    // unknown value gives an empty text.
    QString entries;
    if (m_job.entriesToSave == 0)
        entries = text("mode_allentries", "Backup all entries.");
    else if (m_job.entriesToSave == 1)
        entries
            = text("mode_year", "Backup entries of %1")
                  .replace(QLatin1String("%1"), QString::number(m_job.year), Qt::CaseInsensitive);
    m_texts[0]->setText(time);
    m_texts[1]->setText(entries);
    const QString location = QDir::toNativeSeparators(m_job.targetDir);
    // Cut on the left, so the last folders of a long path stay readable; the tooltip keeps the
    // whole path. The cut uses the label's width at this moment.
    m_texts[2]->setText(
        m_texts[2]->fontMetrics().elidedText(location, Qt::ElideLeft, m_texts[2]->width()));
    m_texts[2]->setToolTip(location);
    m_texts[3]->setText(m_job.isNeverBackedUp() ? text("text_never", "Never")
                                                : DateText::shortDate(m_job.lastBackup.date()));
    // A missing archive, or a folder of that name, counts as no backup: the size reads as unknown
    // and restore stays off.
    const QFileInfo archive(backupArchivePath(m_job));
    const bool exists = archive.isFile();
    m_texts[4]->setText(exists ? formatFileSize(archive.size()) : msg(MSG_COMMENT_UNKNOWN));
    m_restore->setEnabled(exists);
    releaseLanguageFile();
}

// Called from the panel's own signals too, hence deleteLater() instead of a direct delete, which
// would destroy the sender in the middle of its signal.
void Tbackup_overview1::closePanel()
{
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
}

void Tbackup_overview1::edit(BackupPanel::Kind kind)
{
    closePanel();
    // The wizard passes the existing job names here. This list is empty because the edit buttons
    // open only the time, entries and location panels, not the one for the name.
    m_panel = new BackupPanel(kind, m_job.targetDir, m_userDir, {}, this);
    connect(m_panel, &BackupPanel::applied, this, &Tbackup_overview1::applyPanel);
    connect(m_panel, &BackupPanel::cancelled, this, &Tbackup_overview1::closePanel);
    // Row 5 is the first one below the five value rows; the panel spans the caption, value and
    // button columns.
    m_values->addWidget(m_panel, 5, 0, 1, 3);
    m_panel->show();
}

// applyTo() changes m_job in memory and updateBackupJob() stores it. If storing fails, the closing
// showSelected() reads the old values back, so the window doesn't show a change that was not
// saved.
void Tbackup_overview1::applyPanel()
{
    if (!m_panel || !m_panel->applyTo(m_job))
        return;
    closePanel();
    QString error;
    if (!backupjobs::updateBackupJob(m_userDir, m_job, &error))
        ui::Prompt::error(this, error);
    showSelected();
}

void Tbackup_overview1::deleteJob()
{
    // On failure the list, the selection and an open panel stay as they are.
    if (!backupjobs::deleteBackupJob(m_userDir, m_job)) {
        ui::Prompt::error(this, msg(MSG_BACKUPNOTDELETED));
        return;
    }
    ui::Prompt::information(this, msg(MSG_BACKUPDELETED));
    // An open panel belongs to the deleted job, so it goes before fillList() selects the first
    // remaining one.
    closePanel();
    fillList();
}

void Tbackup_overview1::restoreJob()
{
    // Returns only after the restore has ended and its problems were shown, so the refresh below
    // sees the final state.
    restoreWithProgress(this, m_job, m_userDir);
    showSelected();
}

} // namespace lrvzq
