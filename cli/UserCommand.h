#pragma once

#include "cli/Command.h"
#include "document/AccountUseCases.h"

#include <atomic>

namespace lrvzq::cli {

// lrvzq user list | add NAME | passwd NAME: the accounts of a working directory. Passwords are
// lines of standard input.
class UserCommand : public Command
{
public:
    explicit UserCommand(const CliIo &io);
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int listUsers(const QString &workingdir) const;
    int addUser(const QString &workingdir, const QString &name) const;
    int changePassword(const QString &workingdir, const QString &name) const;
    EntryUpdateProgress progressLine(std::atomic<bool> *shown) const;
};

} // namespace lrvzq::cli
