/*
 * Runs the fetch of the update information on a worker thread while a local event loop keeps the
 * dialog alive, so the call looks synchronous to its callers. The result is returned and also kept
 * in lastUpdateInfo().
 */
#include "webupdate/ui/UpdateRun.h"

#include "lang/Translate.h"
#include "online/WebClient.h"
#include "online/ui/WebCopyDialog.h"

#include <QEventLoop>
#include <QPushButton>
#include <QThread>

namespace lrvzq {

// Created on the first call; callers get the one shared object and may write to it.
updateinfos &lastUpdateInfo()
{
    static updateinfos info;
    return info;
}

UpdateCheckResult checkForUpdateWithDialog(QWidget *parent, const QString &tempdir,
                                           const QByteArray &publicKey, int installed, bool test)
{
    // A copy, so the worker does not read the shared setup.
    const WebClientSetup setup = webClientSetup();
    WebCopyDialog dialog(parent, updateInfoUrl(setup.settings.endpoint),
                         QStringLiteral("updinf.ini"));
    applyWebCopyTexts(dialog);
    dialog.cancelButton()->hide();
    UpdateCheckResult result;
    QThread *worker = QThread::create(
        [&] { result = fetchUpdateInfo(setup, tempdir, publicKey, installed, test); });
    QEventLoop loop;
    // Queued, so that a worker finishing before exec() starts still ends the loop: the quit waits
    // in the event queue.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const bool wasEnabled = parent && parent->isEnabled();
    if (parent)
        parent->setEnabled(false);
    dialog.show();
    worker->start();
    loop.exec();
    // finished comes shortly before the thread has really ended, and a running QThread must not be
    // deleted.
    worker->wait();
    delete worker;
    if (parent)
        parent->setEnabled(wasEnabled);
    // Puts a readable reason into the reply, which updateCheckFailureText() later inserts for %1.
    if (result.failure == UpdateCheckFailure::Download)
        result.reply.error = webFailureText(result.reply);
    lastUpdateInfo() = result.info;
    return result;
}

// Download alone carries a detail from the reply; None gives an empty text.
QString updateCheckFailureText(const UpdateCheckResult &result)
{
    switch (result.failure) {
    case UpdateCheckFailure::None:
        return QString();
    case UpdateCheckFailure::Download:
        return translate("webupdate_main", "msg_checkfailed", "The check for updates failed: %1")
            .arg(result.reply.error);
    case UpdateCheckFailure::Unsigned:
        return translate("webupdate_main", "msg_unsigned",
                         "The check for updates failed: the update information is "
                         "not signed, so no update is offered.");
    case UpdateCheckFailure::BadSignature:
        return translate("webupdate_main", "msg_badsignature",
                         "The check for updates failed: the signature of the update "
                         "information is not valid, so no update is offered.");
    case UpdateCheckFailure::CannotStore:
        return translate("webupdate_main", "msg_cannotstore",
                         "The check for updates failed: the update information "
                         "could not be stored in the temporary folder.");
    }
    return QString();
}

} // namespace lrvzq
