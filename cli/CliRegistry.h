#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lrvzq::cli {

// A command group of the lrvzq tool. args are the words after the group name; global options such as
// --workdir have already been removed and are passed in Globals.
struct Globals
{
    QString workdir; // from --workdir, empty when not given
};

using Runner = int (*)(const QStringList &args, const Globals &globals);

struct Command
{
    QString group;
    QString usage;
    Runner run;
};

std::vector<Command> &registry();

// Each command file registers its group with a static Registration.
struct Registration
{
    Registration(const char *group, const char *usage, Runner run)
    {
        registry().push_back({QString::fromUtf8(group), QString::fromUtf8(usage), run});
    }
};

// Exit codes of the tool.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// Prints one line to stderr and returns ExitUsage.
int usageError(const QString &message);
// Prints text to stdout (UTF-8) without adding a newline.
void printOut(const QString &text);
// Reads the first line of stdin (without the line break); used for passwords, never an argument.
QString readFirstStdinLine();
// The working directory (the folder holding the account folders): --workdir, else the one the
// diary beside this tool would use. Empty with a message when it cannot be found.
QString diaryWorkingDirectory(const Globals &globals, QString *error);
// Reads all of stdin as UTF-8.
QString readAllStdin();

} // namespace lrvzq::cli
