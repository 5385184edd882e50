#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq online show|check --user NAME: the online account linked to a diary user. show prints the
// stored e-mail address and whether online login is on (never the password); check logs in to the
// configured service with the stored account: 0 logged in, 1 refused, 2 any other failure.
class OnlineCommand : public Command
{
public:
    // programDir: where lorvenda_zq_system.ini names the service (default: beside this tool).
    explicit OnlineCommand(const CliIo &io, QString programDir = {});
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    QString m_programDir;

    int show(const QString &workingdir, const QString &name);
    int check(const QCommandLineParser &parser, const QString &name);
};

} // namespace lrvzq::cli
