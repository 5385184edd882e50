#include "online/ui/OnlineDownloads.h"

#include "online/DownloadChecks.h"
#include "online/WebClient.h"
#include "online/ui/Twait_animated1.h"
#include "online/ui/WebCopyDialog.h"

#include "platform/SpecialFolders.h"

#include <QFileInfo>

namespace lrvzq {

namespace {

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
                               QString *installedFile, QString *error)
{
    const QString name = safeDownloadName(dlURL, QStringLiteral(".oxt"));
    if (name.isEmpty()) {
        *error = badNameText(dlURL);
        return false;
    }
    const QString target = withSlash(dicDir) + name;
    if (!downloadFileWithProgress(parent, dlURL, target, kMaxDictionaryBytes, isDictionaryPackage,
                                  error))
        return false;
    *installedFile = target;
    return true;
}

} // namespace lrvzq
