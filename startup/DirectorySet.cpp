/*
 * Determines where the program keeps its data and fills a DirectorySet with the paths.
 * resolveWorkingDirectories picks one of three layouts from marker files beside the program,
 * setProgramDirectories adds the paths that depend only on curdir and the temporary folder, and
 * createDataDirectories makes the folders. The caller sets curdir first, and the data folders must
 * be resolved before they are created.
 */
#include "startup/DirectorySet.h"

#include "platform/IniFile.h"
#include "platform/PrivateFiles.h"
#include "platform/SpecialFolders.h"

#include <QFileInfo>

namespace lrvzq {

namespace {
// Appends directly to curdir, which must already end with a slash.
void setProgramDataDirs(DirectorySet &dirs)
{
    dirs.dicDir = dirs.curdir + QStringLiteral("dics/");
    dirs.dBookDir = dirs.curdir + QStringLiteral("dBooks/");
    dirs.langFilesDir = dirs.curdir + QStringLiteral("lang/");
    dirs.backupDir = dirs.curdir + QStringLiteral("backups/");
}

// Empty when the system folder is unknown, never a path starting at the root.
QString userAppDataDefault()
{
    const QString appData = specialFolderPath(SpecialFolder::UserAppData);
    return appData.isEmpty() ? QString() : appData + QStringLiteral("/Lorvenda ZQ/");
}
} // namespace

// The order decides: newpath.ini wins over users/lorvenda_zq.ini, and the standard folders are
// used when neither exists. Use layout only after a true result, as it may be set before a
// failure.
bool resolveWorkingDirectories(DirectorySet &dirs, DirectoryLayout *layout, QString *error)
{
    dirs.curdir = withSlash(dirs.curdir);
    const QString newPath = dirs.curdir + QStringLiteral("newpath.ini");
    if (QFileInfo::exists(newPath)) {
        const QString stored = IniFile(newPath).readString(QStringLiteral("general"),
                                                           QStringLiteral("workingDir"), QString());
        // A missing or blank workingDir means the per-user default. Only the working folder moves;
        // the other data folders stay beside the program.
        dirs.workingdir
            = withSlash(stored.trimmed().isEmpty() ? userAppDataDefault() : stored.trimmed());
        setProgramDataDirs(dirs);
        if (layout)
            *layout = DirectoryLayout::Relocated;
    } else if (QFileInfo::exists(dirs.curdir + QStringLiteral("users/lorvenda_zq.ini"))) {
        dirs.workingdir = dirs.curdir + QStringLiteral("users/");
        setProgramDataDirs(dirs);
        if (layout)
            *layout = DirectoryLayout::Portable;
    } else {
        const QString perUser = specialFolderPath(SpecialFolder::UserAppData);
        const QString allUsers = specialFolderPath(SpecialFolder::CommonAppData);
        // Both folders are required, since settings per user and data common to all users are kept
        // apart.
        if (perUser.isEmpty() || allUsers.isEmpty()) {
            if (error)
                *error = QStringLiteral("The folder for application data could not be found.");
            return false;
        }
        dirs.workingdir = perUser + QStringLiteral("/Lorvenda ZQ/");
        const QString common = allUsers + QStringLiteral("/Lorvenda ZQ/");
        dirs.dicDir = common + QStringLiteral("Dictionaries/");
        dirs.dBookDir = common + QStringLiteral("Diaries/");
        dirs.langFilesDir = common + QStringLiteral("Languages/");
        dirs.backupDir = common + QStringLiteral("Backups/");
        if (layout)
            *layout = DirectoryLayout::Standard;
    }
    // Reached with an empty path only in the relocated layout, when no folder is stored and the
    // default is unknown.
    if (dirs.workingdir.isEmpty() || dirs.workingdir == QLatin1String("/")) {
        if (error)
            *error = QStringLiteral("The folder for application data could not be found.");
        return false;
    }
    return true;
}

void setProgramDirectories(DirectorySet &dirs)
{
    dirs.curdir = withSlash(dirs.curdir);
    dirs.picdir = dirs.curdir + QStringLiteral("pics/");
    dirs.lrvzqdir = dirs.curdir;
    // A folder that is already set is kept, so a second call does not create another.
    if (dirs.tempdir.isEmpty())
        dirs.tempdir = createPrivateTempDir();
}

void createDataDirectories(const DirectorySet &dirs)
{
    for (const QString &d :
         {dirs.workingdir, dirs.dicDir, dirs.dBookDir, dirs.langFilesDir, dirs.backupDir}) {
        // The result is dropped, so callers cannot conclude that the folders exist.
        if (!d.isEmpty())
            (void)makePrivatePath(d);
    }
}

} // namespace lrvzq
