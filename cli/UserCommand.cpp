#include "cli/UserCommand.h"

#include "accounts/AccountCreation.h"
#include "accounts/AccountNames.h"
#include "accounts/AccountValidation.h"
#include "lang/Translate.h"
#include "startup/Startup.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>

namespace lrvzq::cli {

namespace {

// A reason list of the account rules (tab-indented lines) as one line.
QString oneLine(const QString &reasons)
{
    return reasons.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .replaceInStrings(QStringLiteral("\t"), QString())
        .filter(QRegularExpression(QStringLiteral("\\S")))
        .join(QLatin1Char(' '));
}

} // namespace

UserCommand::UserCommand(const CliIo &io)
    : Command(QStringLiteral("user"),
              translate(QStringLiteral("cli"), QStringLiteral("user_description"),
                        QStringLiteral("Lists and creates user accounts.")),
              io)
{
}

QList<Command::SubCommand> UserCommand::subCommands() const
{
    return {{QStringLiteral("list"), QString(),
             translate(QStringLiteral("cli"), QStringLiteral("user_list"),
                       QStringLiteral("the names of the accounts"))},
            {QStringLiteral("add"), QStringLiteral("NAME"),
             translate(QStringLiteral("cli"), QStringLiteral("user_add"),
                       QStringLiteral("creates an account; the password is the first line of "
                                      "standard input"))}};
}

int UserCommand::run(const QCommandLineParser &parser)
{
    QString error;
    const QString workingdir = workingDirectory(parser, &error);
    if (workingdir.isEmpty())
        return usageError(error);
    const QStringList args = parser.positionalArguments();
    if (args.size() == 1 && args.first() == QLatin1String("list"))
        return listUsers(workingdir);
    if (args.size() == 2 && args.first() == QLatin1String("add"))
        return addUser(workingdir, args.at(1));
    return usageError(
        QStringLiteral("usage: lrvzq user list | lrvzq user add NAME (password on stdin)"));
}

int UserCommand::listUsers(const QString &workingdir) const
{
    QStringList names;
    for (const QString &name : listUserNames(workingdir)) {
        if (isDirectAccountName(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        printOut(name + QLatin1Char('\n'));
    return ExitOk;
}

int UserCommand::addUser(const QString &workingdir, const QString &name) const
{
    const QString password = readLine();
    QString reasons;
    if (!validateNewAccount(workingdir, name, password, password, &reasons))
        return usageError(
            QStringLiteral("user account %1 refused: %2").arg(name, oneLine(reasons)));
    NewAccount account;
    account.name = name;
    account.password = password;
    QString error;
    if (createAccount(workingdir, account, &error) != AccountCreated)
        return failed(QStringLiteral("user account %1 could not be created: %2").arg(name, error));
    printOut(QStringLiteral("created %1\n").arg(name));
    return ExitOk;
}

} // namespace lrvzq::cli
