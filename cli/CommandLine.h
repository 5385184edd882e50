#pragma once

#include "cli/CliIo.h"
#include "cli/Command.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace lrvzq::cli {

// Every command group of the tool, sorted by name.
std::vector<std::unique_ptr<Command>> commandGroups(const CliIo &io);

// Runs one command line of the tool; arguments[0] is the program name. Global options (--workdir,
// --help) come before the group; the words after the group are the group's. Returns the exit code.
int runCommandLine(const QStringList &arguments, const CliIo &io = CliIo::standard());

} // namespace lrvzq::cli
