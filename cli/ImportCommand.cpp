/*
 * Brings entries of another diary format into the account of one user. run checks the arguments
 * and the source, verifies the password and passes the LoggedInUser on to one of two importers.
 * Both open an EntryStore for that user, let the importer work through the source, then print one
 * tab-separated line per file or day with printOut and the totals with printErr. The exit code
 * depends on failures alone, so a partly successful import still returns ExitFailed.
 */
#include "cli/ImportCommand.h"

#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"
#include "importer/LegacyImport.h"
#include "importer_ext/DtbImport.h"
#include "lang/Translate.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace lrvzq::cli {

namespace {

const char kUsage[] = "usage: lrvzq import dtb --user NAME FILE|DIR | legacy --user NAME DIR "
                      "(password on stdin)";

} // namespace

ImportCommand::ImportCommand(const CliIo &io)
    : Command(
        QStringLiteral("import"),
        translate("cli", "import_description",
                  "Imports entries of other diaries into the account of one user. The password "
                  "is the first line of standard input."),
        io)
{
}

QList<QCommandLineOption> ImportCommand::options() const
{
    return {userOption()};
}

QList<Command::SubCommand> ImportCommand::subCommands() const
{
    return {{QStringLiteral("dtb"), QStringLiteral("--user NAME FILE|DIR"),
             translate("cli", "import_dtb",
                       "imports a \"Digitales Tagebuch\" XML export file, or every "
                       "export file of DIR; entries the day already holds with the same "
                       "title and text are left out")},
            {QStringLiteral("legacy"), QStringLiteral("--user NAME DIR"),
             translate("cli", "import_legacy",
                       "imports every day archive of a Lorvenda Legacy data folder "
                       "that the user's password opens, with its attachments")}};
}

// The order matters: arguments, source and working directory are settled before readPassword takes
// a line from standard input, and no importer starts until checkUserPassword has returned Ok.
int ImportCommand::run(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    // value(0) gives an empty string for an empty list, where at(0) would be out of range. The
    // at(1) below is reached only once the size is known to be 2.
    const QString verb = positional.value(0);
    const QString name = parser.value(QStringLiteral("user"));
    if (name.isEmpty() || positional.size() != 2
        || (verb != QLatin1String("dtb") && verb != QLatin1String("legacy")))
        return usageError(QLatin1String(kUsage));
    const QString source = positional.at(1);
    const QFileInfo info(source);
    // The verb picks the test: legacy needs a folder, dtb takes a file or a folder. The path of a
    // plain file therefore passes for dtb and is turned down for legacy.
    if (verb == QLatin1String("legacy") ? !info.isDir() : !info.exists())
        return usageError(translate("cli", "msg_nosource", "cannot read %1").arg(source));

    QString error;
    const QString workingdir = workingDirectory(parser, &error);
    if (workingdir.isEmpty())
        return failed(error);
    LoggedInUser user;
    const LoginResult r = checkUserPassword(workingdir, name, readPassword(), user);
    // An unknown name counts as wrong usage, while a rejected password is a failed run.
    if (r == LoginResult::UnknownUser)
        return usageError(QStringLiteral("no user account %1").arg(name));
    if (r != LoginResult::Ok)
        return failed(QStringLiteral("wrong password for %1").arg(name));
    return verb == QLatin1String("dtb") ? importDtb(user, source) : importLegacy(user, source);
}

int ImportCommand::importDtb(const LoggedInUser &user, const QString &source) const
{
    const EntryStore store(user);
    const QFileInfo info(source);
    // A single file is wrapped in a Summary with one FileOutcome, so the loop and the totals below
    // serve both cases without a branch.
    const dtbimport::Summary summary
        = info.isDir()
              ? dtbimport::importExportFiles(store, source, dtbimport::listExportFiles(source))
              : dtbimport::Summary{{dtbimport::importExportFile(store, source)}};
    for (const dtbimport::FileOutcome &f : summary.files) {
        if (f.ok)
            printOut(QStringLiteral("imported\t%1\t%2\t%3\n")
                         .arg(f.name)
                         .arg(f.written)
                         .arg(f.duplicates));
        else
            printOut(QStringLiteral("failed\t%1\t%2\n").arg(f.name, f.error));
    }
    printErr(translate("cli", "msg_dtbsummary",
                       "%1 entries imported from %2 files, %3 already present and "
                       "left out, %4 files failed")
                 .arg(summary.entriesWritten())
                 .arg(summary.filesImported())
                 .arg(summary.duplicates())
                 .arg(summary.filesFailed())
             + QLatin1Char('\n'));
    // Duplicates are no failure: a good file with 0 entries written and 12 already present still
    // gives ExitOk. One failed file among ten gives ExitFailed, although the other nine stay
    // imported.
    return summary.filesFailed() == 0 ? ExitOk : ExitFailed;
}

int ImportCommand::importLegacy(const LoggedInUser &user, const QString &dir) const
{
    // The importer and listDays must get the same folder. The outcomes are printed only after the
    // whole run has returned.
    legacyimport::LegacyImporter importer(EntryStore(user), dir);
    const legacyimport::Summary summary = importer.run(legacyimport::listDays(dir));
    for (const legacyimport::DayOutcome &d : summary.days) {
        // There is no default case: a status added to DayStatus needs its own case here, or its
        // days get no line.
        switch (d.status) {
        case legacyimport::DayStatus::Imported:
            // Entries count from 0 in the code and from 1 in the output, so d.entry 0 is printed
            // as 1.
            printOut(QStringLiteral("imported\t%1\t%2\t%3\t%4\n")
                         .arg(d.name, d.date.toString(Qt::ISODate))
                         .arg(d.entry + 1)
                         .arg(d.attachments));
            break;
        case legacyimport::DayStatus::Skipped:
            printOut(QStringLiteral("skipped\t%1\t%2\n").arg(d.name, d.reason));
            break;
        case legacyimport::DayStatus::Failed:
            printOut(QStringLiteral("failed\t%1\t%2\n").arg(d.name, d.reason));
            break;
        }
    }
    // Skipped days leave the exit code alone: 5 imported, 2 skipped and 0 failed is ExitOk, and a
    // single failed day makes it ExitFailed.
    const int failures = summary.count(legacyimport::DayStatus::Failed);
    printErr(translate("cli", "msg_legacysummary", "%1 days imported, %2 skipped, %3 failed")
                 .arg(summary.count(legacyimport::DayStatus::Imported))
                 .arg(summary.count(legacyimport::DayStatus::Skipped))
                 .arg(failures)
             + QLatin1Char('\n'));
    return failures == 0 ? ExitOk : ExitFailed;
}

} // namespace lrvzq::cli
