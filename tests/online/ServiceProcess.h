#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace lrvzq::test {

// A real lrvzq_service on 127.0.0.1 (a free port) with a CA and server certificate made for it by
// the openssl command, below folder. Stopped when it goes.
class ServiceProcess
{
public:
    // program: the lrvzq_service executable; folder: an existing empty folder of the test.
    ServiceProcess(const QString &program, const QString &folder,
                   const QStringList &extraArguments = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    bool isRunning() const { return m_port > 0; }
    const QString &problem() const { return m_problem; }
    int port() const { return m_port; }
    QString baseUrl() const; // https://127.0.0.1:port
    QString caFile() const;  // the CA that signed the server's certificate
    QString root() const;    // the service's --root
    // Writes lorvenda_zq_system.ini in programDir so that a diary there talks to this service.
    bool writeClientSettings(const QString &programDir) const;
    // Adds an account with lrvzq_service user add.
    bool addUser(const QString &mail, const QString &password);
    // Writes a served file below root()/files/ (folder "lang", "dics" or "updatecenter").
    QString serveFile(const QString &folder, const QString &name, const QByteArray &bytes);
    // The service's log so far (standard error).
    QByteArray log();

private:
    QString m_program;
    QString m_folder;
    QProcess m_process;
    QByteArray m_log;
    int m_port = 0;
    QString m_problem;

    bool makeCertificates();
    bool run(const QString &program, const QStringList &args, const QByteArray &input = {});
};

// One service (from LRVZQ_SERVICE_PATH) for a whole test suite: starting it and making its
// certificates takes a while. start() in SetUpTestSuite, stop() in TearDownTestSuite.
class SuiteService
{
public:
    static ServiceProcess *start();
    static void stop();
};

} // namespace lrvzq::test
