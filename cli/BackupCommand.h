#pragma once

#include "cli/Command.h"

namespace lrvzq {
struct JobInfo;
struct LoggedInUser;
} // namespace lrvzq

namespace lrvzq::cli {

// lrvzq backup list|run|verify|restore --user NAME [--job NAME] [--dry-run]: the backup jobs of one
// user and their archives. The password is the first line of standard input.
class BackupCommand : public Command
{
public:
    explicit BackupCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int listJobs(const QString &userDir) const;
    int runJobs(const LoggedInUser &user, const QList<JobInfo> &jobs, bool dryRun) const;
    int verifyJobs(const LoggedInUser &user, const QList<JobInfo> &jobs) const;
    int restoreJob(const LoggedInUser &user, const JobInfo &job, bool dryRun) const;
};

} // namespace lrvzq::cli
