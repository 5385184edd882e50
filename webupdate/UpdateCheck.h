#pragma once

#include "online/WebRequest.h"
#include "webupdate/UpdateInfo.h"

#include <QByteArray>
#include <QString>

namespace lrvzq {

enum class UpdateCheckFailure { None, Download, Unsigned, BadSignature, CannotStore };

struct UpdateCheckResult
{
    UpdateCheckFailure failure = UpdateCheckFailure::None;
    WebReply reply; // of the failed download
    updateinfos info;

    bool ok() const { return failure == UpdateCheckFailure::None; }
};

constexpr qint64 kMaxUpdateInfoBytes = 1024 * 1024;

// Fetches the update information and its signature from setup's endpoint (any thread), checks the
// signature against publicKey, stores it as tempdir + "updinf.ini" for reading, reads the section
// of installed (and "test") and deletes the file again. A failure leaves info as for no update.
UpdateCheckResult fetchUpdateInfo(const WebClientSetup &setup, const QString &tempdir,
                                  const QByteArray &publicKey, int installed, bool test);

} // namespace lrvzq
