#pragma once

#include "service/WebService.h"

#include <memory>
#include <string>

namespace httplib {
class SSLServer;
}

namespace lrvzq::service {

// The web service over HTTPS: the client endpoint and the served files.
class HttpsServer
{
public:
    static constexpr size_t kMaxBody = 12 * 1024 * 1024;

    HttpsServer(WebService &service, const std::string &certFile, const std::string &keyFile,
                int threads);
    ~HttpsServer();

    bool isValid() const;
    // Binds host:port (port 0: a free one); the bound port, or -1.
    int bind(const std::string &host, int port);
    // Serves until stop().
    bool run();
    void stop();

private:
    WebService &m_service;
    std::unique_ptr<httplib::SSLServer> m_server;

    void route();
};

} // namespace lrvzq::service
