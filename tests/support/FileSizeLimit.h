#pragma once

#include <csignal>

#include <sys/resource.h>

namespace lrvzq::test {

// Limits the size of the files this process writes for one scope, the way a full disk limits
// them: a write past the limit fails with EFBIG (SIGXFSZ is ignored meanwhile). Threads of the
// process share the limit.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    void (*m_oldHandler)(int);
    rlimit m_old{};
    bool m_active = false;
};

} // namespace lrvzq::test
