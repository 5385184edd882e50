/*
 * Takes a password line from a pipe one byte at a time under a single deadline, and wipes the raw
 * buffer before returning.
 */
#include "importer/ui/StdinPassword.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace lrvzq::legacy {

SecretString readPasswordFromStdin(int fd, int waitMs)
{
    if (::isatty(fd))
        return {};
    constexpr qsizetype MaxLine = 4096;
    QByteArray line;
    QElapsedTimer clock;
    clock.start();
    char c = 0;
    // Up to 4097 bytes are kept: 4096 plus '\r' still passes after the chop, while a longer line
    // gives an empty password, not a cut one.
    while (line.size() <= MaxLine) {
        pollfd p{fd, POLLIN, 0};
        const int left = int(waitMs - clock.elapsed());
        if (left <= 0 || ::poll(&p, 1, left) <= 0)
            break;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    SecretString password = line.size() > MaxLine ? QString() : QString::fromUtf8(line);
    wipe(line);
    return password;
}

} // namespace lrvzq::legacy
