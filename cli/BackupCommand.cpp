/*
 * Carries out the backup verbs for one user: listing the jobs, writing their archives, checking
 * them and restoring one. run() checks the command line, logs the user in, collects the jobs that
 * --job selects and hands them to the method for the verb. Results go out as tab-separated lines,
 * one per job, file or problem. Within a run over several jobs, a failure is counted and the
 * remaining jobs still get their turn; the exit status tells at the end whether anything failed.
 */
#include "cli/BackupCommand.h"

#include "accounts/AccountStore.h"
#include "backup/ArchiveReader.h"
#include "backup/BackupArchive.h"
#include "backup/BackupJobs.h"
#include "lang/Translate.h"
#include "platform/IniFile.h"
#include "settings/UserSettings.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>

namespace lrvzq::cli {

namespace {

const char kUsage[] = "usage: lrvzq backup list|run|verify|restore --user NAME [--job NAME] "
                      "[--dry-run] (restore needs --job; password on stdin)";

QString tr(const char *key, const char *english)
{
    return translate(QStringLiteral("cli"), QLatin1String(key), QLatin1String(english));
}

// Builds the six columns of the listing. A mode or entriesToSave other than 0 and 1 falls through
// to "never" or "no entries"; mode 1 with days 7 reads "every 7 days".
QString jobLine(const JobInfo &job)
{
    const QString when = job.mode == 0   ? QStringLiteral("at every close")
                         : job.mode == 1 ? QStringLiteral("every %1 days").arg(job.days)
                                         : QStringLiteral("never");
    const QString what = job.entriesToSave == 0   ? QStringLiteral("all entries")
                         : job.entriesToSave == 1 ? QStringLiteral("entries of %1").arg(job.year)
                                                  : QStringLiteral("no entries");
    const QString last = job.isNeverBackedUp() ? QStringLiteral("never")
                                               : job.lastBackup.date().toString(Qt::ISODate);
    const QFileInfo archive(backupArchivePath(job));
    // All values go into a single arg() call, which fills the places in one pass, so a percent
    // sign in a job name or path is not taken for another place. A dash stands for an archive that
    // does not exist yet.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
        .arg(job.name, when, what, backupArchivePath(job), last,
             archive.isFile() ? QString::number(archive.size()) : QStringLiteral("-"));
}

} // namespace

BackupCommand::BackupCommand(const CliIo &io)
    : Command(QStringLiteral("backup"),
              tr("backup_description",
                 "Lists, runs, checks and restores the backup jobs of one user. The password is "
                 "the first line of standard input."),
              io)
{
}

QList<QCommandLineOption> BackupCommand::options() const
{
    // There is no default value, because run() tells "all jobs" from "one job" by whether the
    // option was set.
    QCommandLineOption job(QStringLiteral("job"),
                           tr("option_job", "the backup job (run, verify: default all jobs)"),
                           QStringLiteral("NAME"));
    QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        tr("option_dryrun", "run and restore only say what they would do, and change nothing"));
    return {userOption(), job, dryRun};
}

QList<Command::SubCommand> BackupCommand::subCommands() const
{
    return {
        {QStringLiteral("list"), QStringLiteral("--user NAME"),
         tr("backup_list", "lists the jobs: name, when, what, archive, last run, archive size")},
        {QStringLiteral("run"), QStringLiteral("--user NAME [--job NAME] [--dry-run]"),
         tr("backup_run", "writes the archive of the job, or of every job that is due")},
        {QStringLiteral("verify"), QStringLiteral("--user NAME [--job NAME]"),
         tr("backup_verify",
            "checks that every entry of the archive decrypts and matches its digests")},
        {QStringLiteral("restore"), QStringLiteral("--user NAME --job NAME [--dry-run]"),
         tr("backup_restore",
            "restores the job's archive; existing files that differ are kept and listed")},
    };
}

int BackupCommand::run(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    // value(0) yields an empty string when no verb was given, and the check below then refuses it
    // as an unknown verb.
    const QString verb = positional.value(0);
    const QString name = parser.value(QStringLiteral("user"));
    const QStringList verbs = {QStringLiteral("list"), QStringLiteral("run"),
                               QStringLiteral("verify"), QStringLiteral("restore")};
    const bool hasJob = parser.isSet(QStringLiteral("job"));
    if (name.isEmpty() || positional.size() != 1 || !verbs.contains(verb)
        || (verb == QLatin1String("restore") && !hasJob))
        return usageError(QLatin1String(kUsage));
    LoggedInUser user;
    int exitCode = ExitOk;
    if (!logIn(parser, name, &user, &exitCode))
        return exitCode;
    // Listing comes before the --job filter, so it shows all the jobs.
    if (verb == QLatin1String("list"))
        return listJobs(user.userdir);

    QList<JobInfo> jobs;
    const QString jobName = parser.value(QStringLiteral("job"));
    // A name listed twice is taken once, so a job is not run or verified a second time.
    for (const QString &n : backupjobs::listBackupJobs(user.userdir)) {
        if ((hasJob && n != jobName)
            || std::any_of(jobs.begin(), jobs.end(),
                           [&n](const JobInfo &j) { return j.name == n; }))
            continue;
        jobs.append(backupjobs::readBackupJob(user.userdir, n));
    }
    // Only a named job that is not found is an error. Without --job an empty list goes on, and run
    // or verify then does nothing and succeeds.
    if (hasJob && jobs.isEmpty())
        return usageError(tr("msg_nobackupjob", "no backup job %1").arg(jobName));
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    if (verb == QLatin1String("run")) {
        // Without --job only the due jobs run, as at the diary's close.
        if (!hasJob) {
            const QDateTime now = QDateTime::currentDateTime();
            // One moment is used for all jobs, so they are judged alike. A job named with --job
            // skips this test and runs even when it is not due.
            jobs.removeIf([&now](const JobInfo &j) { return !isJobDue(j, now); });
        }
        return runJobs(user, jobs, dryRun);
    }
    if (verb == QLatin1String("verify"))
        return verifyJobs(user, jobs);
    // restore needs --job, and an unknown name has already returned above, so the list holds an
    // element here.
    return restoreJob(user, jobs.first(), dryRun);
}

int BackupCommand::listJobs(const QString &userDir) const
{
    for (const QString &n : backupjobs::listBackupJobs(userDir))
        printOut(jobLine(backupjobs::readBackupJob(userDir, n)));
    return ExitOk;
}

int BackupCommand::runJobs(const LoggedInUser &user, const QList<JobInfo> &jobs, bool dryRun) const
{
    const int level = UserSettings(user.userdir).compressionLevel();
    int failures = 0;
    // Each job is copied because its lastBackup is changed below before it is stored.
    for (JobInfo job : jobs) {
        // A dry run leaves before anything is written and prints the day folders the job would
        // take, separated by spaces.
        if (dryRun) {
            printOut(QStringLiteral("%1\t%2\t%3\n")
                         .arg(job.name, backupArchivePath(job),
                              backuparchive::selectedDayFolders(user.userdir, job)
                                  .join(QLatin1Char(' '))));
            continue;
        }
        const backuparchive::WriteResult r = backuparchive::writeArchive(job, user.userdir, level);
        // A skipped job is not a failure: it leaves the exit status alone, and its recorded last
        // run stays as it was.
        if (r.status == backuparchive::WriteStatus::Skipped) {
            printOut(job.name + QLatin1Char('\t')
                     + tr("msg_backupskipped", "skipped: the folder %1 does not exist")
                           .arg(job.targetDir)
                     + QLatin1Char('\n'));
            continue;
        }
        if (r.status == backuparchive::WriteStatus::Failed) {
            ++failures;
            printErr(job.name + QStringLiteral(": ")
                     + tr("msg_backupfailed", "not written: %1").arg(r.error) + QLatin1Char('\n'));
            continue;
        }
        // The time is set only once the archive has been written. If storing it fails, the job
        // counts as failed, yet the line below still reports the archive, since it exists.
        job.lastBackup = QDateTime::currentDateTime();
        QString error;
        if (!backupjobs::updateBackupJob(user.userdir, job, &error)) {
            ++failures;
            printErr(QStringLiteral("%1: %2\n").arg(job.name, error));
        }
        printOut(job.name + QLatin1Char('\t') + r.archivePath + QLatin1Char('\t')
                 + tr("msg_backupwritten", "%1 files, %2 bytes").arg(r.files).arg(r.bytes)
                 + QLatin1Char('\n'));
    }
    return failures == 0 ? ExitOk : ExitFailed;
}

int BackupCommand::verifyJobs(const LoggedInUser &user, const QList<JobInfo> &jobs) const
{
    int bad = 0;
    for (const JobInfo &job : jobs) {
        const QString path = backupArchivePath(job);
        // A job without an archive is printed but not counted as bad: of three jobs with one
        // missing and one damaged, bad ends as 1.
        if (!QFileInfo(path).isFile()) {
            printOut(job.name + QLatin1Char('\t') + tr("msg_noarchive", "no archive %1").arg(path)
                     + QLatin1Char('\n'));
            continue;
        }
        const backuparchive::VerifyReport r = backuparchive::verifyArchive(path, user);
        for (const QString &p : r.problems)
            printOut(QStringLiteral("%1\t%2\n").arg(job.name, p));
        if (!r.error.isEmpty())
            printOut(job.name + QLatin1Char('\t')
                     + tr("msg_archivedamaged", "the archive is damaged: %1").arg(r.error)
                     + QLatin1Char('\n'));
        printOut(job.name + QLatin1Char('\t')
                 + tr("msg_verified", "%1 entries, %2 files checked: %3")
                       .arg(r.entries)
                       .arg(r.files)
                       .arg(r.ok() ? QStringLiteral("ok") : QStringLiteral("DAMAGED"))
                 + QLatin1Char('\n'));
        bad += r.ok() ? 0 : 1;
    }
    return bad == 0 ? ExitOk : ExitFailed;
}

int BackupCommand::restoreJob(const LoggedInUser &user, const JobInfo &job, bool dryRun) const
{
    const QString path = backupArchivePath(job);
    // Unlike in verifyJobs(), a missing archive fails the command here, as there is nothing to
    // restore.
    if (!QFileInfo(path).isFile())
        return failed(tr("msg_noarchive", "no archive %1").arg(path));
    if (dryRun) {
        // The dry run walks the archive's members itself and only prints what it finds. Plain
        // directories are passed over without a line; links and special files are refused whatever
        // their name.
        backuparchive::ArchiveReader reader(path);
        while (reader.next()) {
            const backuparchive::MemberName m
                = backuparchive::classifyMember(reader.path(), reader.isDirectory());
            const bool special = !reader.isDirectory() && !reader.isRegularFile();
            if (special || m.kind == backuparchive::MemberKind::Refused)
                printOut(QStringLiteral("refused\t%1\t%2\n")
                             .arg(reader.path(),
                                  special ? QStringLiteral("link or special file") : m.reason));
            else if (!reader.isDirectory())
                printOut(QStringLiteral("%1\t%2\n")
                             .arg(QFileInfo::exists(user.userdir + m.path)
                                      ? QStringLiteral("exists")
                                      : QStringLiteral("restore"),
                                  m.path));
        }
        // next() returns false at the end of the archive and also on a read error, so failed() has
        // to tell the two apart.
        return reader.failed() ? failed(reader.error()) : ExitOk;
    }
    QStringList kept;
    // The callback is asked about files already there; its false keeps the existing one. It notes
    // the path with the user's folder cut off by length, so the path handed in must begin with
    // that folder.
    const backuparchive::RestoreReport r = backuparchive::restoreArchive(
        path, user.userdir, [&kept, &user](const QDate &, const QString &existing) {
            kept.append(existing.mid(user.userdir.size()));
            return false;
        });
    // The lists are printed before the error is looked at, so the user learns what was kept,
    // refused or failed even when the restore broke off.
    for (const QString &k : kept)
        printOut(QStringLiteral("kept\t%1\n").arg(k));
    for (const QString &k : r.refused)
        printOut(QStringLiteral("refused\t%1\n").arg(k));
    for (const QString &k : r.failures)
        printErr(k + QLatin1Char('\n'));
    if (!r.error.isEmpty())
        return failed(r.error);
    printOut(tr("msg_restored", "%1 files restored, %2 kept").arg(r.restored).arg(r.skipped)
             + QLatin1Char('\n'));
    // Kept files still count as success; a refused member or a failed file does not.
    return r.failures.isEmpty() && r.refused.isEmpty() ? ExitOk : ExitFailed;
}

} // namespace lrvzq::cli
