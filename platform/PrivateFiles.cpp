/*
 * Creates directories and files that only their owner can open, and reports failures with the
 * system's own error text. File output goes through one chain: bytes are written, flushed out of
 * Qt's buffer, synced, and only then renamed to the final name. Both the QSaveFile commit and the
 * temporary-file writer share the flush step, so neither renames before the sync has been
 * attempted. The functions keep no state between calls; errno carries the reason from a failed
 * call to the message, so nothing may overwrite it in between.
 */
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool makePrivateDir(const QString &dir, QString *error)
{
    const QByteArray native = QFile::encodeName(dir);
    // mkdir's mode passes through the umask; chmod does not.
    if (::mkdir(native.constData(), 0700) == 0) {
        if (::chmod(native.constData(), 0700) == 0)
            return true;
        // rmdir may change errno, so the chmod failure is kept and put back for the message below.
        const int code = errno;
        ::rmdir(native.constData());
        errno = code;
    }
    setError(error, QStringLiteral("%1: %2").arg(dir, systemError(errno)));
    return false;
}

bool makePrivatePath(const QString &dir, QString *error)
{
    // Made absolute and free of ".." first, so the loop can build from the root: "a/b" in /home/u
    // checks /home, /home/u, /home/u/a, then /home/u/a/b.
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        struct stat st = {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        // Made by someone else meanwhile is as good as made here.
        if (!makePrivateDir(path, error)
            && !(::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)))
            return false;
    }
    return true;
}

bool isWritableByOthers(const QString &dir)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    // Only the mode bits count: 0755 gives false, while 0775 and a sticky 01777 give true.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

QString writeErrorText(const QFileDevice &file, int savedErrno)
{
    return savedErrno != 0 ? systemError(savedErrno) : file.errorString();
}

bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *error)
{
    // A stale errno from an earlier call would otherwise be reported as the reason; if it stays 0,
    // Qt's text is used.
    errno = 0;
    if (file.write(bytes) == bytes.size())
        return true;
    setError(error, writeErrorText(file, errno));
    return false;
}

bool flushToDisk(QFileDevice &file, QString *error)
{
    errno = 0;
    // fsync sees only what the kernel has, so Qt's buffer must be emptied first. EINVAL and EROFS
    // mean the handle does not support syncing and are not failures.
    if (!file.flush()) {
        setError(error, writeErrorText(file, errno));
        return false;
    }
    // The data must be on disk before a rename makes it the file; some file systems report a lack
    // of space only here.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        setError(error, systemError(errno));
        return false;
    }
    return true;
}

bool commitSaveFile(QSaveFile &file, QString *error)
{
    // QSaveFile remembers a failed write, but its reason is gone once commit closes the file.
    if (file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!flushToDisk(file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool writePrivateFile(const QString &path, bool replace, const FileProducer &produce,
                      QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st = {};
    // lstat looks at a link itself, so a link is refused with ELOOP even with replace; only a
    // regular file passes.
    if (::lstat(target.constData(), &st) == 0 && !(replace && S_ISREG(st.st_mode))) {
        setError(error, systemError(S_ISLNK(st.st_mode)   ? ELOOP
                                    : S_ISDIR(st.st_mode) ? EISDIR
                                                          : EEXIST));
        return false;
    }
    const QFileInfo info(path);
    // O_EXCL: the temporary name cannot be a link someone prepared.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        setError(error, temp.errorString());
        return false;
    }
    // Set before produce runs, so no content is ever written under another mode.
    if (::fchmod(temp.handle(), 0600) != 0) {
        setError(error, systemError(errno));
        return false;
    }
    // A local string gives produce a valid pointer even when the caller passed no error.
    QString reason;
    if (!produce(temp, &reason)) {
        setError(error, reason);
        return false;
    }
    if (!flushToDisk(temp, error))
        return false;
    const QByteArray from = QFile::encodeName(temp.fileName());
    int renamed = replace ? ::rename(from.constData(), target.constData())
                          : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(),
                                        RENAME_NOREPLACE);
    // File systems without RENAME_NOREPLACE: link() refuses an existing name as well.
    if (renamed != 0 && !replace && errno == EINVAL) {
        // link adds a second name for the same file, so the temporary name is removed afterwards.
        // If link fails, its errno is the one reported.
        renamed = ::link(from.constData(), target.constData());
        if (renamed == 0)
            ::unlink(from.constData());
    }
    if (renamed != 0) {
        setError(error, systemError(errno));
        return false;
    }
    // The temporary name is gone by now. Every earlier return leaves auto-removal on, so the
    // destructor deletes the unfinished file.
    temp.setAutoRemove(false);
    return true;
}

} // namespace lrvzq
