/*
 * Prints one line for each file attached to a diary entry: its name, a tab and its size in bytes.
 * The command line is checked first, then the diary's folder and the account are looked up, and a
 * failure at any of these steps ends the run with a usage error. Only then are the attachments
 * listed, their lines gathered into one text and printed together.
 */
#include "cli/AttachmentCommand.h"

#include "accounts/AccountNames.h"
#include "attachments/Attachments.h"
#include "lang/Translate.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>

namespace lrvzq::cli {

namespace {
const char kUsage[] = "attachment list --user NAME --date YYYY-MM-DD [--entry N]";
} // namespace

AttachmentCommand::AttachmentCommand(const CliIo &io)
    : Command(QStringLiteral("attachment"),
              translate(QStringLiteral("cli"), QStringLiteral("attachment_description"),
                        QStringLiteral("Lists the files attached to an entry.")),
              io)
{
}

QList<QCommandLineOption> AttachmentCommand::options() const
{
    QCommandLineOption entry = entryOption();
    // With this default the value parses as 1 when --entry is left out, so run() needs no separate
    // case for it.
    entry.setDefaultValue(QStringLiteral("1"));
    return {userOption(), dateOption(), entry};
}

QList<Command::SubCommand> AttachmentCommand::subCommands() const
{
    return {{QStringLiteral("list"), QStringLiteral("--user NAME --date YYYY-MM-DD [--entry N]"),
             translate(QStringLiteral("cli"), QStringLiteral("attachment_list"),
                       QStringLiteral("name and size of every file attached to the entry"))}};
}

int AttachmentCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    if (args != QStringList{QStringLiteral("list")})
        return usageError(QLatin1String(kUsage));
    const QString user = parser.value(QStringLiteral("user"));
    const QDate date = QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate);
    bool ok = true;
    const int entry = parser.value(QStringLiteral("entry")).toInt(&ok);
    // A missing or malformed date gives an invalid QDate, and text such as "two" clears ok, so
    // both end here.
    if (!ok || user.isEmpty() || !date.isValid() || entry < 1)
        return usageError(QLatin1String(kUsage));
    QString error;
    const QString workingdir = workingDirectory(parser, &error);
    if (workingdir.isEmpty())
        return usageError(error);
    if (!accountExists(workingdir, user))
        return usageError(QStringLiteral("no account named %1").arg(user));

    QString out;
    // Entries count from 1 on the command line but from 0 here: --entry 1 asks for index 0.
    for (const QString &path :
         listAttachments(accountDirectory(workingdir, user), entry - 1, date, true)) {
        const QFileInfo info(path);
        out += QStringLiteral("%1\t%2\n").arg(info.fileName()).arg(info.size());
    }
    printOut(out);
    return ExitOk;
}

} // namespace lrvzq::cli
