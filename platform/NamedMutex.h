#pragma once

#include <QString>

namespace lrvzq {

// A process-wide marker that tells other programs "this program runs". Held until destroyed or the
// process ends; a second holder is not refused (acquiring never fails the program).
//
// An flock on a file in the runtime folder: the system drops it when the process ends, however it
// ends, so there are no stale locks to recognise and nothing is synced to disk at start-up.
class NamedMutex
{
public:
    explicit NamedMutex(const QString &name);
    ~NamedMutex();
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    // True when this process holds the lock (false when another instance already held it).
    bool ownsLock() const;

    // Whether some running process holds the named mutex.
    static bool isHeld(const QString &name);
    static QString lockFilePath(const QString &name);

private:
    int m_fd = -1;
    bool m_owns = false;
};

} // namespace lrvzq
