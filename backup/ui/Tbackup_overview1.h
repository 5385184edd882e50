#pragma once

#include "backup/BackupJobs.h"
#include "backup/ui/BackupPanel.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace lrvzq {

// The overview of the user's backup jobs: the list, the selected job's values with their edit
// buttons, restore and delete.
class Tbackup_overview1 : public QDialog
{
    Q_OBJECT

public:
    Tbackup_overview1(const QString &userDir, QWidget *parent = nullptr);

    const JobInfo &selectedJob() const { return m_job; }
    BackupPanel *openPanel() const { return m_panel; }

private:
    QString m_userDir;
    JobInfo m_job;
    QListWidget *m_list = nullptr;
    QGridLayout *m_values = nullptr;
    QLabel *m_captions[5] = {};
    QLabel *m_texts[5] = {};
    QToolButton *m_edits[3] = {};
    QPushButton *m_restore = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_back = nullptr;
    BackupPanel *m_panel = nullptr;

    void loadTexts();
    void fillList();
    void showSelected();
    void edit(BackupPanel::Kind kind);
    void closePanel();
    void applyPanel();
    void deleteJob();
    void restoreJob();
};

} // namespace lrvzq
