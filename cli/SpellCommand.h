#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq spell ...: dictionaries and spelling
class SpellCommand : public Command
{
public:
    explicit SpellCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;
};

} // namespace lrvzq::cli
