#pragma once

#include "backup/BackupJobs.h"
#include "backup/ui/BackupPanel.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace lrvzq {

// The scheduling wizard: three tiles (when, what, where) that open their panels, then the name.
class Tbackup1 : public QDialog
{
    Q_OBJECT

public:
    // userDir: the user's folder, where backup_jobs.xml lies; backupDir: the default location.
    Tbackup1(const QString &userDir, const QString &backupDir, QWidget *parent = nullptr);

    const JobInfo &job() const { return m_job; }
    BackupPanel *openPanel() const { return m_panel; }

private:
    QString m_userDir;
    QString m_backupDir;
    JobInfo m_job;
    QToolButton *m_tiles[3] = {};
    bool m_done[3] = {};
    BackupPanel *m_panel = nullptr;
    QVBoxLayout *m_panelArea = nullptr;
    QHBoxLayout *m_nameArea = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_next = nullptr;

    void loadTexts();
    void open(BackupPanel::Kind kind);
    void closePanel();
    void apply();
    void schedule();
};

} // namespace lrvzq
