#pragma once

#include "cli/Command.h"

namespace lrvzq::cli {

// lrvzq digest sha1|md5|md5hex|sha512hex FILE: the digest texts the entry files store, and the
// hexadecimal forms of the update lists.
class DigestCommand : public Command
{
public:
    explicit DigestCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;
};

} // namespace lrvzq::cli
