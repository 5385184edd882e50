#include "platform/SpecialFolders.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <limits>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The private scratch folders of this process; removed with what they hold when it exits.
std::vector<std::string> &scratchFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

void removeScratchFolders()
{
    for (const std::string &dir : scratchFolders())
        ::nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void removeAtExit(const QByteArray &dir)
{
    std::vector<std::string> &folders = scratchFolders();
    // Registered after the list exists, so it runs before the list is destroyed.
    static const bool registered = std::atexit(removeScratchFolders) == 0;
    (void)registered;
    folders.push_back(dir.toStdString());
}

// A process that crashed leaves its folder behind. Empty ones of processes that no longer run are
// removed; one that still holds files is left for its owner to look at.
void removeEmptyTempDirsOfEndedProcesses(const QString &parent, const QString &prefix)
{
    const QStringList names = QDir(parent).entryList({prefix + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        ::rmdir(QFile::encodeName(parent + QLatin1Char('/') + name).constData());
    }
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
        if (!p.isEmpty()
            && QDir::cleanPath(p) == QDir::cleanPath(specialFolderPath(SpecialFolder::UserAppData)))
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
    removeEmptyTempDirsOfEndedProcesses(parent, prefix);
    const QString base = parent + QLatin1Char('/') + prefix + QString::number(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString dir
            = attempt == 0 ? base : base + QLatin1Char('.') + QString::number(attempt);
        // An existing name, link or not, is refused.
        if (!makePrivateDir(dir))
            continue;
        removeAtExit(QFile::encodeName(dir));
        return withSlash(dir);
    }
    return QString();
}

} // namespace lrvzq
