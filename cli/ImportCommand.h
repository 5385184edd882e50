#pragma once

#include "cli/Command.h"

namespace lrvzq {
struct LoggedInUser;
}

namespace lrvzq::cli {

// lrvzq import dtb|legacy: the importers' code without their windows. The password is the first
// line of standard input.
class ImportCommand : public Command
{
public:
    explicit ImportCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int importDtb(const LoggedInUser &user, const QString &source) const;
    int importLegacy(const LoggedInUser &user, const QString &dir) const;
};

} // namespace lrvzq::cli
