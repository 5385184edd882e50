#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq spell ...: the dictionaries (packages and system ones) and checking a text file
class SpellCommand : public Command
{
public:
    explicit SpellCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    QString dictionariesDir(const QCommandLineParser &parser) const;
    int list(const QString &dicDir) const;
    int check(const QString &dicDir, const QString &id, const QString &file) const;
    bool readText(const QString &file, QString *text, int *exitCode) const;
};

} // namespace lrvzq::cli
