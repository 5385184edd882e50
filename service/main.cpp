// lrvzq_service: the diary's web service for a household.
//   lrvzq_service serve --root DIR --listen HOST:PORT --cert C --key K [options]
//   lrvzq_service user add --root DIR MAIL   (password as the first line of standard input)

#include "service/HttpsServer.h"
#include "service/PasswordHash.h"
#include "service/SqliteStorage.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace lrvzq::service;

namespace {

// The option lists in main() decide what is accepted; this text is separate and has to be kept in
// step with them by hand.
const char kUsage[]
    = "usage:\n"
      "  lrvzq_service serve --root DIR --listen HOST:PORT --cert FILE --key FILE\n"
      "                [--public-url URL] [--sec-mode TEXT] [--session-idle SECONDS]\n"
      "                [--threads N]\n"
      "  lrvzq_service user add --root DIR MAIL   (password as the first line of stdin)\n";

// Returns 2 so that a caller can print and leave in one statement. Exit status 2 means a wrong
// call or missing password, 1 a failure while doing the work.
int usage(const std::string &problem)
{
    if (!problem.empty())
        std::cerr << "lrvzq_service: " << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

// --name value pairs after the command words; false on a stray or unknown argument.
bool parseOptions(const std::vector<std::string> &args, size_t from,
                  const std::vector<std::string> &known, std::map<std::string, std::string> *out,
                  std::vector<std::string> *positional)
{
    for (size_t i = from; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a.rfind("--", 0) == 0) {
            // A name in last place has no value and fails here. The argument after a known name is
            // its value whatever it looks like, even if it starts with "--", and a repeated option
            // keeps its last value.
            if (std::find(known.begin(), known.end(), a) == known.end() || i + 1 >= args.size())
                return false;
            (*out)[a] = args[++i];
        } else {
            positional->push_back(a);
        }
    }
    return true;
}

// Both commands take the path from here, so the accounts that "user add" writes are the ones
// "serve" reads.
std::string databaseFile(const std::string &root)
{
    return (fs::path(root) / "service.db").string();
}

// Handed to the service as its log function. The stamp is in UTC, and the mutex keeps stamp and
// text of one line together when several threads log.
void logLine(const std::string &line)
{
    static std::mutex mutex;
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
    std::lock_guard lock(mutex);
    std::cerr << stamp << ' ' << line << std::endl;
}

int addUser(const std::map<std::string, std::string> &options,
            const std::vector<std::string> &positional)
{
    // Past this check options.at("--root") and positional[0] cannot fail.
    if (!options.count("--root") || positional.size() != 1)
        return usage("user add needs --root DIR and one MAIL");
    const std::string &mail = positional[0];
    if (mail.empty() || mail.size() > 254 || mail.find('@') == std::string::npos)
        return usage("'" + mail + "' is no mail address");
    // Read from standard input because command line arguments can show up in the system's process
    // list.
    std::string password;
    if (!std::getline(std::cin, password) || password.empty()) {
        std::cerr << "lrvzq_service: no password on the first line of standard input\n";
        return 2;
    }
    // getline() removes only the line feed, so input with Windows line ends, "abc\r\n", arrives as
    // "abc\r" and would be hashed with the extra character.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    std::error_code ec;
    // The error code overload does not throw; a directory that could not be made shows up when the
    // database fails to open.
    fs::create_directories(options.at("--root"), ec);
    SqliteStorage storage(databaseFile(options.at("--root")));
    if (!storage.isOpen()) {
        std::cerr << "lrvzq_service: " << storage.error() << "\n";
        return 1;
    }
    const std::string hash = hashPassword(password);
    std::fill(password.begin(), password.end(), '\0');
    // An empty hash counts as failure and is tested first, so no account is stored without a
    // usable hash.
    if (hash.empty() || !storage.addAccount(mail, hash)) {
        std::cerr << "lrvzq_service: the account " << mail << " could not be added (it exists?)\n";
        return 1;
    }
    std::cout << "account " << mail << " added\n";
    return 0;
}

// Splits at the last colon, so a host may itself contain colons: "[::1]:8443" gives "[::1]" and
// 8443. The host is written even when the port then fails.
bool splitListen(const std::string &listen, std::string *host, int *port)
{
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    *host = listen.substr(0, colon);
    try {
        size_t used = 0;
        *port = std::stoi(listen.substr(colon + 1), &used);
        // stoi() stops at the first non-digit, so the count it used must cover the whole rest:
        // "80x" uses 2 of 3 characters and is refused. An empty port throws and ends in the catch.
        return used == listen.size() - colon - 1 && *port >= 0 && *port <= 65535;
    } catch (...) {
        return false;
    }
}

int serve(const std::map<std::string, std::string> &options)
{
    for (const char *required : {"--root", "--listen", "--cert", "--key"})
        if (!options.count(required))
            return usage(std::string("serve needs ") + required);
    std::string host;
    int port = 0;
    if (!splitListen(options.at("--listen"), &host, &port))
        return usage("--listen wants HOST:PORT");

    ServiceConfig config;
    config.root = options.at("--root");
    config.log = logLine;
    if (options.count("--public-url"))
        config.publicUrl = options.at("--public-url");
    if (options.count("--sec-mode"))
        config.secMode = options.at("--sec-mode");
    int threads = 64;
    try {
        if (options.count("--session-idle"))
            config.sessionIdle = std::chrono::seconds(std::stoi(options.at("--session-idle")));
        // Values outside the range are moved to its nearest end, so "--threads 1" runs with 2.
        // Text without a number throws and is reported as a usage error.
        if (options.count("--threads"))
            threads = std::clamp(std::stoi(options.at("--threads")), 2, 1024);
    } catch (...) {
        return usage("--session-idle and --threads want numbers");
    }
    std::error_code ec;
    // Creates the root on the way, which the database file needs, so it has to come before the
    // storage is opened.
    fs::create_directories(fs::path(config.root) / "pictures", ec);
    SqliteStorage storage(databaseFile(config.root));
    if (!storage.isOpen()) {
        std::cerr << "lrvzq_service: " << storage.error() << "\n";
        return 1;
    }

    // SIGINT and SIGTERM stop the server; they are taken by one waiting thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit the signal mask, so this must come before the server and the stopper
    // exist. Otherwise a thread with the signals unblocked could receive one, and its default
    // action would end the process without server.stop().
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    WebService service(config, storage);
    HttpsServer server(service, options.at("--cert"), options.at("--key"), threads);
    if (!server.isValid()) {
        std::cerr << "lrvzq_service: certificate or key cannot be used\n";
        return 1;
    }
    // The number printed below is the one bind() returned, not the one asked for, which matters
    // when port 0 was given.
    const int bound = server.bind(host, port);
    if (bound < 0) {
        std::cerr << "lrvzq_service: cannot listen on " << options.at("--listen") << "\n";
        return 1;
    }
    std::cout << "listening on " << host << ":" << bound << std::endl;
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        server.stop();
    });
    const bool ok = server.run();
    // If run() ended by itself, the stopper still sits in sigwait() and join() would hang; this
    // signal wakes it. The join must precede the return because the lambda refers to signals and
    // server on this stack frame.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}

} // namespace

// The umask is set before either command runs, since it affects only files and directories created
// afterwards.
int main(int argc, char **argv)
{
    // The database and the pictures are the household's own: readable by the service only.
    umask(077);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    if (!args.empty() && args[0] == "serve") {
        if (!parseOptions(args, 1,
                          {"--root", "--listen", "--cert", "--key", "--public-url", "--sec-mode",
                           "--session-idle", "--threads"},
                          &options, &positional)
            || !positional.empty())
            return usage("unknown argument");
        return serve(options);
    }
    if (args.size() >= 2 && args[0] == "user" && args[1] == "add") {
        if (!parseOptions(args, 2, {"--root"}, &options, &positional))
            return usage("unknown argument");
        return addUser(options, positional);
    }
    // Without arguments only the help text is printed, still with exit status 2.
    return usage(args.empty() ? std::string() : "unknown command");
}
