#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lrvzq {

QString NamedMutex::lockFilePath(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

NamedMutex::NamedMutex(const QString &name)
{
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    // O_NOFOLLOW: in a shared fallback folder the name could be a link planted by someone else.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    m_owns = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    // The creation mode is filtered by the umask; make it private whatever the umask says.
    if (m_owns)
        ::fchmod(m_fd, S_IRUSR | S_IWUSR);
}

NamedMutex::~NamedMutex()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock; the file stays for the next holder
}

bool NamedMutex::ownsLock() const
{
    return m_owns;
}

bool NamedMutex::isHeld(const QString &name)
{
    const int fd = ::open(QFile::encodeName(lockFilePath(name)).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace lrvzq
