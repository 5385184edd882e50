/*
 * Runs the due backup jobs one after the other, or restores one archive, on a worker thread. For a
 * backup, each job is read, tested against the given time, written, and only then stored with its
 * new last run, so a job that was skipped or failed stays due.
 */
#include "backup/cvbackupThread.h"

#include <QSet>

namespace lrvzq {

BackupRunReport runDueBackups(const QString &userDir, int compressionLevel, const QDateTime &now,
                              const JobProgress &progress)
{
    BackupRunReport report;
    QSet<QString> done; // a second job of the same name is the first one again
    for (const QString &name : backupjobs::listBackupJobs(userDir)) {
        if (done.contains(name))
            continue;
        done.insert(name);
        bool readable = true;
        JobInfo job = backupjobs::readBackupJob(userDir, name, &readable);
        if (!isJobDue(job, now))
            continue;
        const backuparchive::WriteResult r = backuparchive::writeArchive(
            job, userDir, compressionLevel, [&](const QString &file, qint64 bytes, qint64 total) {
                if (progress)
                    progress(name, file, bytes, total);
            });
        // A skipped job is neither counted nor reported, and its last run stays unchanged.
        if (r.status == backuparchive::WriteStatus::Skipped)
            continue;
        if (r.status == backuparchive::WriteStatus::Failed) {
            report.failures.append(QStringLiteral("%1: %2").arg(name, r.error));
            continue;
        }
        ++report.written;
        job.lastBackup = now;
        QString error;
        // The archive already exists at this point; if the date cannot be stored, the job is due
        // again next time.
        if (!backupjobs::updateBackupJob(userDir, job, &error))
            report.failures.append(QStringLiteral("%1: %2").arg(name, error));
    }
    return report;
}

cvbackupThread::cvbackupThread(QObject *parent)
    : QThread(parent)
{
}

// Reads the public fields on the worker thread, so they must be set before start(), and the
// reports read only after the thread has finished. Any other mode does nothing.
void cvbackupThread::run()
{
    const auto progress = [this](const QString &file, qint64 done, qint64 total) {
        emit progressChanged(file, done, total);
    };
    if (backupmode == 0) {
        // The signal has no place for the job name, so it is dropped here.
        runReport = runDueBackups(userDirForBackUp, compressionLevel, clock(),
                                  [&progress](const QString &, const QString &file, qint64 done,
                                              qint64 total) { progress(file, done, total); });
    } else if (backupmode == 1) {
        restoreReport = backuparchive::restoreArchive(backupArchivePath(restoreJob),
                                                      userDirForBackUp, askOverwrite, progress);
    }
}

} // namespace lrvzq
