/*
 * Puts the web service behind TLS: a POST endpoint turns each request into a ServiceRequest and
 * returns the answer of WebService, and the GET routes stream files whose paths WebService
 * resolves. The constructor sets the limits and registers the routes; after that bind must succeed
 * before run, and stop ends run from another thread. Handlers run on the pool's threads and share
 * one WebService, held by reference, so it must outlive the server.
 */
#include "service/HttpsServer.h"

#include <httplib.h>

#include <fstream>

namespace lrvzq::service {

namespace {

ServiceRequest requestOf(const httplib::Request &req)
{
    ServiceRequest r;
    r.secMode = req.get_header_value("CVCOM-SEC-MODE");
    r.remoteAddress = req.remote_addr;
    r.host = req.get_header_value("Host");
    for (const auto &[name, value] : req.params)
        r.fields.emplace(name, value);
    // Multipart parts without a file name are plain form fields and join the parameters above. The
    // first part with a file name becomes the file; further ones are dropped.
    for (const auto &[name, part] : req.files) {
        if (part.filename.empty())
            r.fields.emplace(name, part.content);
        else if (!r.file)
            r.file = FilePart{name, part.filename, part.content};
    }
    return r;
}

void serveFile(const std::string &path, httplib::Response &res)
{
    // The content provider runs after this function has returned, so the lambda shares ownership
    // of the stream and keeps it open until the response is done.
    auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
    in->seekg(0, std::ios::end);
    const std::streamoff size = in->tellg();
    in->seekg(0);
    // A file that can't be opened leaves the stream failed, which ends here as 404.
    if (!*in || size < 0) {
        res.status = 404;
        return;
    }
    res.set_content_provider(size_t(size), "application/octet-stream",
                             [in](size_t offset, size_t length, httplib::DataSink &sink) {
                                 // Each call sends at most 64 KiB and the library asks again from
                                 // the new offset: 150000 bytes go out as 65536, 65536 and 18928.
                                 char buffer[64 * 1024];
                                 in->seekg(std::streamoff(offset));
                                 in->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
                                 if (in->gcount() <= 0)
                                     return false;
                                 sink.write(buffer, size_t(in->gcount()));
                                 return true;
                             });
}

} // namespace

HttpsServer::HttpsServer(WebService &service, const std::string &certFile,
                         const std::string &keyFile, int threads)
    : m_service(service)
    , m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
{
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_server->set_payload_max_length(kMaxBody);
    m_server->set_read_timeout(30, 0);
    m_server->set_write_timeout(30, 0);
    m_server->set_keep_alive_max_count(1000);
    // The library's default adds SO_REUSEPORT, which lets a second process bind the same port and
    // take half of the connections; a restart only needs SO_REUSEADDR.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    route();
}

// Defined here because the header only forward declares SSLServer, and unique_ptr needs the full
// type to delete it.
HttpsServer::~HttpsServer() = default;

bool HttpsServer::isValid() const
{
    return m_server->is_valid();
}

void HttpsServer::route()
{
    m_server->Post("/webservice/lrvzq/webclient.php",
                   [this](const httplib::Request &req, httplib::Response &res) {
                       const ServiceAnswer a = m_service.answer(requestOf(req));
                       res.status = a.status;
                       res.set_content(a.body, a.contentType.c_str());
                   });
    // Builds the handler for one folder. The pattern's single group, a name without slashes, goes
    // to publicFile, whose empty result becomes 404.
    const auto files = [this](const char *folder) {
        return [this, folder](const httplib::Request &req, httplib::Response &res) {
            const std::string path = m_service.publicFile(folder, req.matches[1]);
            if (path.empty())
                res.status = 404;
            else
                serveFile(path, res);
        };
    };
    m_server->Get(R"(/downloads/lang/([^/]+))", files("lang"));
    m_server->Get(R"(/downloads/dics/([^/]+))", files("dics"));
    // The updater asks for "/updatecenter/lrvzq//updateinfo.inf" with two slashes.
    m_server->Get(R"(/updatecenter/lrvzq/+([^/]+))", files("updatecenter"));
    m_server->set_exception_handler(
        [this](const httplib::Request &req, httplib::Response &res, std::exception_ptr) {
            if (m_service.config().log)
                m_service.config().log(req.remote_addr + " request failed inside the service");
            res.status = 500;
            res.set_content("", "text/plain");
        });
    m_server->set_error_handler([this](const httplib::Request &req, httplib::Response &res) {
        if (res.status == 413 && m_service.config().log)
            m_service.config().log(req.remote_addr + " request body too large");
    });
}

int HttpsServer::bind(const std::string &host, int port)
{
    // bind_to_any_port returns the chosen port or -1 itself; the bool of bind_to_port is brought
    // into the same form.
    if (port == 0)
        return m_server->bind_to_any_port(host.c_str());
    return m_server->bind_to_port(host.c_str(), port) ? port : -1;
}

bool HttpsServer::run()
{
    // Blocks the calling thread until the server stops.
    return m_server->listen_after_bind();
}

void HttpsServer::stop()
{
    m_server->stop();
}

} // namespace lrvzq::service
