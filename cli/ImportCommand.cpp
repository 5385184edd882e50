#include "cli/ImportCommand.h"

namespace lrvzq::cli {

ImportCommand::ImportCommand(const CliIo &io)
    : Command(QStringLiteral("import"), QStringLiteral("imports into an account"), io)
{
}

QList<Command::SubCommand> ImportCommand::subCommands() const
{
    return {};
}

int ImportCommand::run(const QCommandLineParser &parser)
{
    (void)parser;
    return ExitUsage;
}

} // namespace lrvzq::cli
