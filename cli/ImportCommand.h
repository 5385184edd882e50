#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq import ...: imports into an account
class ImportCommand : public Command
{
public:
    explicit ImportCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;
};

} // namespace lrvzq::cli
