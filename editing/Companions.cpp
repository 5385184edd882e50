/*
 * Builds the paths of the companion programs and starts them as separate processes. The launch
 * functions check the path themselves, so a missing program is reported apart from a start that
 * failed.
 */
#include "editing/Companions.h"

#include <QFileInfo>
#include <QProcess>

namespace lrvzq::editing {
namespace {

bool isInstalled(const QString &program)
{
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString importerExtProgram(const QString &curdir)
{
    // No separator is added, so curdir has to end with one: "/opt/d/" gives
    // "/opt/d/lrvzq_importer_ext".
    return curdir + QStringLiteral("lrvzq_importer_ext");
}

QString importerProgram(const QString &curdir)
{
    return curdir + QStringLiteral("lrvzq_importer");
}

QString updaterProgram(const QString &curdir)
{
    const QString second = curdir + QStringLiteral("webupdate/lrvzq_web2");
    if (QFileInfo::exists(second))
        return second;
    return curdir + QStringLiteral("webupdate/lrvzq_web");
}

LaunchResult launchDetached(const QString &program, const QStringList &arguments)
{
    if (!isInstalled(program))
        return LaunchResult::NotInstalled;
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath())
               ? LaunchResult::Started
               : LaunchResult::Failed;
}

LaunchResult launchWithPassword(const QString &program, const QString &userName,
                                const QString &password)
{
    if (!isInstalled(program))
        return LaunchResult::NotInstalled;
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({userName});
    process->setWorkingDirectory(QFileInfo(program).absolutePath());
    // The importer has its own window; its output is of no use here.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QIODevice::WriteOnly);
    if (!process->waitForStarted()) {
        // A process that fails to start does not emit finished, so the deleteLater connection
        // would leave this object behind.
        delete process;
        return LaunchResult::Failed;
    }
    // The bytes are buffered first; closeWriteChannel closes the pipe only once they are written,
    // and the reader then sees the end of input.
    process->write(password.toUtf8() + '\n');
    process->closeWriteChannel();
    return LaunchResult::Started;
}

} // namespace lrvzq::editing
