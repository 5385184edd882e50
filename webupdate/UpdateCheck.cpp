/*
 * Downloads the update information and its signature into memory and turns them into a result the
 * caller can act on. The order matters: the INI text is parsed only after the signature has been
 * verified over the same bytes. Each step that fails sets its own failure code and returns early.
 */
#include "webupdate/UpdateCheck.h"

#include "platform/PrivateFiles.h"
#include "webupdate/UpdateSignature.h"

#include <QBuffer>
#include <QFile>

namespace lrvzq {

namespace {

WebReply fetchBytes(const WebClientSetup &setup, const QString &url, qint64 maxBytes,
                    QByteArray *bytes)
{
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    return downloadUrl(setup, url, &buffer, maxBytes, {});
}

} // namespace

UpdateCheckResult fetchUpdateInfo(const WebClientSetup &setup, const QString &tempdir,
                                  const QByteArray &publicKey, int installed, bool test)
{
    UpdateCheckResult result;
    // Until the last step succeeds, info carries the installed number, so isUpdateOffered says no
    // outside test mode.
    result.info.ver_int = installed;
    const QString endpoint = setup.settings.endpoint;
    QByteArray info;
    result.reply = fetchBytes(setup, updateInfoUrl(endpoint), kMaxUpdateInfoBytes, &info);
    if (!result.reply.ok) {
        result.failure = UpdateCheckFailure::Download;
        return result;
    }
    QByteArray signature;
    const WebReply signatureReply
        = fetchBytes(setup, updateInfoSignatureUrl(endpoint), 4096, &signature);
    // From here on reply may describe the signature download: a 404 gives Unsigned, while a broken
    // connection or a 500 gives Download.
    if (!signatureReply.ok) {
        // A missing signature file is an unsigned update; a failed transfer is a failed check.
        result.failure = signatureReply.status == 404 ? UpdateCheckFailure::Unsigned
                                                      : UpdateCheckFailure::Download;
        result.reply = signatureReply;
        return result;
    }
    if (!verifyUpdateInfo(info, signature, publicKey)) {
        result.failure = UpdateCheckFailure::BadSignature;
        return result;
    }
    const QString file = tempdir + QStringLiteral("updinf.ini");
    // readUpdateInfo takes a path, so the verified bytes go through a short-lived file.
    const bool stored = writePrivateFile(
        file, true, [&](QFileDevice &out, QString *error) { return writeAll(out, info, error); });
    if (!stored) {
        result.failure = UpdateCheckFailure::CannotStore;
        return result;
    }
    result.info = readUpdateInfo(file, installed, test, endpoint);
    QFile::remove(file);
    return result;
}

} // namespace lrvzq
