/*
 * Brings a user's languages directory up to date with the shipped one by comparing modification
 * times file by file. Language files are replaced whole or, when the user's copy is not older,
 * topped up with missing keys; files in the flags and help trees are either copied or left alone.
 * A failed copy does not end the run: the remaining files are still tried and the result turns
 * false. Files that exist only in the target are not removed.
 */
#include "lang/Language.h"

#include "lang/TXMLIniFile.h"

#include "platform/PrivateFiles.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lrvzq {

namespace {

bool copyOver(const QString &from, const QString &to, QString *error)
{
    // QFile::copy() does not overwrite an existing file, so the old one has to go first.
    QFile::remove(to);
    // The folder is the user's own ("all users" maps to a folder below the user's data home, and
    // the program's own folders are never seeded), so its copies are the owner's only.
    if (QFile::copy(from, to)) {
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    if (error)
        *error = QStringLiteral("Cannot copy %1 to %2").arg(from, to);
    return false;
}

bool isOlder(const QString &target, const QString &source)
{
    // Strictly older: equal times leave the target in place. Callers test for existence first,
    // because a missing file has no valid time to compare.
    return QFileInfo(target).lastModified() < QFileInfo(source).lastModified();
}

// Gives a newer user copy the keys a program update brought, keeping every text it has.
void mergeMissingKeys(const QString &shipped, const QString &target)
{
    TXMLIniFile from(shipped);
    TXMLIniFile to(target);
    // Both sides must parse. Otherwise a damaged user file would be taken for an empty one and
    // written back with shipped texts.
    if (from.parseFailed() || to.parseFailed())
        return;
    for (const QString &section : from.ReadSections()) {
        for (const QString &key : from.ReadSection(section)) {
            // Only absent keys are written, so a text the user changed stays even where the
            // shipped wording differs.
            if (!to.ValueExists(section, key))
                to.WriteString(section, key, from.ReadString(section, key, QString()));
        }
    }
    (void)to.UpdateFile();
}

bool seedLanguageFile(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo::exists(target) || isOlder(target, source))
        return copyOver(source, target, error);
    mergeMissingKeys(source, target);
    return true;
}

} // namespace

bool seedTree(const QString &sourceDir, const QString &targetDir, QString *error)
{
    // canonicalFilePath() is empty for a path that does not exist, so a target not yet created
    // never equals the existing source.
    if (!QFileInfo(sourceDir).isDir()
        || QFileInfo(sourceDir).canonicalFilePath() == QFileInfo(targetDir).canonicalFilePath())
        return true;
    bool ok = true;
    QDirIterator it(sourceDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path relative to sourceDir is kept, so "de_DE/index.html" lands in the same
        // subfolder of the target, which is created next.
        const QString target = targetDir + QDir(sourceDir).relativeFilePath(source);
        (void)makePrivatePath(QFileInfo(target).absolutePath());
        if (!QFileInfo::exists(target) || isOlder(target, source))
            ok = copyOver(source, target, error) && ok;
    }
    return ok;
}

bool seedLanguagesDir(const QString &shippedLangDir, const QString &langFilesDir, QString *error)
{
    const QString from = withSlash(shippedLangDir);
    const QString to = withSlash(langFilesDir);
    if (!QFileInfo(from).isDir()
        || QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return true;
    QString reason;
    // Nothing can be copied without the directory, so unlike a single failed file this ends the
    // run.
    if (!makePrivatePath(to, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot create %1: %2").arg(to, reason);
        return false;
    }
    bool ok = true;
    QStringList files;
    listFilesInDir(from, QStringLiteral("*.xml"), files, false);
    // The call stands left of "&&" so that it still runs after an earlier failure; the other way
    // round, the first error would skip all later files.
    for (const QString &name : files)
        ok = seedLanguageFile(from + name, to + name, error) && ok;
    for (const QString &sub : {QStringLiteral("flags"), QStringLiteral("help")}) {
        // The slashes are added because seedTree() appends relative names directly to its target
        // directory.
        if (QFileInfo(from + sub).isDir())
            ok = seedTree(from + sub + QLatin1Char('/'), to + sub + QLatin1Char('/'), error) && ok;
    }
    return ok;
}

} // namespace lrvzq
