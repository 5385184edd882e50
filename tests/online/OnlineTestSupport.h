#pragma once

#include "online/OnlineSettings.h"

#include "tests/online/ServiceProcess.h"

#include <QString>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lrvzq::test {

// A socket on 127.0.0.1 that listens and never answers: the kernel takes the connection, nobody
// speaks TLS on it. Closed early, its port refuses connections like a stopped service.
class SilentPort
{
public:
    SilentPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0
            || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentPort() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }
    bool isOpen() const { return m_port > 0; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A test suite with one lrvzq_service (started once for the suite) that knows one account.
class ServiceSuite : public testing::Test
{
protected:
    static inline ServiceProcess *service = nullptr;

    static void startService(const QString &mail, const QString &password)
    {
        service = SuiteService::start();
        if (service->isRunning())
            (void)service->addUser(mail, password);
    }
    static void TearDownTestSuite()
    {
        SuiteService::stop();
        service = nullptr;
    }
    // In SetUp: fails the test when the service did not start.
    static void requireService()
    {
        ASSERT_TRUE(service->isRunning()) << service->problem().toStdString();
    }
    // This run's client talks to the service, as the diary's user name.
    static void pointClientAtService(const QString &userName)
    {
        webClientSetup() = WebClientSetup();
        webClientSetup().settings.endpoint = service->baseUrl();
        webClientSetup().settings.caFile = service->caFile();
        webClientSetup().userName = userName;
    }
};

} // namespace lrvzq::test
