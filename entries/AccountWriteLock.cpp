/*
 * Serialises writers of one account folder with a lock file and a table in the process that maps
 * each locked folder to the holding thread. acquire looks in the table first, so a second lock on
 * the same thread succeeds without touching the disk; otherwise it waits for the lock file and
 * then enters itself. release clears the entry only through the object that owns the QLockFile, so
 * a nested lock has to end before the outer one. The mutex guards the table and is not held during
 * the wait.
 */
#include "entries/AccountWriteLock.h"

#include "lang/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>

#include <atomic>
#include <thread>

namespace lrvzq {

namespace {

std::atomic<qint64> g_waitMs{AccountWriteLock::DefaultWait.count()};

// The accounts this process holds, with the thread that holds each, for nested locks.

QMutex &holdersMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, std::thread::id> &holders()
{
    static QHash<QString, std::thread::id> h;
    return h;
}

QString busyText(const QString &lockFile)
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_accountbusy"),
                     QStringLiteral("Another program is changing the files of this account (lock "
                                    "file %1). Try again in a moment."))
        .arg(QDir::toNativeSeparators(lockFile));
}

QString noLockText(const QString &lockFile)
{
    return translate(QStringLiteral("entrystore"), QStringLiteral("msg_locknotcreated"),
                     QStringLiteral("The lock file %1 could not be created, so nothing was "
                                    "changed."))
        .arg(QDir::toNativeSeparators(lockFile));
}

} // namespace

// The key is absolute and cleaned, so "/data/a/" and "/data/a" meet in one table entry.
AccountWriteLock::AccountWriteLock(const QString &accountFolder)
    : m_folder(accountFolder)
    , m_key(QDir::cleanPath(QFileInfo(accountFolder).absoluteFilePath()))
{
}

AccountWriteLock::~AccountWriteLock()
{
    release();
}

QString AccountWriteLock::lockFilePath(const QString &accountFolder)
{
    return QDir(accountFolder).filePath(QLatin1String(FileName));
}

std::chrono::milliseconds AccountWriteLock::waitTime()
{
    return std::chrono::milliseconds(g_waitMs.load());
}

void AccountWriteLock::setWaitTime(std::chrono::milliseconds wait)
{
    g_waitMs = wait.count();
}

bool AccountWriteLock::acquire(QString *error)
{
    if (m_held)
        return true;
    const auto self = std::this_thread::get_id();
    {
        QMutexLocker lock(&holdersMutex());
        // A missing key yields a default thread id, which no running thread has, so it never
        // matches self.
        if (holders().value(m_key) == self) {
            m_held = true;
            return true;
        }
    }
    const QString path = lockFilePath(m_folder);
    // An empty folder would put the lock file in the current directory.
    if (m_folder.isEmpty()) {
        if (error)
            *error = noLockText(path);
        return false;
    }
    auto file = std::make_unique<QLockFile>(path);
    file->setStaleLockTime(StaleTime);
    if (!file->tryLock(waitTime())) {
        if (error)
            *error
                = file->error() == QLockFile::LockFailedError ? busyText(path) : noLockText(path);
        return false;
    }
    // QLockFile takes the mode from the umask; only the owner may rewrite the holder's id.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QMutexLocker lock(&holdersMutex());
        holders().insert(m_key, self);
    }
    m_file = std::move(file);
    m_held = true;
    return true;
}

void AccountWriteLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (!m_file)
        return; // nested: the outer holder releases
    // The mutex stays held over remove and unlock: the next thread to get the file cannot enter
    // itself before the old entry is gone, so remove never deletes the new holder's entry.
    QMutexLocker lock(&holdersMutex());
    holders().remove(m_key);
    m_file->unlock();
    m_file.reset();
}

} // namespace lrvzq
