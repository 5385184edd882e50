#pragma once

#include "service/LoginSessions.h"
#include "service/Storage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <semaphore>
#include <string>

namespace lrvzq::service {

struct ServiceConfig
{
    // Holds files/lang/, files/dics/, files/updatecenter/ (served) and pictures/ (note pictures).
    std::string root;
    // The value clients send in the CVCOM-SEC-MODE header.
    std::string secMode = "pqjuzct";
    // Base of the download addresses in the lists ("https://host:port"); empty: from the request.
    std::string publicUrl;
    std::chrono::seconds sessionIdle{30 * 60};
    int64_t maxNotesPerAccount = 10000;
    size_t maxNoteText = 64 * 1024;
    size_t maxPictureBytes = 10 * 1024 * 1024;
    int freeLoginFailures = 5;
    std::chrono::milliseconds failureDelay{500};
    std::function<void(const std::string &)> log;
};

struct FilePart
{
    std::string fieldName;
    std::string fileName;
    std::string data;
};

struct ServiceRequest
{
    std::map<std::string, std::string> fields;
    std::optional<FilePart> file;
    std::string secMode;
    std::string remoteAddress;
    std::string host;
};

struct ServiceAnswer
{
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
};

// The tasks of the diary's web client, without the HTTP around them. Bad input gets an error word
// and a log line.
class WebService
{
public:
    WebService(ServiceConfig config, Storage &storage);

    ServiceAnswer answer(const ServiceRequest &request);
    // The served file for a GET of folder ("lang", "dics", "updatecenter") and name; empty when
    // there is none or the name is not a plain file name.
    std::string publicFile(const std::string &folder, const std::string &name) const;

    const ServiceConfig &config() const { return m_config; }

private:
    ServiceConfig m_config;
    Storage &m_storage;
    LoginSessions m_sessions;
    FailureThrottle m_throttle;
    // Each password check takes 32 MB for a moment; a flood of logins waits here instead.
    std::counting_semaphore<> m_passwordChecks;

    ServiceAnswer refuse(const ServiceRequest &request, const std::string &word,
                         const std::string &why) const;
    ServiceAnswer downloadList(const ServiceRequest &request, bool languages) const;
    ServiceAnswer login(const ServiceRequest &request);
    ServiceAnswer notesTask(int task, const ServiceRequest &request);
    ServiceAnswer listNotes(int64_t account, const Day &day);
    ServiceAnswer createNote(const ServiceRequest &request, int64_t account, const Day &day);
    ServiceAnswer updateNote(const ServiceRequest &request, int64_t account, const Day &day);
    ServiceAnswer deleteNote(const ServiceRequest &request, int64_t account, const Day &day);
    ServiceAnswer monthCounts(const ServiceRequest &request, int64_t account);
    ServiceAnswer picture(const ServiceRequest &request, int64_t account);
    bool noteOf(const ServiceRequest &request, Note *note, std::string *why) const;
    bool attachPicture(const ServiceRequest &request, int64_t account, Note *note,
                       std::string *why);
    std::string storePicture(const ServiceRequest &request, int64_t account, std::string *why);
    std::string pictureDir(int64_t account) const;
    void log(const std::string &line) const;
};

// Plain file names only: letters, digits, "_", "-", "." and not starting with ".".
bool isPlainFileName(const std::string &name);
// The file extension a picture's first bytes show (".jpg", ".png", ...); empty for no picture.
std::string pictureExtension(const std::string &data);

} // namespace lrvzq::service
