#pragma once

#include "startup/DirectorySet.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace lrvzq {

// Global settings of a working directory.
QString globalSettingsPath(const QString &workingdir); // workingdir + "lorvenda_zq.ini"
QString userIniPath(const QString &userdir);           // userdir + "user.ini"
QString getLastLoggedInUser(const QString &workingdir);

// Appends the sub-folders of dir (not "." and "..") to list, as full paths ending in "/" or as bare
// names; with recursive, descends into each.
void listSubDirs(const QString &dir, QStringList &list, bool recursive, bool fullPath);

// Full path of the first "avatar.*" file in dir, or empty.
QString findAvatarFile(const QString &dir);

// Folder names that are never user accounts.
bool isReservedFolderName(const QString &name);
// Names of the files the programs keep in a working or program directory ("autologin.ini",
// "lorvenda_zq.ini", "newpath.ini", ...), compared without regard to case: a folder of such a name
// would stand in the file's place.
bool isReservedFileName(const QString &name);
// The user accounts of a working directory, in enumeration order.
QStringList listUserNames(const QString &workingdir);

// The version file "me.inf" of the program directory.
QString getVersionText(const QString &curdir);
int getVersionNumber(const QString &curdir);

// Per-run switches of the diary program.
struct CommandLineOptions
{
    bool langDevMode = false;
    bool showUpdateLabel = false;
    QString defaultLangCode; // "" when no override
};
CommandLineOptions parseCommandLine(const QStringList &arguments);

// Update check interval of a user: 0 never, 1 every start, 2 every 14 days.
int getUpdateInterval(const QString &userdir);
// The stored date of the last check; today when none is stored.
QDate getLastUpdateCheck(const QString &userdir, const QDate &today);
[[nodiscard]] bool setLastUpdateCheck(const QString &userdir, const QDate &today);
// Whether the start-up should check for updates now. With interval 2 and no stored date today is
// stored, so the check happens 14 days later instead of never.
bool isUpdateCheckDue(const QString &userdir, const QDate &today);

} // namespace lrvzq
