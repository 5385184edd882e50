#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq backup ...: backup jobs and archives
class BackupCommand : public Command
{
public:
    explicit BackupCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;
};

} // namespace lrvzq::cli
