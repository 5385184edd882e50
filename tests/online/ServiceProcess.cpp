/*
 * Starts the service as a child process for tests, after making a short-lived CA and server
 * certificate with openssl. The constructor asks for port 0, reads the port really taken from the
 * service's first output line and keeps it in m_port, which doubles as the sign of a good start.
 * Accounts are added by a second run of the same program on the same root folder, while served
 * files are written straight below it. SuiteService holds one such process and its temporary
 * folder in two globals.
 */
#include "tests/online/ServiceProcess.h"

#include "platform/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace lrvzq::test {

ServiceProcess::ServiceProcess(const QString &program, const QString &folder,
                               const QStringList &extraArguments)
    : m_program(program)
    , m_folder(QDir(folder).absolutePath() + QLatin1Char('/'))
{
    QDir().mkpath(root());
    if (!makeCertificates())
        return;
    // Port 0 lets the kernel pick a free port, so parallel test runs do not collide.
    m_process.start(program, QStringList{QStringLiteral("serve"), QStringLiteral("--root"), root(),
                                         QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                         QStringLiteral("--cert"), m_folder + "server.pem",
                                         QStringLiteral("--key"), m_folder + "server.key"}
                                 + extraArguments);
    QByteArray out;
    // The line may arrive in pieces, so output is gathered until a newline, the end of the process
    // or 20 seconds.
    const QDeadlineTimer deadline(20000);
    while (!out.contains('\n') && !deadline.hasExpired()
           && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    const qsizetype colon = out.lastIndexOf(':');
    m_port
        = out.startsWith("listening on ") && colon > 0 ? out.mid(colon + 1).trimmed().toInt() : 0;
    if (m_port <= 0)
        m_problem = QStringLiteral("service did not start: ") + QString::fromUtf8(out)
                    + QString::fromUtf8(m_process.readAllStandardError());
}

ServiceProcess::~ServiceProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // kill() is for a service that has not ended 10 seconds after terminate(); the second wait
        // lets it end before its folder is removed.
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString ServiceProcess::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString ServiceProcess::caFile() const
{
    return m_folder + QStringLiteral("ca.pem");
}

QString ServiceProcess::root() const
{
    return m_folder + QStringLiteral("root/");
}

bool ServiceProcess::writeClientSettings(const QString &programDir) const
{
    // programDir is put in front as it is, so it must end with a slash.
    IniFile system(programDir + QStringLiteral("lorvenda_zq_system.ini"), IniEncoding::Utf8);
    return system.writeString(QStringLiteral("online"), QStringLiteral("endpoint"), baseUrl())
           && system.writeString(QStringLiteral("online"), QStringLiteral("cafile"), caFile());
}

bool ServiceProcess::run(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.setWorkingDirectory(m_folder);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return false;
    p.write(input);
    // Gives the child its end of input; a program that reads to the end would otherwise wait.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_problem = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                    + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

bool ServiceProcess::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};
    QFile ext(m_folder + "server.ext");
    if (!ext.open(QIODevice::WriteOnly)
        || ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n") < 0)
        return false;
    ext.close();
    // The order counts: the last command signs server.csr with the CA pair the first one made. The
    // relative names resolve against the working directory set in run().
    return run(openssl, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                            + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                                          "-subj", "/CN=Lorvenda ZQ test CA"})
           && run(openssl, QStringList{QStringLiteral("req")} + ec
                               + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj",
                                             "/CN=127.0.0.1"})
           && run(openssl, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                            "ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                            "-extfile", "server.ext"});
}

bool ServiceProcess::addUser(const QString &mail, const QString &password)
{
    // The password goes through standard input, so it stays out of the command line that run()
    // copies into m_problem on failure.
    return run(
        m_program,
        {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--root"), root(), mail},
        password.toUtf8() + '\n');
}

QString ServiceProcess::serveFile(const QString &folder, const QString &name,
                                  const QByteArray &bytes)
{
    const QString dir = root() + QStringLiteral("files/") + folder + QLatin1Char('/');
    QDir().mkpath(dir);
    QFile f(dir + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return dir + name;
}

QByteArray ServiceProcess::log()
{
    m_log += m_process.readAllStandardError();
    return m_log;
}

namespace {

std::unique_ptr<QTemporaryDir> g_folder;
std::unique_ptr<ServiceProcess> g_service;

} // namespace

ServiceProcess *SuiteService::start()
{
    g_folder = std::make_unique<QTemporaryDir>();
    g_service
        = std::make_unique<ServiceProcess>(QStringLiteral(LRVZQ_SERVICE_PATH), g_folder->path());
    // Returned even after a failed start, so callers check isRunning() first; the pointer is valid
    // until stop().
    return g_service.get();
}

void SuiteService::stop()
{
    // The process goes first, as its root lies in the folder that the next line deletes.
    g_service.reset();
    g_folder.reset();
}

} // namespace lrvzq::test
