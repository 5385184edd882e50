#pragma once

#include "lang/ui/LanguageDownloadService.h"
#include "spelling/ui/DictionaryDownloadService.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace lrvzq {

// The language manager's downloads through the web service: the list (task 1) under the wait
// window, and each file with the progress dialog, checked to be a language file and stored under
// a plain name only.
class OnlineLanguageDownloads : public LanguageDownloadService
{
public:
    bool fetchLanguageList(QWidget *waitParent, QByteArray *answer, QString *error) override;
    bool downloadFile(QWidget *waitParent, const QString &url, const QString &targetFile,
                      QString *error) override;
};

// The dictionary manager's downloads through the web service: the list (task 0) under the wait
// window, and each package with the progress dialog, stored under a plain name only once it is a
// package the manager's check accepts.
class OnlineDictionaryDownloads : public DictionaryDownloadService
{
public:
    bool fetchDictionaryList(QWidget *waitParent, QByteArray *answer, QString *error) override;
    QString packageFileName(const QString &url) const override;
    bool downloadPackage(QWidget *parent, const QString &url, const QString &dicDir,
                         const PackageCheck &check, QString *error) override;
};

// For the dictionary manager: the raw list of downloadable dictionaries (task 0) under the wait
// window; false with the user's message when the request failed or the answer was refused.
[[nodiscard]] bool fetchDictionaryList(QWidget *waitParent, QByteArray *answer, QString *error);

// For the dictionary manager: downloads dlURL into dicDir under the file-name part of the address
// (a plain name ending in ".oxt"), with the progress dialog; the file must be a dictionary package
// before it replaces anything, and one that check accepts when a check is given (its reason goes
// into the message). installedFile gets the full path of the stored package.
[[nodiscard]] bool
downloadDictionaryPackage(QWidget *parent, const QString &dlURL, const QString &dicDir,
                          QString *installedFile, QString *error,
                          const DictionaryDownloadService::PackageCheck &check = {});

} // namespace lrvzq
