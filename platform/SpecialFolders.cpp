#include "platform/SpecialFolders.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace lrvzq {

namespace {
QString envDir(const char *name)
{
    const QString v = qEnvironmentVariable(name).trimmed();
    if (v.isEmpty())
        return QString();
    QString p = QDir::cleanPath(v);
    return p == QLatin1String("/") ? QString() : p;
}

QString userDataHome()
{
    QString p = envDir("XDG_DATA_HOME");
    if (p.isEmpty()) {
        const QString home = QDir::homePath();
        if (home.isEmpty() || home == QLatin1String("/"))
            return QString();
        p = home + QStringLiteral("/.local/share");
    }
    return p;
}
} // namespace

QString withSlash(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString specialFolderPath(SpecialFolder kind)
{
    switch (kind) {
    case SpecialFolder::UserAppData: {
        const QString p = envDir("LRVZQ_APPDATA");
        return p.isEmpty() ? userDataHome() : p;
    }
    case SpecialFolder::CommonAppData: {
        QString p = envDir("LRVZQ_COMMON_APPDATA");
        if (p.isEmpty()) {
            const QString home = userDataHome();
            p = home.isEmpty() ? QString() : home + QStringLiteral("/lorvenda-zq-common");
        }
        // Never the per-user folder itself.
        if (!p.isEmpty() && QDir::cleanPath(p) == QDir::cleanPath(specialFolderPath(SpecialFolder::UserAppData)))
            p += QStringLiteral("/lorvenda-zq-common");
        return p;
    }
    }
    return QString();
}

QString createPrivateTempDir(const QString &appName)
{
    QString parent = envDir("LRVZQ_TMP");
    if (parent.isEmpty())
        parent = QDir::tempPath();
    if (!makePrivatePath(parent))
        return QString();
    // A fresh name per process: a fixed name in a shared /tmp could be prepared by someone else.
    const QString prefix
        = appName + QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-');
    const QString base = parent + QLatin1Char('/') + prefix + QString::number(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString dir = attempt == 0 ? base : base + QLatin1Char('.') + QString::number(attempt);
        const QByteArray native = QFile::encodeName(dir);
        // mkdir refuses an existing name, link or not; chmod undoes what the umask took away.
        if (::mkdir(native.constData(), 0700) != 0)
            continue;
        if (::chmod(native.constData(), 0700) != 0) {
            ::rmdir(native.constData());
            return QString();
        }
        return withSlash(dir);
    }
    return QString();
}

} // namespace lrvzq
