/*
 * Builds the paths of the settings files and reads the few values the start-up depends on: the
 * last user, the version, the command-line switches and the update check. Nothing read is kept
 * between calls, so a changed ini file counts at the next call. The update functions meet in the
 * "Updates" section of the account's user.ini, where the interval decides whether the stored date
 * matters.
 */
#include "startup/Startup.h"

#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace lrvzq {

namespace {
const QString kUpdates = QStringLiteral("Updates");
} // namespace

QString userIniPath(const QString &userdir)
{
    return withSlash(userdir) + QStringLiteral("user.ini");
}

QString globalSettingsPath(const QString &workingdir)
{
    return withSlash(workingdir) + QStringLiteral("lorvenda_zq.ini");
}

QString getLastLoggedInUser(const QString &workingdir)
{
    return IniFile(globalSettingsPath(workingdir))
        .readString(QStringLiteral("general"), QStringLiteral("lastuser"));
}

void listSubDirs(const QString &dir, QStringList &list, bool recursive, bool fullPath)
{
    const QString base = withSlash(dir);
    // Hidden folders are included. Links are left out, so a link to a parent folder cannot make
    // the recursion endless.
    QDirIterator it(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // Bare names lose their nesting when recursive is set: a folder "a" holding "b" gives "a",
        // "b".
        list.append(fullPath ? base + name + QLatin1Char('/') : name);
        if (recursive)
            listSubDirs(base + name, list, true, fullPath);
    }
}

QString findAvatarFile(const QString &dir)
{
    const QString base = withSlash(dir);
    QDirIterator it(base, {QStringLiteral("avatar.*")}, QDir::Files | QDir::Hidden);
    // With several matches, such as avatar.jpg and avatar.png, the enumeration order decides which
    // one is returned.
    return it.hasNext() ? it.next() : QString();
}

bool isReservedFolderName(const QString &name)
{
    // The comparison is case-sensitive, unlike that of isReservedFileName.
    return name == QLatin1String("dBooks") || name == QLatin1String("lang");
}

bool isReservedFileName(const QString &name)
{
    static const QStringList files{QStringLiteral("autologin.ini"),
                                   QStringLiteral("lorvenda_zq.ini"), QStringLiteral("newpath.ini"),
                                   SystemSettings::fileName(), QStringLiteral("me.inf")};
    return files.contains(name, Qt::CaseInsensitive);
}

QStringList listUserNames(const QString &workingdir)
{
    QStringList names;
    listSubDirs(workingdir, names, false, false);
    QStringList users;
    for (const QString &n : names) {
        if (!isReservedFolderName(n))
            users.append(n);
    }
    return users;
}

QString getVersionText(const QString &curdir)
{
    return IniFile(withSlash(curdir) + QStringLiteral("me.inf"))
        .readString(QStringLiteral("ver"), QStringLiteral("str"), QStringLiteral("1.0.0"));
}

int getVersionNumber(const QString &curdir)
{
    return IniFile(withSlash(curdir) + QStringLiteral("me.inf"))
        .readInteger(QStringLiteral("ver"), QStringLiteral("int"), 0);
}

CommandLineOptions parseCommandLine(const QStringList &arguments)
{
    CommandLineOptions o;
    for (const QString &a : arguments) {
        // Switches must match exactly and unknown arguments are skipped. When both -GER and -ENG
        // are given, the later one wins.
        if (a == QLatin1String("-lang_dev_mode"))
            o.langDevMode = true;
        else if (a == QLatin1String("-GER"))
            o.defaultLangCode = QStringLiteral("de_DE");
        else if (a == QLatin1String("-ENG"))
            o.defaultLangCode = QStringLiteral("en_UK");
        else if (a == QLatin1String("-showupdatelabel"))
            o.showUpdateLabel = true;
    }
    return o;
}

int getUpdateInterval(const QString &userdir)
{
    return IniFile(userIniPath(userdir)).readInteger(kUpdates, QStringLiteral("interval"), 0);
}

QDate getLastUpdateCheck(const QString &userdir, const QDate &today)
{
    return IniFile(userIniPath(userdir)).readDate(kUpdates, QStringLiteral("lastCheck"), today);
}

bool setLastUpdateCheck(const QString &userdir, const QDate &today)
{
    IniFile ini(userIniPath(userdir));
    // Must come before the write, which may be the one that creates user.ini.
    ini.setNewFilePermissions(0600);
    return ini.writeDate(kUpdates, QStringLiteral("lastCheck"), today);
}

bool isUpdateCheckDue(const QString &userdir, const QDate &today)
{
    switch (getUpdateInterval(userdir)) {
    case 1:
        return true;
    case 2: {
        const IniFile ini(userIniPath(userdir));
        bool ok = false;
        // Parsed here and not through getLastUpdateCheck, which turns a missing date into today
        // and so hides the case handled next.
        const QDate last
            = DateText::parseDate(ini.readString(kUpdates, QStringLiteral("lastCheck")), &ok);
        if (!ok) {
            // Without a stored date the check would never come due.
            (void)setLastUpdateCheck(userdir, today);
            return false;
        }
        // A check stored on 1 March is due from 15 March on. Nothing is stored here, so the answer
        // stays true until setLastUpdateCheck is called.
        return today >= last.addDays(14);
    }
    // Besides 0, this covers values outside the known range.
    default:
        return false;
    }
}

} // namespace lrvzq
