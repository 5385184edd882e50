#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace lrvzq {

// What the dictionary manager needs from the web service client: the list of downloadable
// packages and the download of one. The online client implements it (wait window, progress
// dialog); without one the manager's download page says that downloading is not available.
class DictionaryDownloadService
{
public:
    // Whether a downloaded file is a package the diary can load; the reason when it is not.
    using PackageCheck = std::function<bool(const QString &file, QString *why)>;

    virtual ~DictionaryDownloadService() = default;
    // The raw answer to the dictionary-list request; false with the user's message when the
    // request failed or the answer was refused.
    [[nodiscard]] virtual bool fetchDictionaryList(QWidget *waitParent, QByteArray *answer,
                                                   QString *error)
        = 0;
    // The plain file name the package at url is stored under; empty when the address names none.
    virtual QString packageFileName(const QString &url) const = 0;
    // Downloads url into dicDir under packageFileName(url). The file replaces nothing before check
    // accepted it; false with the user's message, and nothing changed, otherwise.
    [[nodiscard]] virtual bool downloadPackage(QWidget *parent, const QString &url,
                                               const QString &dicDir, const PackageCheck &check,
                                               QString *error)
        = 0;
};

namespace detail {
inline DictionaryDownloadService *g_defaultDictionaryDownloads = nullptr;
}

// The service the dictionary manager uses when it is given none; the online part sets it at
// start. Kept in this header so the client can set it without linking the spelling widgets.
inline void setDefaultDictionaryDownloadService(DictionaryDownloadService *service)
{
    detail::g_defaultDictionaryDownloads = service;
}

inline DictionaryDownloadService *defaultDictionaryDownloadService()
{
    return detail::g_defaultDictionaryDownloads;
}

} // namespace lrvzq
