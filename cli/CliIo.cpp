/*
 * Gives the process streams to Qt as devices and reads one line from them, hidden when it is typed
 * at a terminal. readSecretLine looks for a terminal descriptor behind the input; if there is one,
 * it holds an EchoOff through the prompt and the read, otherwise it goes straight to readOneLine.
 * EchoOff keeps the saved terminal state in static members because its signal handler has no
 * object to work on, so two of them must not exist at once.
 */
#include "cli/CliIo.h"

#include "crypto/Wipe.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace lrvzq::cli {

CliIo CliIo::standard()
{
    static QFile in;
    static QFile out;
    static QFile err;
    // A static initialiser runs once, so later calls return pointers to the same open devices.
    // DontCloseHandle keeps the descriptors open when the QFile objects are destroyed.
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

namespace {

QString readOneLine(QIODevice *in)
{
    if (!in)
        return {};
    QByteArray line = in->readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    QString text = QString::fromUtf8(line);
    wipe(line); // a password
    return text;
}

// Echo of a terminal switched off for one line. A signal meanwhile (Ctrl+C) gives the terminal its
// echo back before the process ends, or the shell would stay blind.
class EchoOff
{
public:
    explicit EchoOff(int fd)
    {
        // When this fails, s_fd stays -1 and m_off false, so the destructor restores nothing.
        if (::tcgetattr(fd, &s_saved) != 0)
            return;
        termios quiet = s_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the Enter key, so later output does not continue on the prompt line.
        quiet.c_lflag |= ECHONL;
        // Set before the handlers go in, because restoreAndRaise needs s_fd and s_saved.
        s_fd = fd;
        struct sigaction restore = {};
        restore.sa_handler = &EchoOff::restoreAndRaise;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &restore, &m_previous[i]);
        m_off = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_off)
            ::tcsetattr(s_fd, TCSAFLUSH, &s_saved);
        if (s_fd >= 0) {
            for (std::size_t i = 0; i < std::size(kSignals); ++i)
                ::sigaction(kSignals[i], &m_previous[i], nullptr);
        }
        s_fd = -1;
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    static inline termios s_saved = {};
    static inline volatile int s_fd = -1;
    struct sigaction m_previous[std::size(kSignals)] = {};
    bool m_off = false;

    // The signal is blocked while its handler runs, so raise leaves it pending; the default action
    // ends the process once the handler returns.
    static void restoreAndRaise(int signal)
    {
        ::tcsetattr(s_fd, TCSAFLUSH, &s_saved);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
};

} // namespace

QString readSecretLine(const CliIo &io, const QString &prompt)
{
    const auto *file = qobject_cast<QFileDevice *>(io.in);
    const int fd = file ? file->handle() : -1;
    if (fd < 0 || ::isatty(fd) != 1)
        return readOneLine(io.in);
    // Off before the prompt shows, so that nothing typed after it is echoed.
    const EchoOff quiet(fd);
    writeText(io.err, prompt);
    return readOneLine(io.in);
}

} // namespace lrvzq::cli
