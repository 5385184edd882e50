#pragma once

#include <sys/stat.h>

namespace lrvzq::test {

// Sets the umask of the test process for one scope, so that modes can be checked under the most
// permissive one.
class UmaskGuard
{
public:
    explicit UmaskGuard(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~UmaskGuard() { ::umask(m_old); }
    UmaskGuard(const UmaskGuard &) = delete;
    UmaskGuard &operator=(const UmaskGuard &) = delete;

private:
    mode_t m_old;
};

// The permission bits of path (links not followed), -1 when it does not exist.
inline int modeOf(const char *path)
{
    struct stat st = {};
    return ::lstat(path, &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace lrvzq::test
