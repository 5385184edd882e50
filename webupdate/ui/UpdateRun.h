#pragma once

#include "webupdate/UpdateCheck.h"

class QWidget;

namespace lrvzq {

// The program-wide result of the last check.
updateinfos &lastUpdateInfo();

// Fetches the update information (fetchUpdateInfo with this run's web setup) on a worker thread
// while the download dialog shows; parent is disabled meanwhile. Keeps the result in
// lastUpdateInfo().
UpdateCheckResult checkForUpdateWithDialog(QWidget *parent, const QString &tempdir,
                                           const QByteArray &publicKey, int installed, bool test);

// Why a check failed, in the user's language.
QString updateCheckFailureText(const UpdateCheckResult &result);

} // namespace lrvzq
