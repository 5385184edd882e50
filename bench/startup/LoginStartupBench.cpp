// Start-up time of the diary: from process start until its login dialog is mapped on the X
// display, beside a bare Qt dialog program started the same way, and beside a dialog with one
// label and one line edit (the least a dialog with text costs: the font configuration, the first
// text layout, the accessibility bridge that the first child widget starts). The diary runs from a
// copy of its program directory in the portable layout with one account. All three get a session
// bus of their own when none is there, as on a desktop: without one, the accessibility bridge
// tries to start a bus (fork and exec of dbus-launch), which the bare dialog never does.
// Not a test: run it on an X display, e.g. xvfb-run -a bin/lrvzq_startup_bench.
// Usage: lrvzq_startup_bench [DIARY_PROGRAM [RUNS]]  (default: lorvenda_zq beside it, 9 runs)
//        lrvzq_startup_bench --bare | --text         (the reference dialogs, started by the bench)
//        lrvzq_startup_bench --prepare DIR [DIARY_PROGRAM]  (only lays out the program directory,
//                                                            e.g. for a profiler)

#include "accounts/AccountCreation.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const char kBareTitle[] = "Bare dialog";
const char kTextTitle[] = "Text dialog";
const char kLoginTitle[] = "Login..."; // the login dialog's caption in the shipped English file

int referenceDialog(int argc, char **argv, bool withText)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromLatin1(withText ? kTextTitle : kBareTitle));
    if (withText) {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Enter your password")));
        layout->addWidget(new QLineEdit);
    }
    dialog.resize(640, 240);
    dialog.show();
    return app.exec();
}

// A session bus for the programs started here, as a desktop session has; stopped when it ends.
class SessionBus
{
public:
    SessionBus()
    {
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
            m_state = "the caller's";
            return;
        }
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--fork"),
                      QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--print-pid=1")});
        if (!daemon.waitForFinished(5000) || daemon.exitCode() != 0) {
            std::fputs("lrvzq_startup_bench: no session bus could be started; the programs run "
                       "without one\n",
                       stderr);
            return;
        }
        const QList<QByteArray> lines = daemon.readAllStandardOutput().split('\n');
        if (lines.size() < 2)
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", lines.at(0).trimmed());
        m_pid = lines.at(1).trimmed().toInt();
        m_state = "started for the run";
    }
    ~SessionBus()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    const char *state() const { return m_state; }

private:
    pid_t m_pid = 0;
    const char *m_state = "none";
};

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// A program directory of its own in the portable layout: the program, its shipped data and
// users/ with one account.
bool prepareProgramDir(const QString &program, const QString &dir)
{
    const QString source = QFileInfo(program).absolutePath() + QLatin1Char('/');
    const QString target = dir + QStringLiteral("/lorvenda_zq");
    if (!QFile::copy(program, target)
        || !QFile::setPermissions(target, QFile::permissions(program)))
        return false;
    for (const char *data : {"lang", "pics", "smilies"}) {
        const QString from = source + QLatin1String(data);
        if (!QFileInfo(from).isDir()) {
            std::fprintf(stderr,
                         "lrvzq_startup_bench: %s is missing (build the target lrvzq_data)\n",
                         qPrintable(from));
            return false;
        }
        if (!copyTree(from, dir + QLatin1Char('/') + QLatin1String(data)))
            return false;
    }
    QFile::copy(source + QStringLiteral("default_printheader.rtf"),
                dir + QStringLiteral("/default_printheader.rtf"));
    const QString users = dir + QStringLiteral("/users/");
    QDir().mkpath(users);
    QFile ini(users + QStringLiteral("lorvenda_zq.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[general]\r\n") < 0)
        return false;
    ini.close();
    lrvzq::NewAccount account;
    account.name = QStringLiteral("Bench");
    account.password = QStringLiteral("secret");
    return lrvzq::createAccount(users, account) == lrvzq::CreateAccountResult::Created;
}

class XDisplay
{
public:
    XDisplay()
        : m_conn(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_conn))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
    }
    ~XDisplay() { xcb_disconnect(m_conn); }
    bool ok() const { return !xcb_connection_has_error(m_conn); }

    // Milliseconds from start until a top-level window titled title is mapped; none on timeout.
    std::optional<double> waitForMap(Clock::time_point start, const char *title)
    {
        pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
        while (Clock::now() - start < std::chrono::seconds(20)) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn)) {
                const Clock::time_point at = Clock::now();
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window
                    = mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
                free(event);
                if (mapped && titleOf(window) == title)
                    return std::chrono::duration<double, std::milli>(at - start).count();
            }
            poll(&fd, 1, 100);
        }
        return std::nullopt;
    }

private:
    std::string titleOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply
            = xcb_get_property_reply(m_conn,
                                     xcb_get_property(m_conn, 0, window, XCB_ATOM_WM_NAME,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                     nullptr);
        if (!reply)
            return {};
        std::string text(static_cast<const char *>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
        free(reply);
        return text;
    }

    xcb_connection_t *m_conn;
    xcb_window_t m_root = 0;
};

// One start of program with args: the time until its window titled title is mapped.
std::optional<double> timeStart(XDisplay &display, const std::vector<std::string> &command,
                                const char *title)
{
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    const std::optional<double> ms = display.waitForMap(start, title);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--bare" || std::string(argv[1]) == "--text"))
        return referenceDialog(argc, argv, std::string(argv[1]) == "--text");
    QCoreApplication app(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--prepare") {
        const QString program
            = argc > 3 ? QString::fromLocal8Bit(argv[3])
                       : QCoreApplication::applicationDirPath() + QStringLiteral("/lorvenda_zq");
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        return prepareProgramDir(program, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    const QString program
        = argc > 1 ? QString::fromLocal8Bit(argv[1])
                   : QCoreApplication::applicationDirPath() + QStringLiteral("/lorvenda_zq");
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    XDisplay display;
    if (!display.ok()) {
        // make bench runs every benchmark; this one needs a display to mean anything.
        std::fputs("lrvzq_startup_bench: skipped, no X display (run it under xvfb-run -a)\n",
                   stderr);
        return 0;
    }
    QTemporaryDir dir;
    if (!QFileInfo(program).isExecutable() || !prepareProgramDir(program, dir.path())) {
        std::fprintf(stderr, "lrvzq_startup_bench: cannot prepare a copy of %s\n",
                     qPrintable(program));
        return 2;
    }
    const std::vector<std::string> diary{
        (dir.path() + QStringLiteral("/lorvenda_zq")).toStdString(), "-ENG"};
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::vector<std::string> bare{self, "--bare"};
    const std::vector<std::string> text{self, "--text"};
    const SessionBus bus;
    std::vector<double> diaryMs, bareMs, textMs;
    // Alternating, so all see the same state of the machine.
    (void)timeStart(display, bare, kBareTitle); // warms the caches
    (void)timeStart(display, text, kTextTitle);
    (void)timeStart(display, diary, kLoginTitle);
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> b = timeStart(display, bare, kBareTitle);
        const std::optional<double> t = timeStart(display, text, kTextTitle);
        const std::optional<double> d = timeStart(display, diary, kLoginTitle);
        if (!b || !t || !d) {
            std::fputs("lrvzq_startup_bench: a window did not appear within 20 s\n", stderr);
            return 1;
        }
        bareMs.push_back(*b);
        textMs.push_back(*t);
        diaryMs.push_back(*d);
    }
    const double bareMedian = median(bareMs);
    const double textMedian = median(textMs);
    const double diaryMedian = median(diaryMs);
    const double bound = 1.5 * bareMedian;
    std::printf("session bus: %s\n", bus.state());
    std::printf("bare Qt dialog mapped after          %7.1f ms (median of %d)\n", bareMedian, runs);
    std::printf("dialog with a label and an edit      %7.1f ms (median of %d), ratio %.2f: the "
                "least any dialog with text costs\n",
                textMedian, runs, textMedian / bareMedian);
    std::printf("lorvenda_zq login dialog mapped after %7.1f ms (median of %d), bound %7.1f ms "
                "(1.5 x bare): %s\n",
                diaryMedian, runs, bound, diaryMedian <= bound ? "within" : "OVER");
    std::printf("ratio %.2f (bound 1.50)\n", diaryMedian / bareMedian);
    return 0;
}
