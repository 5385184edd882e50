#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq lang list | check CODE: the installed language files, and the keys a language file lacks
// compared with the English one.
class LangCommand : public Command
{
public:
    explicit LangCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int checkLanguage(const QString &dir, const QString &code) const;
};

} // namespace lrvzq::cli
