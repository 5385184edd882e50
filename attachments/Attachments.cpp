/*
 * Works out where an entry's attachments lie and answers questions about them from the file
 * system; it copies nothing itself. attachmentFolder builds the folder path, which listAttachments
 * reads anew on each call. For a copy, attachmentTargets maps the sources into a folder, and
 * existingTargets picks from that result the files that would be replaced.
 */
#include "attachments/Attachments.h"

#include "entries/DayFolder.h"
#include "platform/SpecialFolders.h"
#include "settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

namespace lrvzq {

QString attachmentFolder(const QString &userdir, const QDate &day, int entry)
{
    return withSlash(userdir) + dayFolderName(day) + QStringLiteral("/diary")
           + QString::number(entry) + QLatin1Char('/');
}

QStringList listAttachments(const QString &userdir, int entry, const QDate &day, bool fullPath)
{
    const QDir dir(attachmentFolder(userdir, day, entry));
    if (!dir.exists())
        return {};
    // Hidden and System are included so that dot files and, on Unix, broken links are listed too.
    const QStringList names
        = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    if (!fullPath)
        return names;
    QStringList paths;
    for (const QString &n : names)
        paths.append(dir.absoluteFilePath(n));
    return paths;
}

bool isPictureFile(const QString &path)
{
    // Only the part after the last dot counts: "a.bmp.txt" gives "txt" and is no picture, and
    // neither is "a.jpeg".
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp");
}

QStringList attachmentTargets(const QString &folder, const QStringList &sources)
{
    QStringList targets;
    // Two sources of the same name from different folders get the same target.
    for (const QString &s : sources)
        targets.append(withSlash(folder) + QFileInfo(s).fileName());
    return targets;
}

QStringList existingTargets(const QStringList &targets)
{
    QStringList existing;
    for (const QString &t : targets) {
        if (QFileInfo::exists(t) && !existing.contains(t))
            existing.append(t);
    }
    return existing;
}

bool isExecutableAttachment(const QString &path)
{
    static const QStringList launchers{
        QStringLiteral("desktop"),  QStringLiteral("sh"),  QStringLiteral("bash"),
        QStringLiteral("exe"),      QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("com"),      QStringLiteral("msi"), QStringLiteral("run"),
        QStringLiteral("appimage"), QStringLiteral("jar"), QStringLiteral("py"),
        QStringLiteral("pl"),       QStringLiteral("vbs"), QStringLiteral("ps1"),
        QStringLiteral("scr")};
    const QFileInfo info(path);
    if (launchers.contains(info.suffix().toLower()))
        return true;
    // Folders usually carry the execute bit as well, hence the isFile test.
    return info.isFile() && info.isExecutable();
}

QString recallFolder(const QString &userdir, const QString &key)
{
    return UserSettings(userdir).recallFolder(key);
}

bool rememberFolder(const QString &userdir, const QString &folder, const QString &key,
                    QString *error)
{
    return UserSettings(userdir).rememberFolder(folder, key, error);
}

} // namespace lrvzq
