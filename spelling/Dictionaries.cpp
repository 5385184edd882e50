/*
 * Finds the spelling dictionaries a user can pick, describes them, and installs or removes
 * packages. Listing turns .oxt packages and system .aff/.dic pairs into one kind of record,
 * dicInfo, whose id() is what findDictionary() later matches. Installing and removing join dicDir
 * and the file name by plain concatenation, so dicDir must end with a slash there.
 */
#include "spelling/Dictionaries.h"

#include "spelling/LanguageIds.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lrvzq {

namespace {

const QString kSystemPrefix = QStringLiteral("system:");

dicInfo systemDictionary(const QFileInfo &aff)
{
    dicInfo d;
    d.kind = DictionaryKind::System;
    d.dicFileName = aff.completeBaseName();
    d.path = aff.filePath();
    d.locale = d.dicFileName;
    d.languageId = languageIdForLocale(d.locale);
    // The file name tells it from a package of the same language.
    d.dicDisplayName
        = languageDisplayName(d.locale) + QStringLiteral(" [") + d.dicFileName + QLatin1Char(']');
    return d;
}

} // namespace

QString dicInfo::id() const
{
    return isSystem() ? kSystemPrefix + dicFileName : dicFileName;
}

QStringList systemDictionaryDirs()
{
    return {QStringLiteral("/usr/share/hunspell/")};
}

QList<dicInfo> listDictionaries(const QString &dicDir, const QStringList &systemDirs,
                                QStringList *names)
{
    QList<dicInfo> list;
    const QDir packages(dicDir);
    for (const QFileInfo &file :
         packages.entryInfoList({QStringLiteral("*.oxt")}, QDir::Files, QDir::Name)) {
        DictionaryHeader header;
        // An unreadable package is left out without a message; one that has a header but no
        // spelling dictionary still gets an entry.
        if (!readPackageHeader(file.filePath(), &header))
            continue;
        dicInfo d;
        d.dicDisplayName = header.languageName;
        d.dicFileName = file.fileName();
        d.path = file.filePath();
        d.version = header.version;
        d.languageId = header.languageId;
        d.locale = header.locale;
        list.append(d);
    }
    for (const QString &dir : systemDirs) {
        for (const QFileInfo &aff :
             QDir(dir).entryInfoList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name)) {
            // Hunspell needs both files, so de_DE.aff counts only when de_DE.dic lies beside it.
            if (QFileInfo::exists(aff.path() + QLatin1Char('/') + aff.completeBaseName()
                                  + QStringLiteral(".dic")))
                list.append(systemDictionary(aff));
        }
    }
    // names follows the order of list, so a row picked in a drop-down is also the index into list.
    if (names) {
        names->clear();
        for (const dicInfo &d : list)
            names->append(d.dicDisplayName);
    }
    return list;
}

// The first match wins; found stays untouched when nothing matches.
bool findDictionary(const QList<dicInfo> &list, const QString &id, dicInfo *found)
{
    for (const dicInfo &d : list) {
        if (d.id() == id || (!d.isSystem() && d.dicFileName == id)) {
            *found = d;
            return true;
        }
    }
    return false;
}

QString describeDictionaryInfo(const dicInfo &dict)
{
    if (!dict.isSystem())
        return describeDictionary(dict.path);
    // A system dictionary has no package XML, so a header is filled by hand; version and publisher
    // stay empty. For de_DE, hyphenation is reported when hyph_de_DE.dic exists in the hyphen
    // folder.
    DictionaryHeader h;
    h.displayName = dict.dicFileName;
    h.identifier = dict.path;
    h.languageName = languageDisplayName(dict.locale);
    h.supportsSpelling = true;
    h.supportsHyphenation = QFileInfo::exists(QStringLiteral("/usr/share/hyphen/hyph_")
                                              + dict.dicFileName + QStringLiteral(".dic"));
    return describeHeader(h);
}

bool isSafePackageFileName(const QString &name)
{
    // The name is appended to a folder path, so separators, a leading dot and NUL are refused.
    // "a.oxt" passes; ".oxt" does not, as nothing stands before the extension.
    return name.endsWith(QLatin1String(".oxt"), Qt::CaseInsensitive) && name.size() > 4
           && name.size() <= 200 && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'))
           && !name.contains(QChar(0));
}

bool checkPackage(const QString &path, QString *error)
{
    DictionaryHeader header;
    QByteArray aff, dic;
    // Both members are unpacked in full and then dropped, which brings out missing, oversized or
    // damaged ones. Their text is not parsed here.
    return readPackageHeader(path, &header, error)
           && readPackageSpelling(path, header, &aff, &dic, error);
}

bool installPackage(const QString &source, const QString &dicDir, const QString &fileName,
                    bool replace, QString *error)
{
    if (!isSafePackageFileName(fileName)) {
        if (error)
            *error = QStringLiteral("%1: not a package file name").arg(fileName);
        return false;
    }
    // Runs before the target is touched, so a bad source cannot displace an installed package of
    // the same name.
    if (!checkPackage(source, error))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(source, in.errorString());
        return false;
    }
    return writePrivateFile(
        dicDir + fileName, replace,
        [&in](QFileDevice &out, QString *err) {
            while (!in.atEnd()) {
                // Copies at most 1 MiB at a time, so a large package is not held in memory whole.
                const QByteArray chunk = in.read(1 << 20);
                if (chunk.isEmpty() && in.error() != QFile::NoError) {
                    if (err)
                        *err = in.errorString();
                    return false;
                }
                if (!writeAll(out, chunk, err))
                    return false;
            }
            return true;
        },
        error);
}

bool removePackage(const dicInfo &dict, const QString &dicDir, QString *error)
{
    // The file is addressed by dicDir and name, not by dict.path, so the name check keeps the
    // deletion inside dicDir.
    if (dict.isSystem() || !isSafePackageFileName(dict.dicFileName)) {
        if (error)
            *error = QStringLiteral("%1: a system dictionary is not removed by the diary")
                         .arg(dict.dicDisplayName);
        return false;
    }
    QFile file(dicDir + dict.dicFileName);
    if (!file.remove()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace lrvzq
