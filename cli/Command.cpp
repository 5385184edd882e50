/*
 * Takes a command group from its words to an exit code and supplies the help, messages, password
 * reading and login that groups share. execute parses first and calls the subclass's run only when
 * the options were accepted and no help was asked for. Output goes through writeOut, which records
 * a failed write in m_outError; execute looks there after run and turns it into a failure. logIn
 * chains workingDirectory, readPassword and loginUser, so no password is read until a folder is
 * known.
 */
#include "cli/Command.h"

#include "accounts/AccountStore.h"
#include "lang/Translate.h"
#include "platform/PrivateFiles.h"
#include "platform/SpecialFolders.h"
#include "startup/DirectorySet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <utility>

namespace lrvzq::cli {

Command::Command(QString name, QString description, const CliIo &io)
    : m_name(std::move(name))
    , m_description(std::move(description))
    , m_io(io)
{
}

Command::~Command() = default;

int Command::execute(const QStringList &arguments)
{
    QCommandLineParser parser;
    // No group has short options: "-user" is read as "--user", not as "-u -s -e -r".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options());
    parser.addOption(workdirOption());
    parser.addOption(helpOption());
    // parse reports a bad line by returning false, where process would end the whole program; the
    // caller gets an exit code back even when commands run inside a test.
    if (!parser.parse(arguments))
        return usageError(parseErrorText(parser, arguments));
    // Answered before run, so help needs neither a sub-command nor a password. It comes after the
    // parse check, so an unknown option beside --help is still refused.
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(helpText());
        return ExitOk;
    }
    // The code from run counts only if the output was taken; a recorded write error turns even
    // ExitOk into ExitFailed.
    const int code = run(parser);
    // A script must not take a result that never arrived (a full disk) for success.
    if (!m_outError.isEmpty())
        return failed(translate(QStringLiteral("cli"), QStringLiteral("msg_outputfailed"),
                                QStringLiteral("cannot write standard output: %1"))
                          .arg(m_outError));
    return code;
}

QStringList Command::usageLines() const
{
    QStringList lines;
    for (const SubCommand &sub : subCommands()) {
        QString line = m_name + QLatin1Char(' ') + sub.name;
        // Skipped when empty, so that the line does not end in a space.
        if (!sub.arguments.isEmpty())
            line += QLatin1Char(' ') + sub.arguments;
        lines.append(line);
    }
    return lines;
}

QString Command::helpText() const
{
    QString text;
    const QStringList lines = usageLines();
    // The seven spaces are as wide as "usage: ", which puts lrvzq in the same column on each line.
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += (i == 0 ? QStringLiteral("usage: lrvzq ") : QStringLiteral("       lrvzq "))
                + lines[i] + QLatin1Char('\n');
    text += m_description + QStringLiteral("\n\n")
            + translate(QStringLiteral("cli"), QStringLiteral("heading_commands"),
                        QStringLiteral("Commands:"))
            + QLatin1Char('\n');
    const QList<SubCommand> subs = subCommands();
    // The longest name sets the column. In the crypt group that is "encrypt-string" with 14
    // characters, so names are padded to 16 and the descriptions line up behind them.
    qsizetype width = 0;
    for (const SubCommand &sub : subs)
        width = std::max(width, sub.name.size());
    for (const SubCommand &sub : subs)
        text += QStringLiteral("  ") + sub.name.leftJustified(width + 2) + sub.description
                + QLatin1Char('\n');
    return text + QLatin1Char('\n')
           + optionsHelp(options() + QList<QCommandLineOption>{workdirOption(), helpOption()});
}

QString Command::optionsHelp(const QList<QCommandLineOption> &options)
{
    // One entry per option in the same order, which lets the last loop pair syntax[i] with
    // options[i].
    QStringList syntax;
    for (const QCommandLineOption &option : options) {
        QString names = QStringLiteral("--") + option.names().join(QStringLiteral(", --"));
        if (!option.valueName().isEmpty())
            names += QLatin1Char(' ') + option.valueName();
        syntax.append(names);
    }
    // Measured with the value name included: "--workdir DIR" has 13 characters, so "--help" is
    // padded to 15 beside it.
    qsizetype width = 0;
    for (const QString &s : syntax)
        width = std::max(width, s.size());
    QString text = translate(QStringLiteral("cli"), QStringLiteral("heading_options"),
                             QStringLiteral("Options:"))
                   + QLatin1Char('\n');
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + syntax[i].leftJustified(width + 2) + options[i].description()
                + QLatin1Char('\n');
    return text;
}

QString Command::parseErrorText(const QCommandLineParser &parser, const QStringList &arguments)
{
    // Empty when parsing failed for another reason, such as an option without its value; the
    // parser's own text is used then.
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    // The option as it was typed, so that the message names what the user wrote.
    const QString name = unknown.first();
    // The parser hands back names without dashes, so two are assumed until the typed word is
    // found.
    QString typed = QStringLiteral("--") + name;
    // Skips the program or group name at index 0. "-foo" is reported as "-foo", and "--foo=1" as
    // "--foo" because the section before the first equals sign is kept.
    for (const QString &a : arguments.mid(1)) {
        if (a == QLatin1Char('-') + name || a == typed || a.startsWith(typed + QLatin1Char('='))) {
            typed = a.section(QLatin1Char('='), 0, 0);
            break;
        }
    }
    return translate(QStringLiteral("cli"), QStringLiteral("msg_unknownoption"),
                     QStringLiteral("unknown option %1"))
        .arg(typed);
}

QCommandLineOption Command::workdirOption()
{
    return {QStringLiteral("workdir"),
            translate(QStringLiteral("cli"), QStringLiteral("option_workdir"),
                      QStringLiteral("the folder that holds the account folders (default: the one "
                                     "the diary beside this tool uses)")),
            QStringLiteral("DIR")};
}

QCommandLineOption Command::helpOption()
{
    return {QStringLiteral("help"), translate(QStringLiteral("cli"), QStringLiteral("option_help"),
                                              QStringLiteral("show this help"))};
}

QCommandLineOption Command::userOption()
{
    return {QStringLiteral("user"),
            translate(QStringLiteral("cli"), QStringLiteral("option_user"),
                      QStringLiteral("the user account")),
            QStringLiteral("NAME")};
}

QCommandLineOption Command::dateOption()
{
    return {QStringLiteral("date"),
            translate(QStringLiteral("cli"), QStringLiteral("option_date"),
                      QStringLiteral("the day of the entry")),
            QStringLiteral("YYYY-MM-DD")};
}

QCommandLineOption Command::entryOption()
{
    return {QStringLiteral("entry"),
            translate(QStringLiteral("cli"), QStringLiteral("option_entry"),
                      QStringLiteral("the number of the entry on that day (default 1)")),
            QStringLiteral("N")};
}

int Command::usageError(const QString &message) const
{
    printErr(QStringLiteral("lrvzq: %1\n").arg(message));
    return ExitUsage;
}

int Command::failed(const QString &message) const
{
    printErr(QStringLiteral("lrvzq: %1\n").arg(message));
    return ExitFailed;
}

void Command::printOut(const QString &text) const
{
    writeOut(text.toUtf8());
}

void Command::writeOut(const QByteArray &bytes) const
{
    // Once a write has failed, later text is dropped: the output then ends at the failure instead
    // of going on after a gap, and the first reason is the one reported.
    if (!m_io.out || !m_outError.isEmpty())
        return;
    auto *file = qobject_cast<QFileDevice *>(m_io.out);
    // Files are written by writeAll, which hands back a reason. For other devices, such as a
    // test's buffer, a count below bytes.size() is the failure.
    if (file) {
        QString error;
        if (!writeAll(*file, bytes, &error))
            m_outError = error;
    } else if (m_io.out->write(bytes) != bytes.size()) {
        m_outError = m_io.out->errorString();
    }
}

void Command::printErr(const QString &text) const
{
    writeText(m_io.err, text);
}

SecretString Command::readPassword(Secret which) const
{
    QString label;
    switch (which) {
    case Secret::Password:
        label = translate(QStringLiteral("cli"), QStringLiteral("prompt_password"),
                          QStringLiteral("Password"));
        break;
    case Secret::OldPassword:
        label = translate(QStringLiteral("cli"), QStringLiteral("prompt_oldpassword"),
                          QStringLiteral("Old password"));
        break;
    case Secret::NewPassword:
        label = translate(QStringLiteral("cli"), QStringLiteral("prompt_newpassword"),
                          QStringLiteral("New password"));
        break;
    }
    // The label is made even for piped input; readSecretLine decides whether it is shown.
    return readSecretLine(m_io, label + QStringLiteral(": "));
}

QString Command::readAll() const
{
    // Takes everything that earlier reads left, so a command that also needs a password must call
    // readPassword before this.
    return m_io.in ? QString::fromUtf8(m_io.in->readAll()) : QString();
}

QString Command::workingDirectory(const QCommandLineParser &parser, QString *error) const
{
    QString workingdir = withSlash(parser.value(QStringLiteral("workdir")));
    if (workingdir.isEmpty()) {
        DirectorySet dirs;
        // The search is given the folder of the program, not the current folder of the shell the
        // tool was started from.
        dirs.curdir = withSlash(QCoreApplication::applicationDirPath());
        if (!resolveWorkingDirectories(dirs, nullptr, error))
            return {};
        workingdir = dirs.workingdir;
    }
    // Whoever may write to it can put an account of their own in place of one.
    if (isWritableByOthers(workingdir))
        printErr(QStringLiteral("lrvzq: %1\n")
                     .arg(translate(QStringLiteral("cli"), QStringLiteral("msg_workdiropen"),
                                    QStringLiteral("warning: other users of this computer can "
                                                   "change the folder %1 that holds the accounts "
                                                   "(chmod 700 makes it yours alone)"))
                              .arg(workingdir)));
    // The warning does not stop the command; the folder is returned either way.
    return workingdir;
}

bool Command::logIn(const QCommandLineParser &parser, const QString &name, LoggedInUser *user,
                    int *exitCode) const
{
    QString error;
    const QString workingdir = workingDirectory(parser, &error);
    if (workingdir.isEmpty()) {
        *exitCode = failed(error);
        return false;
    }
    // The password is read before loginUser looks at the name, so an unknown user uses up the
    // input line as well.
    const LoginResult r = loginUser(workingdir, name, readPassword(), *user);
    // An unknown name is bad usage (2), while a refused login is a failed check (1). On success
    // *exitCode is left as it was.
    if (r == LoginResult::UnknownUser)
        *exitCode = usageError(QStringLiteral("no user account %1").arg(name));
    else if (r != LoginResult::Ok)
        *exitCode = failed(QStringLiteral("wrong password for %1").arg(name));
    return r == LoginResult::Ok;
}

} // namespace lrvzq::cli
