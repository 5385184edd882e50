/*
 * Collects one backup job in steps. Each tile opens a BackupPanel, an accepted panel writes its
 * answer into m_job, and schedule() opens the name panel once mode, entries and target are all
 * set. After the name, apply() passes the job to addBackupJob and closes the dialog on success.
 * m_panel holds the one open panel, so opening another closes it first.
 */
#include "backup/ui/Tbackup1.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kMain = QStringLiteral("backup_main");

QString text(const char *key, const char *english)
{
    return translate(kMain, QLatin1String(key), QLatin1String(english));
}

struct Tile
{
    const char *object;
    const char *captionKey;
    const char *caption;
    const char *descKey;
    const char *desc;
    BackupPanel::Kind kind;
};
// Position matters: m_done is written at int(kind) but read by tile position, so the entries must
// stand in the order of the values of BackupPanel::Kind.
const Tile kTiles[3] = {
    {"tile_time", "button_time_caption", "Choose time", "button_time_desc",
     "Set time or interval for creating backups.", BackupPanel::Time},
    {"tile_entries", "button_entries_caption", "Choose entries", "button_entries_desc",
     "Choose entries that will be included in backup.", BackupPanel::Entries},
    {"tile_target", "button_target_caption", "Choose target location", "button_target_desc",
     "Choose a target location for your backups.", BackupPanel::Location},
};
} // namespace

Tbackup1::Tbackup1(const QString &userDir, const QString &backupDir, QWidget *parent)
    : QDialog(parent)
    , m_userDir(userDir)
    , m_backupDir(backupDir)
{
    setObjectName(QStringLiteral("backup1"));
    // schedule() recognizes a missing step by -1 or an empty targetDir, so the job has to start
    // out cleared.
    clearJobInfo(m_job);
    auto *layout = new QVBoxLayout(this);
    auto *tiles = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *tile = new QToolButton(this);
        tile->setObjectName(QLatin1String(kTiles[i].object));
        tile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        tile->setMinimumHeight(64);
        tile->setIconSize(QSize(24, 24));
        // i is captured by value, because the loop variable is gone by the time a tile is clicked.
        connect(tile, &QToolButton::clicked, this, [this, i] { open(kTiles[i].kind); });
        tiles->addWidget(tile);
        m_tiles[i] = tile;
    }
    layout->addLayout(tiles);
    m_panelArea = new QVBoxLayout;
    layout->addLayout(m_panelArea);
    layout->addStretch();
    m_nameArea = new QHBoxLayout;
    m_nameArea->addStretch();
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("btn_next"));
    m_nameArea->addWidget(m_cancel);
    m_nameArea->addWidget(m_next);
    layout->addLayout(m_nameArea);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_next, &QPushButton::clicked, this, &Tbackup1::schedule);
    loadTexts();
    resize(640, 360);
}

// Runs again after each applied step, since a tile's icon depends on m_done: an arrow before, an
// apply mark afterwards.
void Tbackup1::loadTexts()
{
    setWindowTitle(text("caption", "Schedule backups"));
    for (int i = 0; i < 3; ++i) {
        m_tiles[i]->setText(
            QStringLiteral("%1\n%2").arg(text(kTiles[i].captionKey, kTiles[i].caption),
                                         text(kTiles[i].descKey, kTiles[i].desc)));
        m_tiles[i]->setIcon(
            style()->standardIcon(m_done[i] ? QStyle::SP_DialogApplyButton : QStyle::SP_ArrowDown));
    }
    m_cancel->setText(text("button_cancel", "Cancel"));
    m_next->setText(text("button_next", "Schedule backup"));
    releaseLanguageFile();
}

// Also runs while the panel is still emitting applied or cancelled, so the widget is hidden now
// and destroyed later by the event loop. m_panel is cleared at once, so a second call does
// nothing.
void Tbackup1::closePanel()
{
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
}

void Tbackup1::open(BackupPanel::Kind kind)
{
    closePanel();
    // A folder chosen earlier in this dialog wins over the default, so reopening the location step
    // starts from the user's own choice.
    const QString location = m_job.targetDir.isEmpty() ? m_backupDir : m_job.targetDir;
    m_panel
        = new BackupPanel(kind, location, m_userDir, backupjobs::listBackupJobs(m_userDir), this);
    connect(m_panel, &BackupPanel::applied, this, &Tbackup1::apply);
    connect(m_panel, &BackupPanel::cancelled, this, &Tbackup1::closePanel);
    // The name panel goes to the far left of the button row, before the stretch; the other kinds
    // go between the tiles and that row.
    if (kind == BackupPanel::Name)
        m_nameArea->insertWidget(0, m_panel);
    else
        m_panelArea->addWidget(m_panel);
    m_panel->show();
    if (auto *edit = m_panel->findChild<QWidget *>(QStringLiteral("edit_name")))
        edit->setFocus();
}

void Tbackup1::apply()
{
    // When applyTo() refuses the input, the panel stays open and the step isn't marked as done.
    if (!m_panel || !m_panel->applyTo(m_job))
        return;
    // Read before closePanel(), which sets m_panel to null.
    const BackupPanel::Kind kind = m_panel->kind();
    closePanel();
    if (kind == BackupPanel::Name) {
        QString error;
        // On failure the dialog stays open, but the name panel is already closed, so the user has
        // to press the schedule button again.
        if (!backupjobs::addBackupJob(m_userDir, m_job, &error)) {
            ui::Prompt::error(this, error);
            return;
        }
        ui::Prompt::information(this, msg(MSG_BACKUPJOBADDED));
        accept();
        return;
    }
    // The name step has returned above, so only the three tile kinds get here and the index fits
    // m_done.
    m_done[int(kind)] = true;
    loadTexts();
}

// Reports only the first gap, in tile order. With mode 0 and entriesToSave -1, for example, the
// user is asked for the entries and the target isn't checked yet.
void Tbackup1::schedule()
{
    if (m_job.mode == -1) {
        ui::Prompt::information(this, msg(MSG_SELECTBACKUPMODE));
        return;
    }
    if (m_job.entriesToSave == -1) {
        ui::Prompt::information(this, msg(MSG_SELECTBACKUPFILES));
        return;
    }
    if (m_job.targetDir.isEmpty()) {
        ui::Prompt::information(this, msg(MSG_SELECTBACKUPTARGETDIR));
        return;
    }
    open(BackupPanel::Name);
}

} // namespace lrvzq
