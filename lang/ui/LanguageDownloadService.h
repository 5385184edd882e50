#pragma once

#include "lang/Language.h"

#include <QList>
#include <QString>

class QWidget;

namespace lrvzq {

// What the language dialog needs from the web service client: the list of downloadable languages
// and the download of one file. The online client implements it (with its wait window and
// progress dialog); without one the dialog's download page says it is not available.
class LanguageDownloadService
{
public:
    virtual ~LanguageDownloadService() = default;
    // The raw answer to the language-list request; false with an error text when the client
    // rejects the answer.
    [[nodiscard]] virtual bool fetchLanguageList(QWidget *waitParent, QByteArray *answer,
                                                 QString *error)
        = 0;
    // Downloads url to targetFile.
    [[nodiscard]] virtual bool downloadFile(QWidget *waitParent, const QString &url,
                                            const QString &targetFile, QString *error)
        = 0;
};

// The service the language dialog uses when it is given none; the online part sets it at start.
void setDefaultLanguageDownloadService(LanguageDownloadService *service);
LanguageDownloadService *defaultLanguageDownloadService();

} // namespace lrvzq
