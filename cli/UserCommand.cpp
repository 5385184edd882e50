/*
 * Lists accounts, creates them and changes their passwords, with the passwords read from standard
 * input. run() resolves the working directory before it looks at the verb, then hands over to one
 * method per verb. Both writing methods validate first and change the store only after that, so a
 * refused name or password leaves the account data alone. changePassword() also passes on a
 * progress callback from progressLine(), and the two share an atomic flag that tells whether a
 * progress line is still open on the terminal.
 */
#include "cli/UserCommand.h"

#include "accounts/AccountCreation.h"
#include "accounts/AccountNames.h"
#include "accounts/AccountStore.h"
#include "accounts/AccountValidation.h"
#include "document/AccountUseCases.h"
#include "lang/Translate.h"
#include "startup/Startup.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

namespace lrvzq::cli {

namespace {

// A reason list of the account rules (tab-indented lines) as one line.
QString oneLine(const QString &reasons)
{
    // For example "\tname empty\n\t\n\tno password" becomes "name empty no password". The middle
    // line is not empty when split, only after its tab is removed, so the filter for a visible
    // character is needed as well.
    return reasons.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .replaceInStrings(QStringLiteral("\t"), QString())
        .filter(QRegularExpression(QStringLiteral("\\S")))
        .join(QLatin1Char(' '));
}

} // namespace

UserCommand::UserCommand(const CliIo &io)
    : Command(QStringLiteral("user"),
              translate(QStringLiteral("cli"), QStringLiteral("user_description"),
                        QStringLiteral("Lists and creates user accounts and changes their "
                                       "passwords.")),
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
                                      "standard input"))},
            {QStringLiteral("passwd"), QStringLiteral("NAME"),
             translate(QStringLiteral("cli"), QStringLiteral("user_passwd"),
                       QStringLiteral("changes the password of an account and of all its entries; "
                                      "the old and the new password are the first two lines of "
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
    if (args.size() == 2 && args.first() == QLatin1String("passwd"))
        return changePassword(workingdir, args.at(1));
    return usageError(QStringLiteral("usage: lrvzq user list | lrvzq user add NAME (password on "
                                     "stdin) | lrvzq user passwd NAME (old and new password on "
                                     "stdin)"));
}

int UserCommand::listUsers(const QString &workingdir) const
{
    QStringList names;
    for (const QString &name : listUserNames(workingdir)) {
        if (isDirectAccountName(name))
            names.append(name);
    }
    // QString compares by code unit, so the order does not depend on the locale and capitals come
    // first: "Zoe" stands before "adam".
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        printOut(name + QLatin1Char('\n'));
    return ExitOk;
}

int UserCommand::addUser(const QString &workingdir, const QString &name) const
{
    const SecretString password = readPassword();
    QString reasons;
    // The password is passed twice because standard input brings it only once, with no repetition
    // to compare it with.
    if (!validateNewAccount(workingdir, name, password, password, &reasons))
        return usageError(
            QStringLiteral("user account %1 refused: %2").arg(name, oneLine(reasons)));
    NewAccount account;
    account.name = name;
    account.password = password;
    QString error;
    // A refusal by the rules above is a usage error; from here on the request was acceptable and a
    // problem counts as a failed command.
    if (createAccount(workingdir, account, &error) != CreateAccountResult::Created)
        return failed(QStringLiteral("user account %1 could not be created: %2").arg(name, error));
    printOut(QStringLiteral("created %1\n").arg(name));
    return ExitOk;
}

// The old password is checked without logging in, so the diary's choice of the last user stays.
int UserCommand::changePassword(const QString &workingdir, const QString &name) const
{
    // The two reads must stay in this order: the first line of standard input is the old password,
    // the second the new one.
    const SecretString oldPassword = readPassword(Secret::OldPassword);
    const SecretString newPassword = readPassword(Secret::NewPassword);
    LoggedInUser user;
    // user is used further down only after LoginResult::Ok; both other outcomes return first.
    const LoginResult checked = checkUserPassword(workingdir, name, oldPassword, user);
    if (checked == LoginResult::UnknownUser)
        return usageError(translate(QStringLiteral("cli"), QStringLiteral("msg_nouser"),
                                    QStringLiteral("no user account %1"))
                              .arg(name));
    if (checked != LoginResult::Ok)
        return failed(translate(QStringLiteral("cli"), QStringLiteral("msg_wrongoldpassword"),
                                QStringLiteral("wrong old password for %1; nothing was changed"))
                          .arg(name));
    QString reasons;
    // Validated before changeUserPassword() touches anything, so a refused new password leaves the
    // account and its entries under the old one.
    if (!validatePasswordChange(user, oldPassword, newPassword, newPassword, &reasons))
        return usageError(translate(QStringLiteral("cli"), QStringLiteral("msg_newpasswordrefused"),
                                    QStringLiteral("new password for %1 refused: %2"))
                              .arg(name, oneLine(reasons)));
    QString error;
    // Atomic because the callback may set it on a worker thread. It lives here, as the callback
    // keeps only a pointer to it and must not be called after this method has returned.
    std::atomic<bool> progressShown = false;
    const bool changed
        = changeUserPassword(workingdir, user, newPassword, progressLine(&progressShown), &error);
    // The progress text ends without a line break, so one is added before any further message,
    // after a failure too. If no progress was written, no blank line appears.
    if (progressShown)
        printErr(QStringLiteral("\n"));
    // The change covers many entries and can stop partway, so the message speaks of an incomplete
    // change and does not promise that the old state is back.
    if (!changed)
        return failed(translate(QStringLiteral("cli"), QStringLiteral("msg_passwordnotchanged"),
                                QStringLiteral("the password of %1 was not changed completely: %2"))
                          .arg(name, error));
    printOut(translate(QStringLiteral("cli"), QStringLiteral("msg_passwordchanged"),
                       QStringLiteral("password changed for %1"))
                 .arg(name)
             + QLatin1Char('\n'));
    return ExitOk;
}

// "n of m entries" on one terminal line, rewritten in place; nothing when standard error is a
// file or a pipe, whose reader wants messages, not progress.
EntryUpdateProgress UserCommand::progressLine(std::atomic<bool> *shown) const
{
    // An empty callback stands for no progress; the flag then stays false and the caller adds no
    // line break.
    if (!io().errIsTerminal)
        return {};
    // Looked up here: the callback may run on a worker thread, the language files may not.
    const QString text = translate(QStringLiteral("cli"), QStringLiteral("msg_passwordprogress"),
                                   QStringLiteral("%1 of %2 entries updated"));
    QIODevice *err = io().err;
    // The device pointer, a copy of the text and the flag pointer are captured, but not this. The
    // carriage return goes back to the start of the line, so "4 of 12 entries updated" overwrites
    // "3 of 12 entries updated". The flag is set after the first write.
    return [err, text, shown](int done, int total) {
        writeText(err, QLatin1Char('\r') + text.arg(done).arg(total));
        *shown = true;
    };
}

} // namespace lrvzq::cli
