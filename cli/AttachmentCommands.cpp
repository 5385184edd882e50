// lrvzq attachment list --user NAME --date YYYY-MM-DD [--entry N]: the files attached to an entry.

#include "cli/CliRegistry.h"

#include "accounts/AccountNames.h"
#include "attachments/Attachments.h"

#include <QDate>
#include <QFileInfo>

namespace {

using namespace lrvzq;
using namespace lrvzq::cli;

const char kUsage[] = "attachment list --user NAME --date YYYY-MM-DD [--entry N]";

// Reads the option and value pairs by hand, then refuses to go on unless user, date and entry are
// usable, so the listing below sees only checked values.
int runAttachment(const QStringList &args, const Globals &globals)
{
    // The word list plus whole pairs is an odd count: list --user NAME --date DATE is 5 words. An
    // even count means an option lacks its value.
    if (args.isEmpty() || args[0] != QLatin1String("list") || args.size() % 2 != 1)
        return usageError(QLatin1String(kUsage));
    QString user;
    QDate date;
    int entry = 1;
    // When an option is repeated, the last value wins.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        bool ok = true;
        if (args[i] == QLatin1String("--user"))
            user = args[i + 1];
        else if (args[i] == QLatin1String("--date"))
            date = QDate::fromString(args[i + 1], Qt::ISODate);
        else if (args[i] == QLatin1String("--entry"))
            entry = args[i + 1].toInt(&ok);
        else
            ok = false;
        // Catches an unknown option or a non-numeric entry; a bad date is caught after the loop by
        // isValid().
        if (!ok)
            return usageError(QLatin1String(kUsage));
    }
    if (user.isEmpty() || !date.isValid() || entry < 1)
        return usageError(QLatin1String(kUsage));
    QString error;
    const QString workingdir = diaryWorkingDirectory(globals, &error);
    if (workingdir.isEmpty())
        return usageError(error);
    if (!accountExists(workingdir, user))
        return usageError(QStringLiteral("no account named %1").arg(user));

    QString out;
    // --entry counts from 1, the index from 0.
    for (const QString &path : listAttachments(accountDirectory(workingdir, user), entry - 1, date, true)) {
        const QFileInfo info(path);
        out += QStringLiteral("%1\t%2\n").arg(info.fileName()).arg(info.size());
    }
    printOut(out);
    return ExitOk;
}

const Registration reg{"attachment", kUsage, &runAttachment};

} // namespace
