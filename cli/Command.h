#pragma once

#include "cli/CliIo.h"
#include "crypto/Wipe.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace lrvzq {
struct LoggedInUser;
}

namespace lrvzq::cli {

// Exit codes of the tool.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// One command group of the lrvzq tool ("entry", "user", ...): its options, its sub-commands and
// how it runs. Every group also accepts --help and --workdir DIR.
class Command
{
public:
    struct SubCommand
    {
        QString name;
        QString arguments; // what follows the name in a usage line
        QString description;
    };

    Command(QString name, QString description, const CliIo &io);
    virtual ~Command();
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    // The options of the group, without --help and --workdir.
    virtual QList<QCommandLineOption> options() const { return {}; }
    virtual QList<SubCommand> subCommands() const = 0;

    // arguments[0] is the group name. Prints the help on --help (exit 0), refuses unknown options
    // and options without their value (exit 2), and otherwise runs the sub-command.
    virtual int execute(const QStringList &arguments);

    // "entry show --user NAME ...", one line per sub-command.
    QStringList usageLines() const;
    QString helpText() const;

    // The message for a refused command line, naming the first unknown option when there is one.
    static QString parseErrorText(const QCommandLineParser &parser, const QStringList &arguments);
    static QCommandLineOption workdirOption();
    static QCommandLineOption helpOption();
    // Options that several groups share.
    static QCommandLineOption userOption();
    static QCommandLineOption dateOption();
    static QCommandLineOption entryOption();
    // Option lines of a help text.
    static QString optionsHelp(const QList<QCommandLineOption> &options);

protected:
    // Runs after parsing; parser.positionalArguments() holds the sub-command and its words.
    virtual int run(const QCommandLineParser &parser) = 0;

    const CliIo &io() const { return m_io; }
    // "lrvzq: message" on standard error; the exit code of bad usage or of a failed check.
    int usageError(const QString &message) const;
    int failed(const QString &message) const;
    // UTF-8, no line break added. A failed write makes the command fail with its reason.
    void printOut(const QString &text) const;
    void writeOut(const QByteArray &bytes) const;
    void printErr(const QString &text) const;
    // A password: the next line of standard input without its line break (passwords never come
    // from arguments); from a terminal after a prompt on standard error and without echo.
    enum class Secret { Password, OldPassword, NewPassword };
    SecretString readPassword(Secret which = Secret::Password) const;
    QString readAll() const; // the rest of standard input as UTF-8
    // --workdir, else the working directory of the diary beside this tool. Empty with a message
    // when it cannot be found.
    QString workingDirectory(const QCommandLineParser &parser, QString *error) const;
    // Logs the user in with the password from standard input; on failure prints why, sets
    // *exitCode and returns false.
    bool logIn(const QCommandLineParser &parser, const QString &name, LoggedInUser *user,
               int *exitCode) const;

private:
    QString m_name;
    QString m_description;
    CliIo m_io;
    mutable QString m_outError; // why standard output did not take everything; nothing after it
};

} // namespace lrvzq::cli
