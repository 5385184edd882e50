#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq attachment list --user NAME --date YYYY-MM-DD [--entry N]: the files attached to an entry.
class AttachmentCommand : public Command
{
public:
    explicit AttachmentCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;
};

} // namespace lrvzq::cli
