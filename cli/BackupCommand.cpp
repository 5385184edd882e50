#include "cli/BackupCommand.h"

namespace lrvzq::cli {

BackupCommand::BackupCommand(const CliIo &io)
    : Command(QStringLiteral("backup"), QStringLiteral("backup jobs and archives"), io)
{
}

QList<Command::SubCommand> BackupCommand::subCommands() const
{
    return {};
}

int BackupCommand::run(const QCommandLineParser &parser)
{
    (void)parser;
    return ExitUsage;
}

} // namespace lrvzq::cli
