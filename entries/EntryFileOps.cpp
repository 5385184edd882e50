/*
 * Carries out the entry store's disk steps on POSIX calls and runs the cipher over whole files in
 * memory. Each changing step passes through allowed, which asks the hook, then makes its system
 * call and reports a failure as "path: reason" through fail. New files come from createNewFile and
 * are filled by writeFile; the cached variants leave flushing to a later syncFileSystem, while the
 * others sync before returning. Reads go through readFileIfPresent, which bounds the size. The
 * hook is shared by the process, the keyed cipher by the calls of one thread.
 */
#include "entries/EntryFileOps.h"

#include "crypto/CipherKey.h"
#include "crypto/TDCP_blowfish.h"
#include "entries/EntryMessages.h"
#include "lang/Translate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lrvzq::entryfs {

namespace {

// Empty until setFileStepHook fills it, and an empty hook allows every step.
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

// Always returns false, so a caller can report and leave in one statement; error may be null.
bool fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

// Reads errno, so it has to run before another call can overwrite it.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A rename is only durable once the folder holding it is on the disk.
void syncFolderOf(const QString &path)
{
    // Best effort: the rename has already happened, so a folder that cannot be opened or synced
    // does not turn it into a failure.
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
    // An existing folder passes before the hook is asked and keeps its permissions. The parent
    // must exist, since mkdir creates one level only.
    if (QFileInfo(path).isDir())
        return true;
    if (!allowed(FileStep::CreateFolder, path, error))
        return false;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkdir(path, owner))
        return fail(error, path, QStringLiteral("cannot create the folder"));
    return true;
}

QString temporaryPathFor(const QString &target)
{
    const QFileInfo fi(target);
    // 64 random bits in base 36 give at most 13 characters. The name stays in the target's folder,
    // so the later rename does not cross file systems.
    const QString tag = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString suffix = fi.suffix();
    const QString base = suffix.isEmpty() ? fi.fileName() : fi.completeBaseName();
    const QString name = base + QLatin1Char('.') + tag
                         + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix)
                         + QLatin1String(".tmp");
    return QDir(fi.path()).filePath(name);
}

int createNewFile(const QString &path, QString *error)
{
    // O_EXCL makes the call fail when the name is taken, even by a dangling link, so existing
    // content is never truncated.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(error, path, errnoText());
        return -1;
    }
    // The umask may only have taken bits away; set through the descriptor, never through a name.
    ::fchmod(fd, 0600);
    return fd;
}

namespace {

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take only part of the bytes, so the loop advances by what was accepted; an
        // interrupted call is repeated. Empty input writes nothing and succeeds.
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, bool flush, QString *error)
{
    if (!allowed(FileStep::WriteFile, path, error))
        return false;
    const int fd = createNewFile(path, error);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && (!flush || ::fsync(fd) == 0);
    // The reason is taken before close can change errno. A close error is reported only if writing
    // succeeded, so the first failure is the one shown. A file left by a failed write stays for
    // the caller to remove.
    const QString reason = written ? QString() : errnoText();
    if (::close(fd) != 0 && written)
        return fail(error, path, errnoText());
    return written || fail(error, path, reason);
}

QString outsideText(const QString &path)
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_linkoutside"),
                     QStringLiteral("%1 is a link that leads out of the account folder; nothing is "
                                    "written through it."))
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

bool staysInside(const QString &path, const QString &folder, QString *error)
{
    // Without the trailing "/" a link to a folder is seen as the link itself.
    const QString clean = QDir::cleanPath(path);
    const QFileInfo fi(clean);
    if (!fi.isSymLink())
        return true;
    // Empty for a link whose target does not exist, which is then refused like one leading
    // outside.
    const QString target = fi.canonicalFilePath();
    const QString root = QFileInfo(QDir::cleanPath(folder)).canonicalFilePath();
    // The added "/" keeps a sibling out: with root "/a/user", "/a/user/x" passes but "/a/user2"
    // does not.
    if (!target.isEmpty() && !root.isEmpty()
        && (target == root || target.startsWith(root + QLatin1Char('/'))))
        return true;
    if (error)
        *error = outsideText(clean);
    return false;
}

bool isNoLink(const QString &path, QString *error)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).isSymLink())
        return true;
    if (error)
        *error = translate(QStringLiteral("entrystore"), QStringLiteral("msg_link"),
                           QStringLiteral("%1 is a link; nothing is written through it."))
                     .arg(QDir::toNativeSeparators(clean));
    return false;
}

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
    // A hard link: both names share the same data, and the call fails if the new name exists.
    // Replacing one name later by a rename leaves the other on the old content.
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
    // close may overwrite errno, and the message below has to describe the syncfs result.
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
            // rc is still nonzero here, so the common check below reports that the target exists.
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
    // A file already gone counts as removed, so an interrupted clean-up can be run again.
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
    // Hidden and System bring in dot-files, dangling links and special files; any entry left out
    // would make the final rmdir fail.
    const QFileInfoList children = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden
                                                            | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &child : children) {
        // A link to a folder is unlinked, not entered, so the tree it points to is left alone.
        const bool ok = child.isDir() && !child.isSymLink()
                            ? removeTree(child.absoluteFilePath(), error)
                            : removeFile(child.absoluteFilePath(), error);
        if (!ok)
            return false;
    }
    return removeFolder(path, error);
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error, qint64 limit)
{
    // Here a path without a regular file is an error, so NotAFile gets a matching system text:
    // missing, a folder, or another kind.
    switch (readFileIfPresent(path, bytes, error, limit)) {
    case FileRead::Ok:
        return true;
    case FileRead::NotAFile: {
        const QFileInfo info(path);
        return fail(error, path,
                    qt_error_string(!info.exists() ? ENOENT
                                    : info.isDir() ? EISDIR
                                                   : EINVAL));
    }
    case FileRead::Failed:
        break;
    }
    return false;
}

namespace {

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool regularFileAt(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

FileRead readFileIfPresent(const QString &path, QByteArray *bytes, QString *error, qint64 limit)
{
    // Cleared first, so the caller never sees old content after NotAFile or a failure.
    bytes->clear();
    // Without O_NONBLOCK a FIFO would wait here for a writer; it is no regular file anyway.
    const Descriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        // A file that is there but cannot be opened is an error; a missing one is not.
        const int openError = errno;
        if (!regularFileAt(path))
            return FileRead::NotAFile;
        fail(error, path, qt_error_string(openError));
        return FileRead::Failed;
    }
    struct stat st = {};
    if (::fstat(file.fd, &st) != 0) {
        fail(error, path, qt_error_string(errno));
        return FileRead::Failed;
    }
    // Checked on the open descriptor, so the answer concerns the very file that is read. A folder
    // opens for reading and is sorted out here.
    if (!S_ISREG(st.st_mode))
        return FileRead::NotAFile;
    const auto tooLarge = [&] {
        bytes->clear();
        if (error)
            *error = entrymsg::fileTooLarge(path);
        return FileRead::Failed;
    };
    // Refuses by the reported size before any memory is reserved; the check in the loop catches a
    // file that grows past the limit during the read.
    if (st.st_size > limit)
        return tooLarge();
    // One byte of room past the size: a file that grew meanwhile is read on to its end.
    qint64 room = qint64(st.st_size) + 1;
    bytes->resize(qsizetype(room));
    qint64 got = 0;
    for (;;) {
        // For a size of 100 the room is 101: the first read usually brings 100 and the next
        // returns 0, the end. If the file has grown, byte 101 fills the room and it doubles to
        // 202.
        const ssize_t n = ::read(file.fd, bytes->data() + got, size_t(room - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(error, path, qt_error_string(errno));
            bytes->clear();
            return FileRead::Failed;
        }
        if (n == 0)
            break;
        got += n;
        if (got > limit)
            return tooLarge();
        if (got == room) {
            // The cap of limit + 1 leaves room for the one byte that proves the file too large. A
            // room already at the cap has returned above, so it always grows here.
            room = qMin(limit + 1, 2 * room);
            bytes->resize(qsizetype(room));
        }
    }
    // Cuts off the spare room, leaving only bytes that were read.
    bytes->resize(qsizetype(got));
    return FileRead::Ok;
}

namespace {

// Keying Blowfish costs as much as decrypting several kilobytes, and every file starts from the
// same key and IV: each thread keeps one keyed cipher and resets its chaining value per file (the
// state Init would give). The schedule is rebuilt when the program's key text changes.
struct KeyedCipher
{
    TDCP_blowfish cipher;
    QString keyText;
};

// Returns this thread's cipher at its starting state, or null if keying or resetting failed. The
// next call on the thread resets the same object, so one file has to be finished before another
// begins.
TDCP_blowfish *freshCipher()
{
    thread_local KeyedCipher keyed;
    const QString keyText = cipherKeyText();
    if (!keyed.cipher.isInitialized() || keyed.keyText != keyText) {
        if (!keyed.cipher.initWithKeyText(keyText))
            return nullptr;
        // Stored only after keying succeeded, so a failed attempt is not remembered as the current
        // key.
        keyed.keyText = keyText;
    } else if (!keyed.cipher.Reset()) {
        return nullptr;
    }
    return &keyed.cipher;
}

} // namespace

// False when no cipher could be prepared or the cipher itself reports failure.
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
    // The copy is changed in place and the caller's array stays as it was. Failure comes back as
    // an empty array; encryptInPlace reports it as a separate result.
    QByteArray data = plain;
    return encryptInPlace(data) ? data : QByteArray();
}

QByteArray decryptBytes(const QByteArray &cipher)
{
    QByteArray data = cipher;
    return decryptInPlace(data) ? data : QByteArray();
}

} // namespace lrvzq::entryfs
