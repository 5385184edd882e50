/*
 * Carries out web transfers through a libcurl that is loaded at run time. Transfer wraps one
 * libcurl handle: its constructor applies the shared settings, the caller then points the sink at
 * a buffer or device and adds options, and run() performs the transfer and sorts the outcome into
 * a WebFailure. performWebRequest builds a POST body for the service on top of it, and downloadUrl
 * streams a file to a device. Both block their thread until the transfer ends, and neither makes
 * the translated failure text, which webFailureText supplies later.
 */
#include "online/WebRequest.h"

#include "online/CurlLibrary.h"
#include "online/MultipartFormData.h"
#include "online/OnlineState.h"

#include "lang/Translate.h"

#include <QFile>
#include <QIODevice>
#include <QUrl>

namespace lrvzq {

namespace {

constexpr qint64 kMaxUploadFile = 10 * 1024 * 1024;

struct Sink
{
    // Either buffer or device receives the data. writeBody tries buffer first and uses device
    // without a null check, so one of them must be set before run().
    QByteArray *buffer = nullptr;
    QIODevice *device = nullptr;
    qint64 written = 0;
    qint64 limit = 0;
    bool tooLarge = false;
};

// libcurl calls this for every piece of the body, and any return value other than the piece's size
// aborts the transfer. The limit is tested before anything is stored: with a limit of 100 and 90
// bytes written, a piece of 20 is refused whole, while a piece of 10 still fits.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const qint64 n = qint64(size * count);
    if (sink->written + n > sink->limit) {
        sink->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    if (sink->buffer)
        sink->buffer->append(data, n);
    else if (sink->device->write(data, n) != n)
        return 0;
    sink->written += n;
    return size_t(n);
}

// A non-zero result makes libcurl abort, so the caller's "true, go on" has to be turned into 0.
int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    const auto *progress = static_cast<const DownloadProgress *>(user);
    return (*progress)(qint64(now), qint64(total)) ? 0 : 1;
}

// A handle with the settings every transfer shares; freed with its owner.
class Transfer
{
public:
    // When the library or the handle is missing, the constructor stops early and leaves m_curl
    // null. set() and addHeader() then do nothing, so callers can configure the object without
    // checks and learn the reason from run().
    Transfer(const WebClientSetup &setup, const QString &url, const char *protocols)
        : m_api(curlFunctions(&m_loadError))
    {
        if (!m_api)
            return;
        m_curl = m_api->easyInit();
        if (!m_curl)
            return;
        m_url = url.toUtf8();
        m_caFile = setup.settings.caFile.toUtf8();
        set(CURLOPT_URL, m_url.constData());
        set(CURLOPT_PROTOCOLS_STR, protocols);
        set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        set(CURLOPT_NOSIGNAL, 1L);
        // One setting drives both the connect time-out and the stall limit. 45000 ms gives 45 s of
        // silence; 500 ms would divide down to 0, which switches libcurl's stall check off, so at
        // least 1 s is used.
        const long timeoutMs = setup.settings.timeoutMs;
        set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // No byte for the time-out (45 s) ends the transfer, however long a large download takes
        // as a whole.
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, qMax(1L, timeoutMs / 1000));
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caFile.isEmpty())
            set(CURLOPT_CAINFO, m_caFile.constData());
        set(CURLOPT_ERRORBUFFER, static_cast<char *>(m_errorText));
        set(CURLOPT_WRITEFUNCTION, &writeBody);
        set(CURLOPT_WRITEDATA, static_cast<void *>(&m_sink));
        // The proxy comes from https_proxy / no_proxy as libcurl reads them by itself.
    }
    ~Transfer()
    {
        if (!m_api)
            return;
        m_api->slistFreeAll(m_headers);
        m_api->easyCleanup(m_curl);
    }
    // libcurl keeps raw pointers to m_errorText and m_sink inside this object, so a copy would
    // leave the handle writing into the wrong one and would free the handle twice.
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    // curl_easy_setopt through the loaded library; nothing without a handle.
    template<typename Value> void set(CURLoption option, Value value)
    {
        if (m_curl)
            m_api->easySetopt(m_curl, option, value);
    }
    Sink &sink() { return m_sink; }
    void addHeader(const QByteArray &line)
    {
        if (!m_curl)
            return;
        // The list has to stay alive until the transfer is over, so it is freed in the destructor
        // and not here. The option is set again after each append because the first append is what
        // creates the list.
        m_headers = m_api->slistAppend(m_headers, line.constData());
        set(CURLOPT_HTTPHEADER, m_headers);
    }

    WebReply run()
    {
        WebReply reply;
        if (!m_api) {
            reply.failure = WebFailure::NoLibrary;
            reply.detail = m_loadError;
            return reply;
        }
        if (!m_curl) {
            reply.failure = WebFailure::Transfer;
            reply.detail = QStringLiteral("libcurl could not start a transfer");
            return reply;
        }
        // An empty buffer afterwards means libcurl gave no specific text, and the general text for
        // the result code is used instead.
        m_errorText[0] = '\0';
        const CURLcode rc = m_api->easyPerform(m_curl);
        m_api->easyGetinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply.status);
        // The order of these tests matters. A body over the limit also ends with a write error, so
        // tooLarge is tested before rc, or the user would see only the general transfer text. The
        // status counts only once the transfer itself succeeded, and an empty body only with a
        // status from 200 to 299.
        if (m_sink.tooLarge) {
            reply.failure = WebFailure::TooLarge;
        } else if (rc != CURLE_OK) {
            reply.failure = WebFailure::Transfer;
            reply.detail
                = QString::fromUtf8(m_errorText[0] ? m_errorText : m_api->easyStrerror(rc));
        } else if (reply.status < 200 || reply.status >= 300) {
            reply.failure = WebFailure::HttpStatus;
        } else if (m_sink.written == 0) {
            reply.failure = WebFailure::EmptyAnswer;
        } else {
            reply.ok = true;
        }
        return reply;
    }

private:
    // Must stay declared before m_api: members are initialised in this order, and m_api's
    // initialiser hands the address of this string to curlFunctions.
    QString m_loadError;
    const CurlFunctions *m_api = nullptr;
    CURL *m_curl = nullptr;
    QByteArray m_url;
    QByteArray m_caFile;
    curl_slist *m_headers = nullptr;
    char m_errorText[CURL_ERROR_SIZE] = {};
    Sink m_sink;
};

QString text(const char *key, const char *english)
{
    return translate(QStringLiteral("webclient"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

} // namespace

QString webFailureText(const WebReply &reply)
{
    switch (reply.failure) {
    case WebFailure::None:
        return QString();
    case WebFailure::Transfer:
        return reply.detail;
    case WebFailure::HttpStatus:
        return text("msg_httpstatus", "The server answered with status %1.").arg(reply.status);
    case WebFailure::EmptyAnswer:
        return text("msg_emptyanswer", "The server's answer is empty.");
    case WebFailure::TooLarge:
        return text("msg_toolarge", "The server's answer is larger than allowed.");
    case WebFailure::CannotRead:
        return text("msg_cannotread", "%1 cannot be read or is too large.").arg(reply.detail);
    case WebFailure::CannotWrite:
        return text("msg_cannotwrite", "%1 cannot be written.").arg(reply.detail);
    case WebFailure::WrongKind:
        return text("msg_wrongkind",
                    "The downloaded file is not of the expected kind and was not installed.");
    case WebFailure::BadAnswer:
        return text("msg_badanswer", "The server's answer cannot be read.");
    case WebFailure::BadName:
        return text("msg_badname", "The download address does not name a plain file: %1")
            .arg(reply.detail);
    case WebFailure::NoLibrary:
        return text("msg_nolibrary",
                    "The library for web transfers (libcurl) could not be loaded: %1")
            .arg(reply.detail);
    }
    return QString();
}

WebFields fieldsFromLines(const QStringList &lines)
{
    WebFields fields;
    for (const QString &line : lines) {
        // Only the first "=" splits, so "a=b=c" becomes the name "a" with the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            fields.append({line, QString()});
        else
            fields.append({line.left(eq), line.mid(eq + 1)});
    }
    return fields;
}

QByteArray formEncode(const WebFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are both encoded, so a "&" or "=" inside them cannot be taken for a
        // separator: "a b" with "1&2" gives "a%20b=1%262". Even an empty pair adds "=", which
        // keeps the test for the first pair correct.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

WebFields standardFields(const WebClientSetup &setup, int task)
{
    return {{QStringLiteral("key"), task == 8 ? QString() : setup.clientKey()},
            {QStringLiteral("api"), QString::number(getApiVersion())},
            {QStringLiteral("task"), QString::number(task)}};
}

// Only https is allowed and redirects are not followed, so a 3xx answer ends as HttpStatus. The
// standard fields go first, then the request's own in their given order.
WebReply performWebRequest(const WebClientSetup &setup, const WebRequest &request)
{
    Transfer transfer(setup, setup.settings.serviceUrl(), "https");
    QByteArray answer;
    transfer.sink() = Sink{&answer, nullptr, 0, kMaxAnswerBytes, false};
    transfer.addHeader("CVCOM-SEC-MODE: " + setup.settings.secMode.toUtf8());
    const WebFields fields = standardFields(setup, request.task) + request.fields;

    QByteArray body;
    if (request.form == WebRequest::FormEncoded) {
        body = formEncode(fields);
        transfer.addHeader("Content-Type: application/x-www-form-urlencoded");
    } else {
        MultipartFormData multipart;
        for (const auto &[name, value] : fields)
            multipart.addFormField(name, value);
        if (request.form == WebRequest::MultipartWithFile) {
            QFile file(request.filePath);
            if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxUploadFile) {
                WebReply reply;
                reply.error
                    = QStringLiteral("%1 cannot be read or is too large.").arg(request.filePath);
                return reply;
            }
            multipart.addFile(request.fileField, request.filePath, QString(), file.readAll());
        }
        multipart.prepareStreamForDispatch();
        body = multipart.body();
        transfer.addHeader("Content-Type: " + multipart.requestContentType().toLatin1());
    }
    transfer.set(CURLOPT_POST, 1L);
    // libcurl does not copy this data, so body must stay unchanged until run() returns. The size
    // is passed explicitly because an uploaded file may contain zero bytes, at which libcurl would
    // otherwise stop counting.
    transfer.set(CURLOPT_POSTFIELDS, body.constData());
    transfer.set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    WebReply reply = transfer.run();
    // Filled for failed transfers too, so a reply with an error status still carries the page that
    // came with it. Callers have to test ok before using the body.
    reply.body = answer;
    return reply;
}

// Follows up to five redirects, within http and https. Data goes to target as it arrives and error
// pages are not held back, so after a failed reply target may contain partial or unrelated
// content. libcurl gets only the address of progress, which is enough because run() returns before
// the reference ends.
WebReply downloadUrl(const WebClientSetup &setup, const QString &url, QIODevice *target,
                     qint64 maxBytes, const DownloadProgress &progress)
{
    Transfer transfer(setup, url, "http,https");
    transfer.sink() = Sink{nullptr, target, 0, maxBytes, false};
    transfer.set(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.set(CURLOPT_MAXREDIRS, 5L);
    if (progress) {
        transfer.set(CURLOPT_NOPROGRESS, 0L);
        transfer.set(CURLOPT_XFERINFOFUNCTION, &onProgress);
        transfer.set(CURLOPT_XFERINFODATA, static_cast<const void *>(&progress));
    }
    return transfer.run();
}

} // namespace lrvzq
