// lrvzq entry search: the entries whose text or title hold a text.
#include "cli/EntryCommand.h"

#include "entries/EntryStore.h"
#include "lang/Translate.h"
#include "search/SearchRun.h"

#include <QCommandLineParser>

namespace lrvzq::cli {

int EntryCommand::searchEntries(const QCommandLineParser &parser, const QString &name,
                                const QString &text) const
{
    SearchRequest request;
    request.text = text;
    request.caseSensitive = parser.isSet(QStringLiteral("case"));
    const QString from = parser.value(QStringLiteral("from"));
    const QString to = parser.value(QStringLiteral("to"));
    // An open end of the period reaches as far as any day folder can.
    request.limitToPeriod = !from.isEmpty() || !to.isEmpty();
    request.startDate = from.isEmpty() ? QDate(1, 1, 1) : QDate::fromString(from, Qt::ISODate);
    request.endDate = to.isEmpty() ? QDate(9999, 12, 31) : QDate::fromString(to, Qt::ISODate);
    if (!request.startDate.isValid() || !request.endDate.isValid())
        return usageError(QStringLiteral("--from and --to must be YYYY-MM-DD"));
    if (text.isEmpty())
        return usageError(QStringLiteral("the search text is empty"));

    LoggedInUser user;
    int exitCode = ExitOk;
    if (!logIn(parser, name, &user, &exitCode))
        return exitCode;
    const EntryStore store(user);
    // Nobody can type a password here: what the diary would ask about is left out and counted.
    request.skipForeign = false;
    int leftOut = 0;
    const SearchAsk refuse = [&](const diaryResult &, PasswordReason, const EntryInfo &) {
        ++leftOut;
        return false;
    };
    QString cacheError;
    const QList<SearchHit> hits = searchDiaryCached(store, request, refuse, 0, &cacheError);
    if (!cacheError.isEmpty())
        printErr(cacheError + QLatin1Char('\n'));
    for (const SearchHit &hit : hits)
        printOut(QStringLiteral("%1\t%2\t%3\n")
                     .arg(hit.entry.datum.toString(Qt::ISODate))
                     .arg(hit.entry.entry + 1)
                     .arg(hit.title));
    if (leftOut > 0)
        printErr(translate(QStringLiteral("cli"), QStringLiteral("msg_searchleftout"),
                           QStringLiteral("%1 entries not searched (another user or password, or "
                                          "damaged)"))
                     .arg(leftOut)
                 + QLatin1Char('\n'));
    return hits.isEmpty() ? ExitFailed : ExitOk;
}

} // namespace lrvzq::cli
