// lrvzq reading passwords from a terminal (a pseudo-terminal here): a prompt on standard error and
// no echo of what is typed; the terminal gets its echo back afterwards.

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using lrvzq::test::TempWorkdir;

namespace {

// A pseudo-terminal: the test types into the master side, lrvzq reads the slave side.
class Terminal
{
public:
    Terminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        // Held open so that the terminal stays up between and after the runs.
        m_slave = ::open(QFile::encodeName(m_slavePath).constData(), O_RDWR | O_NOCTTY);
    }
    ~Terminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool isValid() const { return m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }
    bool echoes() const
    {
        termios t{};
        return ::tcgetattr(m_slave, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }
    void type(const QByteArray &text) const
    {
        (void)::write(m_master, text.constData(), text.size());
    }
    // What the terminal shows, read until it ends with expected or the time is up.
    QByteArray readUntil(const QByteArray &expected, int msecs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_shown.endsWith(expected) && timer.elapsed() < msecs) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0)
                    m_shown.append(buf, n);
            }
        }
        return m_shown;
    }
    QByteArray takeShown() { return std::exchange(m_shown, {}); }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QByteArray m_shown;
};

struct TerminalRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray shown; // everything the terminal showed: prompts and any echo
};

// Runs lrvzq with standard input and error on the terminal; at each prompt the answer is typed.
TerminalRun runOnTerminal(Terminal &terminal, const QStringList &args,
                          const QList<QPair<QByteArray, QByteArray>> &dialogue)
{
    QProcess p;
    p.setStandardInputFile(terminal.slavePath());
    p.setStandardErrorFile(terminal.slavePath());
    p.start(QStringLiteral(LRVZQ_CLI_PATH), args);
    if (!p.waitForStarted())
        return {};
    for (const auto &[prompt, answer] : dialogue) {
        terminal.readUntil(prompt, 3000);
        terminal.type(answer + '\n');
    }
    p.waitForFinished(30000);
    terminal.readUntil("\n", 200);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            terminal.takeShown()};
}

TEST(TerminalPassword, IsPromptedAndNotEchoed)
{
    TempWorkdir t;
    const QString wd = t.mkdir(QStringLiteral("wd/"));
    Terminal terminal;
    ASSERT_TRUE(terminal.isValid());
    ASSERT_TRUE(terminal.echoes());

    TerminalRun r = runOnTerminal(terminal, {"--workdir", wd, "user", "add", "bert"},
                                  {{"Password: ", "Geheim-1"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("created bert\n"));
    EXPECT_TRUE(r.shown.startsWith("Password: ")) << r.shown.toStdString();
    EXPECT_FALSE(r.shown.contains("Geheim-1")) << r.shown.toStdString();
    EXPECT_TRUE(terminal.echoes());

    r = runOnTerminal(terminal, {"--workdir", wd, "user", "passwd", "bert"},
                      {{"Old password: ", "Geheim-1"}, {"New password: ", "Neu-2"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.shown.contains("Old password: ")) << r.shown.toStdString();
    EXPECT_TRUE(r.shown.contains("New password: ")) << r.shown.toStdString();
    EXPECT_FALSE(r.shown.contains("Geheim-1")) << r.shown.toStdString();
    EXPECT_FALSE(r.shown.contains("Neu-2")) << r.shown.toStdString();
    EXPECT_TRUE(terminal.echoes());

    // From a pipe the password is the first line, without a prompt.
    QProcess pipe;
    pipe.start(QStringLiteral(LRVZQ_CLI_PATH),
               {"--workdir", wd, "entry", "list", "--user", "bert"});
    ASSERT_TRUE(pipe.waitForStarted());
    pipe.write("Neu-2\nrest\n");
    pipe.closeWriteChannel();
    ASSERT_TRUE(pipe.waitForFinished(30000));
    EXPECT_EQ(pipe.exitCode(), 0);
    EXPECT_TRUE(pipe.readAllStandardError().isEmpty());
}

} // namespace
