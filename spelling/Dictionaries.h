#pragma once

#include "spelling/DictionaryPackage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lrvzq {

enum class DictionaryKind { Package, System };

// One dictionary the user can choose: an installed package of the dictionaries folder, or a
// Hunspell dictionary installed on the system (which the diary cannot remove).
struct dicInfo
{
    QString dicDisplayName; // the language name shown in every list
    QString dicFileName;    // package: file name with extension; system: base name ("de_DE")
    DictionaryKind kind = DictionaryKind::Package;
    QString path; // package file, or the system .aff file
    QString version;
    int languageId = 1033;
    QString locale;

    bool isSystem() const { return kind == DictionaryKind::System; }
    // The identifier of lrvzq spell --dict and of the engine: the file name, "system:" + base name.
    QString id() const;
};

// Folders searched for system Hunspell dictionaries (pairs NAME.aff / NAME.dic).
QStringList systemDictionaryDirs();

// The packages of dicDir whose header can be read (in name order), then the system dictionaries
// of systemDirs. names (when given) gets the text of each entry for a drop-down list.
QList<dicInfo> listDictionaries(const QString &dicDir, const QStringList &systemDirs,
                                QStringList *names = nullptr);
// The dictionary with this id ("x.oxt" or "system:de_DE"); false when there is none.
bool findDictionary(const QList<dicInfo> &list, const QString &id, dicInfo *found);

// The description shown by the dictionary manager and lrvzq spell list.
QString describeDictionaryInfo(const dicInfo &dict);

// A file name a package may be installed under: a plain name ending in ".oxt".
bool isSafePackageFileName(const QString &name);
// A package the engine can load: its header and its spelling dictionary can be read. False with
// the reason otherwise.
[[nodiscard]] bool checkPackage(const QString &path, QString *error = nullptr);
// Copies the package at source into dicDir under fileName (checked first: it must be a safe name
// and a package whose spelling dictionary can be read), through a temporary file and a rename. An
// existing package of that name is replaced only with replace.
[[nodiscard]] bool installPackage(const QString &source, const QString &dicDir,
                                  const QString &fileName, bool replace, QString *error = nullptr);
// Deletes an installed package; system dictionaries are never removed.
[[nodiscard]] bool removePackage(const dicInfo &dict, const QString &dicDir,
                                 QString *error = nullptr);

} // namespace lrvzq
