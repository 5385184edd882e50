/*
 * Puts the web client's list and file downloads behind the interfaces that the language and
 * dictionary managers use. Both lists take one path through fetchListWithWait and differ only in
 * the task number. Single files first have their name derived from the address and checked, and
 * only then does the transfer with its progress dialog start, with a size limit and a content
 * check handed along. Failures come back as false with a message in error.
 */
#include "online/ui/OnlineDownloads.h"

#include "online/DownloadChecks.h"
#include "online/WebClient.h"
#include "online/ui/Twait_animated1.h"
#include "online/ui/WebCopyDialog.h"

#include "platform/SpecialFolders.h"

#include <QFileInfo>

namespace lrvzq {

namespace {

// The wait window is a local object, so it goes away on each return path. The parsed root is
// dropped: parsing serves only as a check, and the caller receives the bytes in answer as they
// came. When parsing fails, answer still holds the refused bytes, so callers must go by the return
// value.
bool fetchListWithWait(int task, QWidget *waitParent, QByteArray *answer, QString *error)
{
    Twait_animated1 wait(waitParent);
    wait.showNow();
    if (!fetchDownloadList(task, answer, error))
        return false;
    // Only a list that reads without a document type or entities goes on to the dialog.
    AnswerElement root;
    if (!parseAnswer(*answer, &root)) {
        WebReply reply;
        reply.failure = WebFailure::BadAnswer;
        *error = webFailureText(reply);
        return false;
    }
    return true;
}

QString badNameText(const QString &url)
{
    WebReply reply;
    reply.failure = WebFailure::BadName;
    reply.detail = url;
    return webFailureText(reply);
}

} // namespace

bool OnlineLanguageDownloads::fetchLanguageList(QWidget *waitParent, QByteArray *answer,
                                                QString *error)
{
    return fetchListWithWait(1, waitParent, answer, error);
}

bool OnlineLanguageDownloads::downloadFile(QWidget *waitParent, const QString &url,
                                           const QString &targetFile, QString *error)
{
    // The name the file is stored under comes from the address only when it is a plain one.
    const QString name = safeDownloadName(url, QStringLiteral(".xml"));
    const QFileInfo target(targetFile);
    // The address must yield the very name the caller wants to write. With a target of german.xml,
    // an address whose name comes out as french.xml is refused before a download starts.
    if (name.isEmpty() || name != target.fileName()) {
        *error = badNameText(url);
        return false;
    }
    return downloadFileWithProgress(waitParent, url, withSlash(target.absolutePath()) + name,
                                    kMaxLanguageFileBytes, isLanguageFile, error);
}

bool fetchDictionaryList(QWidget *waitParent, QByteArray *answer, QString *error)
{
    return fetchListWithWait(0, waitParent, answer, error);
}

bool downloadDictionaryPackage(QWidget *parent, const QString &dlURL, const QString &dicDir,
                               QString *installedFile, QString *error,
                               const DictionaryDownloadService::PackageCheck &check)
{
    const QString name = safeDownloadName(dlURL, QStringLiteral(".oxt"));
    if (name.isEmpty()) {
        *error = badNameText(dlURL);
        return false;
    }
    const QString target = withSlash(dicDir) + name;
    // Runs on the download's worker; read only after it ended.
    QString why;
    // An unreadable package returns before check runs and leaves why empty, so the user gets only
    // the general message. A refusal by check leaves why filled, because the else branch puts the
    // name in front even of an empty reason.
    const auto accepted = [&](const QString &file) {
        if (!isDictionaryPackage(file))
            return false;
        if (!check || check(file, &why))
            return true;
        // The reason names the package, not its temporary file.
        if (why.contains(file))
            why.replace(file, name);
        else
            why = name + QStringLiteral(": ") + why;
        return false;
    };
    // The lambda refers to locals of this function, so the call must not return while the worker
    // can still run it.
    if (!downloadFileWithProgress(parent, dlURL, target, kMaxDictionaryBytes, accepted, error)) {
        if (!why.isEmpty())
            *error += QLatin1Char('\n') + why;
        return false;
    }
    *installedFile = target;
    return true;
}

bool OnlineDictionaryDownloads::fetchDictionaryList(QWidget *waitParent, QByteArray *answer,
                                                    QString *error)
{
    // Calls the helper directly: inside the class the plain name fetchDictionaryList means this
    // method, which would call itself without end.
    return fetchListWithWait(0, waitParent, answer, error);
}

QString OnlineDictionaryDownloads::packageFileName(const QString &url) const
{
    // Must use the same rule and suffix as downloadDictionaryPackage, or the name given here would
    // differ from the stored file's.
    return safeDownloadName(url, QStringLiteral(".oxt"));
}

bool OnlineDictionaryDownloads::downloadPackage(QWidget *parent, const QString &url,
                                                const QString &dicDir, const PackageCheck &check,
                                                QString *error)
{
    // The interface has no place for the stored path, so it is dropped here.
    QString installed;
    return downloadDictionaryPackage(parent, url, dicDir, &installed, error, check);
}

} // namespace lrvzq
