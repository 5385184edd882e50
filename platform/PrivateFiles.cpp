#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace lrvzq {

namespace {
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool makePrivatePath(const QString &dir, QString *error)
{
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) == 0) {
            // mkdir's mode passes through the umask; chmod does not.
            if (::chmod(native.constData(), 0700) != 0) {
                setError(error, QStringLiteral("%1: %2").arg(path, systemError(errno)));
                return false;
            }
            continue;
        }
        const int code = errno;
        struct stat st = {};
        if (code == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        setError(error, QStringLiteral("%1: %2").arg(path, systemError(code)));
        return false;
    }
    return true;
}

bool isWritableByOthers(const QString &dir)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace lrvzq
