#pragma once

#include "cli/Command.h"

#include <QString>

namespace lrvzq::cli {

// lrvzq workdir show | move TARGET: where the diary beside this tool keeps its accounts and how
// that place was chosen; moving them to another folder as the diary's move wizard does.
class WorkdirCommand : public Command
{
public:
    // programDir: the folder of the diary whose working directory is meant (where newpath.ini
    // lives); empty for the folder of this tool.
    explicit WorkdirCommand(const CliIo &io, const QString &programDir = QString());
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    QString m_programDir;

    int show(const QCommandLineParser &parser);
    int move(const QCommandLineParser &parser, const QString &target);
};

} // namespace lrvzq::cli
