#pragma once

#include "backup/BackupJobs.h"

#include <QDate>
#include <QDialog>
#include <QMessageBox>

class QLabel;
class QProgressBar;

namespace lrvzq {

struct BackupRunReport;

// The window shown while the backup thread writes or restores: a bold status line, a busy
// indicator, a progress bar and the current file. It keeps the answer "for all" of one restore.
class Tbackup_progressDialog1 : public QDialog
{
    Q_OBJECT

public:
    explicit Tbackup_progressDialog1(QWidget *owner);

    void setCompressionLevel(int level) { m_level = qBound(0, level, 4); }
    int compressionLevel() const { return m_level; }
    void setBackUpText(bool backup);

    // Shows the worker's progress (user-interface thread).
    void showProgress(const QString &file, qint64 done, qint64 total);
    // The overwrite question for the existing file path of day, on the user-interface thread.
    bool askOverwrite(const QDate &day, const QString &path);
    // The jobs that failed, shown for a moment; nothing waits for an answer.
    void showFailures(const QStringList &failures);

    // How long failures stay on the screen (tests shorten it).
    static void setFailureDisplayTime(int ms);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_status = nullptr;
    QLabel *m_caption = nullptr;
    QProgressBar *m_bar = nullptr;
    int m_level = 0;
    bool m_backupText = true;
    bool m_haveAnswerForAll = false;
    bool m_answerForAll = false;

    void loadTexts();
};

// The due jobs of userDir at close, with the progress dialog over owner (disabled meanwhile).
BackupRunReport runBackupsWithProgress(QWidget *owner, const QString &userDir,
                                       int compressionLevel);
// Restores job's archive into userDir, with the progress dialog over owner; refused members and
// failures are listed to the user afterwards.
void restoreWithProgress(QWidget *owner, const JobInfo &job, const QString &userDir);

} // namespace lrvzq
