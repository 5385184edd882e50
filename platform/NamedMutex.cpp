#include "platform/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

namespace lrvzq {

QString NamedMutex::lockFilePath(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

NamedMutex::NamedMutex(const QString &name)
    : m_lock(std::make_unique<QLockFile>(lockFilePath(name)))
{
    m_lock->setStaleLockTime(0);
    m_owns = m_lock->tryLock(0);
    // QLockFile leaves the mode to the umask; with a shared fallback folder others could rewrite
    // the holder's process id.
    if (m_owns)
        QFile::setPermissions(lockFilePath(name), QFile::ReadOwner | QFile::WriteOwner);
}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::ownsLock() const
{
    return m_owns;
}

bool NamedMutex::isHeld(const QString &name)
{
    QLockFile probe(lockFilePath(name));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

} // namespace lrvzq
