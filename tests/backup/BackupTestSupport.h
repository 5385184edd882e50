/*
 * Lets tests look into an archive with the separate 7z program instead of the code that wrote it,
 * and builds jobs in one call.
 */
#pragma once

#include "backup/BackupJobs.h"
#include "tests/entries/EntryTestSupport.h"

#include <QProcess>

namespace lrvzq::test {

// The 7z program's output, or an empty text with the failure in the test log.
inline QString sevenZip(const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("7z"), args);
    // This is also false when 7z could not be started at all.
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "7z did not finish";
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The member paths "7z l -slt" lists.
inline QStringList sevenZipPaths(const QString &archive)
{
    QStringList paths;
    const QStringList lines
        = sevenZip({QStringLiteral("l"), QStringLiteral("-slt"), archive}).split(QLatin1Char('\n'));
    // 7z prints a "Path = " line for the archive itself before the dashed line; only those after
    // it are members.
    bool members = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("----------")))
            members = true;
        if (members && line.startsWith(QLatin1String("Path = ")))
            paths.append(line.mid(7).trimmed());
    }
    // Sorted, so that the order inside the archive does not matter.
    paths.sort();
    return paths;
}

// lastBackup keeps its initial value, which reads as never backed up.
inline JobInfo makeJob(const QString &name, int mode, int days, const QString &target,
                       int entries = 0, int year = 0)
{
    JobInfo j;
    j.name = name;
    j.mode = mode;
    j.days = days;
    j.targetDir = target;
    j.entriesToSave = entries;
    j.year = year;
    return j;
}

} // namespace lrvzq::test
