#pragma once

#include "backup/BackupArchive.h"
#include "backup/BackupJobs.h"

#include <QDateTime>
#include <QThread>

#include <functional>

namespace lrvzq {

// What one backup run at close did.
struct BackupRunReport
{
    int written = 0;
    QStringList failures; // "job: reason", one per job whose archive was not written
};

// The due jobs of userDir, each written to its archive; a job's last run is recorded only after
// its archive was written and read back. A job that fails stays due, and the run goes on with the
// next one; a job that cannot be read counts as never backed up.
using JobProgress
    = std::function<void(const QString &job, const QString &file, qint64 done, qint64 total)>;
BackupRunReport runDueBackups(const QString &userDir, int compressionLevel, const QDateTime &now,
                              const JobProgress &progress = {});

// The worker of a backup run (backupmode 0) or of a restore (backupmode 1). Progress is signalled
// from the worker; the overwrite question is asked through askOverwrite, on the worker thread (the
// dialog hands it to the user-interface thread).
class cvbackupThread : public QThread
{
    Q_OBJECT

public:
    explicit cvbackupThread(QObject *parent = nullptr);

    void setBackUpMode(int mode) { backupmode = mode; }
    void setRestoreJob(const JobInfo &job) { restoreJob = job; }

    int backupmode = 0;
    JobInfo restoreJob;
    QString userDirForBackUp;
    int compressionLevel = 0;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    backuparchive::AskOverwrite askOverwrite;

    BackupRunReport runReport;
    backuparchive::RestoreReport restoreReport;

signals:
    void progressChanged(const QString &file, qint64 done, qint64 total);

protected:
    void run() override;
};

} // namespace lrvzq
