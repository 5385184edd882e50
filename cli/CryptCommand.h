#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq crypt encrypt-file|decrypt-file IN OUT [--force] | encrypt-string|decrypt-string: the
// fixed cipher from the command line; a string comes from standard input. OUT is a new file of its
// owner only; it is never written through a link, and an existing file is replaced only with
// --force.
class CryptCommand : public Command
{
public:
    explicit CryptCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int cryptFile(bool encrypt, const QString &inPath, const QString &outPath, bool force) const;
    int cryptString(bool encrypt) const;
};

} // namespace lrvzq::cli
