/*
 * Shows the online account stored for a diary user, or tries it out against the service. show
 * needs no password and reports only whether one is stored. check first logs in to the diary, then
 * reads the stored account, fills the shared web client setup and attempts the online login. Its
 * exit codes separate a refusal by the service from every other failure, so a local problem must
 * not return ExitFailed there.
 */
#include "cli/OnlineCommand.h"

#include "accounts/AccountNames.h"
#include "accounts/LoggedInUser.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/WebClient.h"
#include "platform/SpecialFolders.h"
#include "startup/Startup.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace lrvzq::cli {

namespace {
const char kUsage[] = "online show|check --user NAME";

// Fixes the section to cli for this file. The default text is read as UTF-8 and may hold non-ASCII
// characters; the key is read as Latin-1.
QString tx(const char *key, const char *def)
{
    return translate(QStringLiteral("cli"), QString::fromLatin1(key), QString::fromUtf8(def));
}
} // namespace

OnlineCommand::OnlineCommand(const CliIo &io, QString programDir)
    : Command(QStringLiteral("online"),
              tx("online_description", "Shows and checks the online account of one user."), io)
    , m_programDir(std::move(programDir))
{
}

QList<QCommandLineOption> OnlineCommand::options() const
{
    return {userOption()};
}

QList<Command::SubCommand> OnlineCommand::subCommands() const
{
    return {{QStringLiteral("show"), QStringLiteral("--user NAME"),
             tx("online_show", "the stored e-mail address and whether online login is on (never "
                               "the password)")},
            {QStringLiteral("check"), QStringLiteral("--user NAME"),
             tx("online_check", "logs in to the service with the stored account (the diary "
                                "password from standard input): 0 logged in, 1 refused, 2 error")}};
}

int OnlineCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    const QString verb = args.value(0);
    if (args.size() != 1 || !parser.isSet(QStringLiteral("user"))
        || (verb != QLatin1String("show") && verb != QLatin1String("check")))
        return usageError(QLatin1String(kUsage));
    const QString name = parser.value(QStringLiteral("user"));
    // check branches off before the working directory is resolved, because it takes that path from
    // the user it logs in.
    if (verb == QLatin1String("check"))
        return check(parser, name);
    QString error;
    const QString workingdir = workingDirectory(parser, &error);
    if (workingdir.isEmpty())
        return usageError(error);
    return show(workingdir, name);
}

int OnlineCommand::show(const QString &workingdir, const QString &name)
{
    if (!accountExists(workingdir, name))
        return usageError(QStringLiteral("no account named %1").arg(name));
    QString mail;
    SecretString password;
    // The password is fetched only to test whether it is empty; its text never reaches the output.
    const bool active = readOnlineSettings(workingdir, name, &mail, &password);
    printOut(QStringLiteral("mail\t%1\nactive\t%2\npassword\t%3\n")
                 .arg(mail.isEmpty() ? QStringLiteral("(not set)") : mail,
                      active ? QStringLiteral("yes") : QStringLiteral("no"),
                      password.isEmpty() ? QStringLiteral("(not set)") : QStringLiteral("(set)")));
    return ExitOk;
}

int OnlineCommand::check(const QCommandLineParser &parser, const QString &name)
{
    // The stored account is read only for a user whose diary password is right.
    LoggedInUser user;
    // logIn reports its own exit code here, but it is dropped: passing on ExitFailed would look
    // like a refusal by the service.
    int code = ExitOk;
    if (!logIn(parser, name, &user, &code))
        return ExitUsage; // not a refusal of the service
    // Cuts the user name and one separator off the end of userdir. For anna that is 4 + 1 = 5
    // characters, so /data/anna/ becomes /data/.
    const QString workingdir = user.userdir.left(user.userdir.size() - name.size() - 1);
    QString mail;
    SecretString password;
    (void)readOnlineSettings(workingdir, name, &mail, &password);
    if (mail.isEmpty()) {
        printErr(
            QStringLiteral("lrvzq: %1\n")
                .arg(tx("msg_noonlineaccount", "no online account is stored for %1").arg(name)));
        return ExitUsage;
    }
    const QString programDir
        = withSlash(m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir);
    // setup is a reference, so these assignments change the object that webClientSetup hands out.
    // loginOnlineAccount gets only the mail address and the password, so the rest must be in place
    // before it is called.
    WebClientSetup &setup = webClientSetup();
    setup.settings = OnlineSettings::load(programDir);
    setup.version = getVersionText(programDir);
    setup.userName = name;
    QString message;
    const int id = loginOnlineAccount(mail, password, &message);
    if (id > 0) {
        // The id is the session's key at the service: it is not printed.
        printOut(tx("msg_onlineloggedin", "%1: logged in to %2").arg(mail, setup.settings.endpoint)
                 + QLatin1Char('\n'));
        return ExitOk;
    }
    // A refusal is recognised by id -1 or -2, or by the message text. The text comparison holds
    // only while the login reports these same msg() texts. An id of 0 with an empty message is no
    // refusal: it gets the general text below and returns ExitUsage.
    const bool refused = id == -1 || id == -2 || message == msg(MSG_ERROR_UNKNOWNUSR)
                         || message == msg(MSG_ERROR_WRONGPW);
    if (message.isEmpty())
        message = msg(MSG_ONLINEMODE_LOGGIN_FAILED);
    printOut(tx("msg_onlinerefused", "%1: not logged in: %2").arg(mail, message)
             + QLatin1Char('\n'));
    return refused ? ExitFailed : ExitUsage;
}

} // namespace lrvzq::cli
