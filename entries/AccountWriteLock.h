#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace lrvzq {

// The write lock of one account folder, held by every operation that changes the account's files
// (save, delete, renumbering, the secrets change, the clean-up at login). It is a lock file in the
// account folder (QLockFile), so it holds between processes: a second writer waits a short time and
// then fails with a message instead of writing beside the first. A lock file left by a process that
// died is taken over.
//
// A lock of the same account taken again on the same thread while held (a restore holding it
// around many saves) shares the first one; another thread waits like another process.
class AccountWriteLock
{
public:
    // A dot-file, so that copies and backups of the account can leave it out; QLockFile uses
    // FileName + ".rmlock" for a moment while it takes over a stale lock.
    static constexpr char FileName[] = ".lrvzq-write.lock";
    static constexpr std::chrono::milliseconds DefaultWait{5000};
    // Only for a lock file whose holder cannot be checked (another host, or its process id taken by
    // another copy of the program): a living holder keeps its lock file locked, so age alone never
    // takes a lock from a running writer on this machine.
    static constexpr std::chrono::milliseconds StaleTime{10000};

    explicit AccountWriteLock(const QString &accountFolder);
    ~AccountWriteLock();
    AccountWriteLock(const AccountWriteLock &) = delete;
    AccountWriteLock &operator=(const AccountWriteLock &) = delete;

    // Waits up to waitTime() for the lock. False with a message for the user (naming the lock file)
    // when another writer keeps it or the lock file cannot be created.
    [[nodiscard]] bool acquire(QString *error = nullptr);
    void release();
    bool isHeld() const { return m_held; }

    static QString lockFilePath(const QString &accountFolder);
    static std::chrono::milliseconds waitTime();
    // For tests: a shorter wait.
    static void setWaitTime(std::chrono::milliseconds wait);

private:
    QString m_folder;
    QString m_key;
    std::unique_ptr<QLockFile> m_file; // empty while nested in another holder on this thread
    bool m_held = false;
};

} // namespace lrvzq
