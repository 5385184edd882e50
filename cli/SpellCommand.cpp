#include "cli/SpellCommand.h"

namespace lrvzq::cli {

SpellCommand::SpellCommand(const CliIo &io)
    : Command(QStringLiteral("spell"), QStringLiteral("dictionaries and spelling"), io)
{
}

QList<Command::SubCommand> SpellCommand::subCommands() const
{
    return {};
}

int SpellCommand::run(const QCommandLineParser &parser)
{
    (void)parser;
    return ExitUsage;
}

} // namespace lrvzq::cli
