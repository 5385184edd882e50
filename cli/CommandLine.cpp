/*
 * Picks the command group for one command line and hands it the words. Parsing happens in two
 * stages: the parser here stops at the first word that is not an option, and the group of that
 * name parses the rest in its own execute. The groups are built by commandGroups for each call and
 * live until it returns; the same list also supplies the lines of the tool's help.
 */
#include "cli/CommandLine.h"

#include "cli/AttachmentCommand.h"
#include "cli/BackupCommand.h"
#include "cli/CryptCommand.h"
#include "cli/DigestCommand.h"
#include "cli/EntryCommand.h"
#include "cli/ImportCommand.h"
#include "cli/LangCommand.h"
#include "cli/OnlineCommand.h"
#include "cli/SettingsCommand.h"
#include "cli/SpellCommand.h"
#include "cli/UserCommand.h"
#include "cli/WorkdirCommand.h"
#include "lang/Translate.h"

#include <QCommandLineParser>

namespace lrvzq::cli {

namespace {

// The command lines come from each group's usageLines, so a group added to commandGroups appears
// here without a change to this function.
QString toolHelp(const std::vector<std::unique_ptr<Command>> &groups)
{
    QString text = QStringLiteral("usage: lrvzq [--workdir DIR] GROUP COMMAND ...\n"
                                  "       lrvzq GROUP --help\n")
                   + translate(QStringLiteral("cli"), QStringLiteral("tool_description"),
                               QStringLiteral("Command-line tool of Lorvenda ZQ, for scripts and "
                                              "for checking files by hand."))
                   + QStringLiteral("\n\n")
                   + translate(QStringLiteral("cli"), QStringLiteral("heading_commands"),
                               QStringLiteral("Commands:"))
                   + QLatin1Char('\n');
    for (const auto &group : groups) {
        for (const QString &line : group->usageLines())
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return text + QLatin1Char('\n')
           + Command::optionsHelp({Command::workdirOption(), Command::helpOption()})
           + QLatin1Char('\n')
           + translate(QStringLiteral("cli"), QStringLiteral("tool_note"),
                       QStringLiteral("Passwords are read from standard input, never from the "
                                      "command line. Exit code 0 on success, 1 when a check finds "
                                      "a problem, 2 on bad usage or an unreadable file."))
           + QLatin1Char('\n');
}

} // namespace

// Nothing sorts this list later: the order of the calls is the order in the help, so a new group
// has to be inserted at its alphabetical place. Each group gets the same streams.
std::vector<std::unique_ptr<Command>> commandGroups(const CliIo &io)
{
    std::vector<std::unique_ptr<Command>> groups;
    groups.push_back(std::make_unique<AttachmentCommand>(io));
    groups.push_back(std::make_unique<BackupCommand>(io));
    groups.push_back(std::make_unique<CryptCommand>(io));
    groups.push_back(std::make_unique<DigestCommand>(io));
    groups.push_back(std::make_unique<EntryCommand>(io));
    groups.push_back(std::make_unique<ImportCommand>(io));
    groups.push_back(std::make_unique<LangCommand>(io));
    groups.push_back(std::make_unique<OnlineCommand>(io));
    groups.push_back(std::make_unique<SettingsCommand>(io));
    groups.push_back(std::make_unique<SpellCommand>(io));
    groups.push_back(std::make_unique<UserCommand>(io));
    groups.push_back(std::make_unique<WorkdirCommand>(io));
    return groups;
}

int runCommandLine(const QStringList &arguments, const CliIo &io)
{
    const std::vector<std::unique_ptr<Command>> groups = commandGroups(io);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Everything from the group name on belongs to the group.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(Command::workdirOption());
    parser.addOption(Command::helpOption());
    // An option placed after the group name is not judged here, since it counts as a plain word;
    // only those before the group can fail at this point.
    if (!parser.parse(arguments)) {
        writeText(io.err,
                  QStringLiteral("lrvzq: %1\n").arg(Command::parseErrorText(parser, arguments)));
        return ExitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        writeText(io.out, toolHelp(groups));
        return ExitOk;
    }
    // The program name is not among these words, so the first one is the group name, which execute
    // expects at index 0.
    QStringList words = parser.positionalArguments();
    // Without a group the help is a complaint: it goes to standard error with ExitUsage, so a
    // script that captures standard output gets nothing. Help that was asked for goes to standard
    // output with ExitOk.
    if (words.isEmpty()) {
        writeText(io.err, toolHelp(groups));
        return ExitUsage;
    }
    for (const auto &group : groups) {
        if (group->name() != words.first())
            continue;
        // The group parses --workdir itself, so it may also follow the group name (the later wins).
        if (parser.isSet(QStringLiteral("workdir")))
            words.insert(1, QStringLiteral("--workdir=") + parser.value(QStringLiteral("workdir")));
        // With "--workdir A entry show" the group receives "entry --workdir=A show". The option
        // sits right behind the group name, so a --workdir typed later comes after it and is the
        // one that value() returns.
        return group->execute(words);
    }
    // Reached only when no group has exactly this name; the comparison is case-sensitive.
    writeText(io.err,
              QStringLiteral("lrvzq: %1\n")
                  .arg(translate(QStringLiteral("cli"), QStringLiteral("msg_unknowncommand"),
                                 QStringLiteral("unknown command %1"))
                           .arg(words.first())));
    return ExitUsage;
}

} // namespace lrvzq::cli
