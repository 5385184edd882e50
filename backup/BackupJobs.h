#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lrvzq {

// One backup job of backup_jobs.xml in the user directory.
struct JobInfo
{
    QString name;
    int mode = -1; // 0 = at every close, 1 = every `days` days
    int days = -1;
    QString targetDir;
    int entriesToSave = -1; // 0 = all entries, 1 = the entries of `year`
    int year = 0;
    QDateTime lastBackup = neverBackedUp();

    // The date value -1 of the Windows versions: 29 December 1899, midnight.
    static QDateTime neverBackedUp();
    bool isNeverBackedUp() const;
};

void clearJobInfo(JobInfo &job);

// The operations on userDir + "backup_jobs.xml" (userDir ends in "/"). Each loads the file, works
// on it and writes it back through a temporary file only when it changed. A file that exists but is
// no XML document is never written over.
namespace backupjobs {

inline constexpr char FileName[] = "backup_jobs.xml";

QString jobsFilePath(const QString &userDir);
bool hasBackupJobs(const QString &userDir);
// Appends the job with the never-backed-up marker as its last run.
[[nodiscard]] bool addBackupJob(const QString &userDir, const JobInfo &job,
                                QString *error = nullptr);
// Overwrites the first job of that name; false when the file is missing or cannot be written.
[[nodiscard]] bool updateBackupJob(const QString &userDir, const JobInfo &job,
                                   QString *error = nullptr);
// Removes the first job of that name; false when the file is missing or cannot be written.
[[nodiscard]] bool deleteBackupJob(const QString &userDir, const JobInfo &job,
                                   QString *error = nullptr);
// The first job of that name; a cleared record when there is none. Values that do not read keep
// their cleared value and make *ok false (a last run that does not read counts as never).
JobInfo readBackupJob(const QString &userDir, const QString &name, bool *ok = nullptr);
QStringList listBackupJobs(const QString &userDir);

} // namespace backupjobs

// The job name without the characters a file name must not hold (full stops stay).
QString backupArchiveBaseName(const QString &name);
// The archive's file name: the base name with everything from its last full stop replaced by
// ".zqb".
QString backupArchiveFileName(const QString &name);
// targetDir with a final "/" added when it has none (an empty text stays empty).
QString withFinalSeparator(const QString &targetDir);
// withFinalSeparator(job.targetDir) + backupArchiveFileName(job.name).
QString backupArchivePath(const JobInfo &job);

// Whether the job runs at a close at now: mode 0 always, mode 1 when at least `days` days passed
// since the last run (a job never run always), anything else never.
bool isJobDue(const JobInfo &job, const QDateTime &now);

// Why a new job's name cannot be used: empty (also when nothing of it is left for the file name),
// already taken, or giving the same archive file name as an existing job. Empty when it is fine.
QString refusedJobName(const QString &name, const QStringList &existingNames);
// Why a target folder cannot be used: one inside the user's own folder would archive itself and be
// restored into the diary. Empty when it is fine.
QString refusedTargetDir(const QString &targetDir, const QString &userDir);

// 1536 bytes give "1.5 KByte"; up to 1024 bytes the text of MSG_COMMENT_UNKNOWN.
QString formatFileSize(qint64 bytes);

} // namespace lrvzq
