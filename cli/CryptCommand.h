#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq crypt encrypt-file|decrypt-file IN OUT | encrypt-string|decrypt-string: the fixed cipher
// from the command line; a string comes from standard input.
class CryptCommand : public Command
{
public:
    explicit CryptCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int cryptFile(bool encrypt, const QString &inPath, const QString &outPath) const;
    int cryptString(bool encrypt) const;
};

} // namespace lrvzq::cli
