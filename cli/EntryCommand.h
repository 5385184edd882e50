#pragma once

#include "cli/Command.h"

namespace lrvzq {
class EntryStore;
struct LoggedInUser;
} // namespace lrvzq

class QDate;

namespace lrvzq::cli {

// lrvzq entry list|show|add|verify|export|search --user NAME ...: the entries of one user. The
// password is the first line of standard input, never an argument.
class EntryCommand : public Command
{
public:
    explicit EntryCommand(const CliIo &io);
    QList<QCommandLineOption> options() const override;
    QList<SubCommand> subCommands() const override;

protected:
    int run(const QCommandLineParser &parser) override;

private:
    int listEntries(const EntryStore &store) const;
    int showEntry(const EntryStore &store, const QDate &date, int n, const QString &format) const;
    int addEntry(const EntryStore &store, const QDate &date, const QString &title,
                 const QString &file, const QString &encoding) const;
    int verifyEntries(const EntryStore &store) const;
    // entry export (EntryExport.cpp).
    int exportEntries(const QCommandLineParser &parser, const QString &name, const QString &format,
                      const QString &outPath) const;
    // entry search (EntrySearch.cpp).
    int searchEntries(const QCommandLineParser &parser, const QString &name,
                      const QString &text) const;
};

} // namespace lrvzq::cli
