#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq settings show|check --user NAME: the per-user settings file, key by key. Secrets are never
// printed, only whether one is stored.
class SettingsCommand : public Command
{
public:
    explicit SettingsCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;
};

} // namespace lrvzq::cli
