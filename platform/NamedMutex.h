#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace lrvzq {

// A process-wide marker that tells other programs "this program runs". Held until destroyed or the
// process ends; a second holder is not refused (acquiring never fails the program).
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
    std::unique_ptr<QLockFile> m_lock;
    bool m_owns = false;
};

} // namespace lrvzq
