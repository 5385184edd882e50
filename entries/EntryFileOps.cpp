#include "entries/EntryFileOps.h"

#include "crypto/CipherKey.h"
#include "crypto/TDCP_blowfish.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lrvzq::entryfs {

namespace {

FileStepHook &hook()
{
    static FileStepHook h;
    return h;
}

bool allowed(FileStep step, const QString &path, QString *error)
{
    if (hook() && !hook()(step, path)) {
        if (error)
            *error = QStringLiteral("%1: operation refused").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A rename is only durable once the folder holding it is on the disk.
void syncFolderOf(const QString &path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void setFileStepHook(FileStepHook h)
{
    hook() = std::move(h);
}

bool createPrivateFolder(const QString &path, QString *error)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!allowed(FileStep::CreateFolder, path, error))
        return false;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkdir(path, owner))
        return fail(error, path, QStringLiteral("cannot create the folder"));
    return true;
}

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, bool flush, QString *error)
{
    if (!allowed(FileStep::WriteFile, path, error))
        return false;
    QFile file(path);
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, owner))
        return fail(error, path, file.errorString());
    file.setPermissions(owner);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(error, path, file.errorString());
    if (flush && ::fsync(file.handle()) != 0)
        return fail(error, path, errnoText());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(error, path, file.errorString());
    return true;
}

} // namespace

bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFile(path, bytes, true, error);
}

bool writeFileCached(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFile(path, bytes, false, error);
}

bool linkFile(const QString &from, const QString &to, QString *error)
{
    if (!allowed(FileStep::Link, to, error))
        return false;
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(error, to, errnoText());
    return true;
}

bool renameReplacingCached(const QString &from, const QString &to, QString *error)
{
    if (!allowed(FileStep::Rename, from, error))
        return false;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(error, from, errnoText());
    return true;
}

bool renameReplacing(const QString &from, const QString &to, QString *error)
{
    if (!renameReplacingCached(from, to, error))
        return false;
    syncFolderOf(to);
    return true;
}

bool syncFileSystem(const QString &path, QString *error)
{
    if (!allowed(FileStep::SyncFileSystem, path, error))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, path, errnoText());
    // Since Linux 5.8 syncfs also reports write-back errors of files already closed.
    const int rc = ::syncfs(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (rc != 0)
        return fail(error, path, errnoText());
    return true;
}

bool renameNoReplace(const QString &from, const QString &to, QString *error)
{
    if (!allowed(FileStep::Rename, from, error))
        return false;
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    int rc = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without the flag: check, then rename (no other writer shares the folder).
        if (QFileInfo::exists(to)) {
            errno = EEXIST;
        } else {
            rc = ::rename(a.constData(), b.constData());
        }
    }
    if (rc != 0)
        return fail(error, from, errnoText());
    syncFolderOf(to);
    return true;
}

bool removeFile(const QString &path, QString *error)
{
    if (!allowed(FileStep::RemoveFile, path, error))
        return false;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return fail(error, path, errnoText());
    return true;
}

bool removeFolder(const QString &path, QString *error)
{
    if (!allowed(FileStep::RemoveFolder, path, error))
        return false;
    if (::rmdir(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return fail(error, path, errnoText());
    return true;
}

bool removeTree(const QString &path, QString *error)
{
    const QFileInfoList children =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &child : children) {
        const bool ok = child.isDir() && !child.isSymLink()
                            ? removeTree(child.absoluteFilePath(), error)
                            : removeFile(child.absoluteFilePath(), error);
        if (!ok)
            return false;
    }
    return removeFolder(path, error);
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, path, file.errorString());
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, path, file.errorString());
    return true;
}

namespace {

// Keying Blowfish costs as much as decrypting several kilobytes, and every file starts from the same
// key and IV: each thread keeps one keyed cipher and resets its chaining value per file (the state
// Init would give). The schedule is rebuilt when the program's key text changes.
struct KeyedCipher
{
    TDCP_blowfish cipher;
    QString keyText;
};

TDCP_blowfish *freshCipher()
{
    thread_local KeyedCipher keyed;
    const QString keyText = cipherKeyText();
    if (!keyed.cipher.isInitialized() || keyed.keyText != keyText) {
        if (!keyed.cipher.initWithKeyText(keyText))
            return nullptr;
        keyed.keyText = keyText;
    } else if (!keyed.cipher.Reset()) {
        return nullptr;
    }
    return &keyed.cipher;
}

} // namespace

bool encryptInPlace(QByteArray &data)
{
    TDCP_blowfish *cipher = freshCipher();
    return cipher && cipher->encryptInPlace(data);
}

bool decryptInPlace(QByteArray &data)
{
    TDCP_blowfish *cipher = freshCipher();
    return cipher && cipher->decryptInPlace(data);
}

QByteArray encryptBytes(const QByteArray &plain)
{
    QByteArray data = plain;
    return encryptInPlace(data) ? data : QByteArray();
}

QByteArray decryptBytes(const QByteArray &cipher)
{
    QByteArray data = cipher;
    return decryptInPlace(data) ? data : QByteArray();
}

} // namespace lrvzq::entryfs
