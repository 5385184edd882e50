/*
 * Shows which folder holds the accounts and moves them to another one. Both verbs resolve the
 * directories from the program folder, which is m_programDir or, when that is empty, the folder of
 * the running tool. show() prints the folder with the reason for its choice, which layoutName()
 * words; move() hands the resolved set to a WorkdirMove job, which must be prepared before it
 * runs. A failure to resolve, prepare or move ends the command with its message.
 */
#include "cli/WorkdirCommand.h"

#include "lang/Translate.h"
#include "platform/SpecialFolders.h"
#include "startup/DirectorySet.h"
#include "workdir/WorkdirMove.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lrvzq::cli {

namespace {
const char kUsage[] = "workdir show | workdir move TARGET";

QString cliText(const char *key, const char *english)
{
    return translate(QStringLiteral("cli"), QLatin1String(key), QLatin1String(english));
}

// curdir ends with a slash when it comes from show(), so the file name can be appended directly.
QString layoutName(DirectoryLayout layout, const QString &curdir)
{
    switch (layout) {
    case DirectoryLayout::Relocated:
        return cliText("workdir_relocated", "relocated by %1")
            .arg(curdir + QStringLiteral("newpath.ini"));
    case DirectoryLayout::Portable:
        return cliText("workdir_portable", "portable: users/ of the program folder %1").arg(curdir);
    case DirectoryLayout::Standard:
        return cliText("workdir_standard", "standard: the per-user data folder");
    }
    return {};
}
} // namespace

WorkdirCommand::WorkdirCommand(const CliIo &io, const QString &programDir)
    : Command(QStringLiteral("workdir"),
              cliText("workdir_description",
                      "Shows where the accounts are kept and moves them to another folder."),
              io)
    , m_programDir(programDir)
{
}

QList<Command::SubCommand> WorkdirCommand::subCommands() const
{
    return {{QStringLiteral("show"), QString(),
             cliText("workdir_show", "the working directory and how it was chosen")},
            {QStringLiteral("move"), QStringLiteral("TARGET"),
             cliText("workdir_move", "moves every account and the files beside them into "
                                     "TARGET; the diary uses it from its next start")}};
}

int WorkdirCommand::run(const QCommandLineParser &parser)
{
    const QStringList args = parser.positionalArguments();
    if (args.size() == 1 && args[0] == QLatin1String("show"))
        return show(parser);
    if (args.size() == 2 && args[0] == QLatin1String("move"))
        return move(parser, args[1]);
    return usageError(QLatin1String(kUsage));
}

int WorkdirCommand::show(const QCommandLineParser &parser)
{
    // A folder given with --workdir is echoed with a closing slash, without resolving anything or
    // testing that it exists.
    if (parser.isSet(QStringLiteral("workdir"))) {
        printOut(QStringLiteral("%1\t%2\n")
                     .arg(withSlash(parser.value(QStringLiteral("workdir"))),
                          cliText("workdir_option", "given with --workdir")));
        return ExitOk;
    }
    DirectorySet dirs;
    dirs.curdir
        = withSlash(m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir);
    // Only a starting value: the layout is printed after resolveWorkingDirectories() has succeeded
    // with a pointer to it.
    DirectoryLayout layout = DirectoryLayout::Standard;
    QString error;
    if (!resolveWorkingDirectories(dirs, &layout, &error))
        return failed(error);
    printOut(QStringLiteral("%1\t%2\n").arg(dirs.workingdir, layoutName(layout, dirs.curdir)));
    return ExitOk;
}

// A --workdir option is accepted if it means the program's own working directory. Both paths are
// compared in canonical form, so another spelling or a symbolic link to the same folder passes.
int WorkdirCommand::move(const QCommandLineParser &parser, const QString &target)
{
    DirectorySet dirs;
    dirs.curdir
        = withSlash(m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir);
    QString error;
    if (!resolveWorkingDirectories(dirs, nullptr, &error))
        return failed(error);
    // newpath.ini speaks for the diary beside this tool: only its own working directory moves.
    if (parser.isSet(QStringLiteral("workdir"))
        && QFileInfo(parser.value(QStringLiteral("workdir"))).canonicalFilePath()
               != QFileInfo(dirs.workingdir).canonicalFilePath())
        return usageError(cliText("workdir_notown",
                                  "workdir move moves the working directory of the diary beside "
                                  "this tool (%1), not another folder")
                              .arg(dirs.workingdir));
    // A relative target counts from the current directory, not from the program folder: started in
    // /home/a, "../b/" becomes /home/b. The job thus gets an absolute path without dots or a
    // closing slash.
    workdir::WorkdirMove job(dirs, QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    // A refusal at this point returns before runToEnd() is called.
    if (!job.prepare(&error))
        return failed(error);
    const workdir::WorkdirMove::Result result = job.runToEnd();
    if (!result.moved)
        return failed(result.message);
    // Sources that could not be deleted are only warnings on standard error. The move itself has
    // succeeded by then, so the exit code stays ExitOk.
    for (const QString &kept : result.keptSources)
        printErr(cliText("workdir_kept", "lrvzq: could not delete %1 in the old place").arg(kept)
                 + QLatin1Char('\n'));
    printOut(
        cliText("workdir_moved", "%1 files moved to %2").arg(result.filesCopied).arg(job.newDir())
        + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace lrvzq::cli
