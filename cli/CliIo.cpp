#include "cli/CliIo.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace lrvzq::cli {

CliIo CliIo::standard()
{
    static QFile in;
    static QFile out;
    static QFile err;
    static const bool opened = [] {
        (void)in.open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        (void)out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
        (void)err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
        return true;
    }();
    (void)opened;
    return {&in, &out, &err, isatty(STDERR_FILENO) == 1};
}

void writeText(QIODevice *device, const QString &text)
{
    if (device)
        device->write(text.toUtf8());
}

} // namespace lrvzq::cli
