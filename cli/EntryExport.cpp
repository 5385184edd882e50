// lrvzq entry export: a period of the diary as one document.
#include "cli/EntryCommand.h"

#include "cli/OutputFile.h"
#include "entries/EntryStore.h"
#include "lang/Translate.h"
#include "platform/PrivateFiles.h"
#include "views/Chronicle.h"
#include "views/DiaryExport.h"

#include <QCommandLineParser>
#include <QFileDevice>

namespace lrvzq::cli {

// The checks run in order of cost: dates, output path, login, and only then the export. A bad date
// or an unusable path ends as a usage error, a failed write through failed().
int EntryCommand::exportEntries(const QCommandLineParser &parser, const QString &name,
                                const QString &format, const QString &outPath) const
{
    // An absent option leaves a null QDate and still passes, so that end of the period carries no
    // date. Text that is no real ISO day is refused: 2024-02-30 gives an invalid date and false.
    const auto day = [&](const char *option, QDate *date) {
        const QString text = parser.value(QLatin1String(option));
        *date = QDate::fromString(text, Qt::ISODate);
        return text.isEmpty() || date->isValid();
    };
    QDate from, to;
    if (!day("from", &from) || !day("to", &to))
        return usageError(QStringLiteral("--from and --to must be YYYY-MM-DD"));
    const bool force = parser.isSet(QStringLiteral("force"));
    // Refused before the password is asked: nothing is read for an output that cannot be written.
    const QString refusal = outputRefusal(outPath, force);
    if (!refusal.isEmpty())
        return usageError(refusal);

    LoggedInUser user;
    int exitCode = ExitOk;
    if (!logIn(parser, name, &user, &exitCode))
        return exitCode;
    const EntryStore store(user);
    // Text is the fallback for whatever is neither html nor rtf.
    const ExportFormat kind = format == QLatin1String("html")  ? ExportFormat::Html
                              : format == QLatin1String("rtf") ? ExportFormat::Rtf
                                                               : ExportFormat::Text;
    const diaryResults entries = chronicleEntries(store, {from, to});
    ExportSummary summary;
    QString error;
    // The document is produced inside writePrivateFile, which calls this with the open device.
    // summary is filled by reference, so its counts can be reported only after that call has
    // returned true.
    const auto produce = [&](QFileDevice &out, QString *writeError) {
        return exportDiary(store, entries, kind, out, &summary, writeError);
    };
    if (!writePrivateFile(outPath, force, produce, &error))
        return failed(QStringLiteral("cannot write %1: %2").arg(outPath, error));
    printErr(translate(QStringLiteral("cli"), QStringLiteral("msg_exported"),
                       QStringLiteral("%1 entries written to %2, %3 left out (another user or "
                                      "password, or damaged)"))
                 .arg(summary.exported)
                 .arg(outPath)
                 .arg(summary.skipped)
             + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace lrvzq::cli
