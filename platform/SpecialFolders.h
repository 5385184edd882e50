#pragma once

#include <QString>

namespace lrvzq {

// Stand-ins for the Windows shell folders. Each can be moved with an environment variable, which
// tests and portable use rely on:
//   per-user application data   LRVZQ_APPDATA         else $XDG_DATA_HOME (~/.local/share)
//   all-users application data  LRVZQ_COMMON_APPDATA  else $XDG_DATA_HOME/lorvenda-zq-common
//   scratch parent (TMP)        LRVZQ_TMP             else $TMPDIR or /tmp
// The per-user and all-users folders are never the same folder (the working directory's
// sub-folders are user accounts, so shared data must not land among them).
enum class SpecialFolder { UserAppData, CommonAppData };

// Without a trailing "/"; empty when no usable folder can be found.
QString specialFolderPath(SpecialFolder kind);

// Creates (0700, whatever the umask) and returns a scratch folder private to this process, ending
// in "/"; it is removed with its content when the process exits. Empty folders that ended
// processes of the same user left behind are removed first. Empty on failure.
QString createPrivateTempDir(const QString &appName = QStringLiteral("Lorvenda ZQ"));

// Ensures a trailing "/".
QString withSlash(const QString &dir);

} // namespace lrvzq
