#pragma once

#include "online/OnlineSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

namespace lrvzq {

using WebFields = QList<QPair<QString, QString>>;

// One request of the web client: the task, its extra fields in order and how it is sent.
struct WebRequest
{
    enum Form { FormEncoded, MultipartWithFile, FileDownload };

    int task = 0;
    WebFields fields;
    Form form = FormEncoded;
    QString fileField; // multipart: the file part's field name
    QString filePath;  // multipart: the file to send
};

// Why a request or download failed; the user's text is made on the user-interface thread.
enum class WebFailure {
    None,
    Transfer,
    HttpStatus,
    EmptyAnswer,
    TooLarge,
    CannotRead,
    CannotWrite,
    WrongKind,
    BadName,
    BadAnswer,
    NoLibrary // libcurl could not be loaded; detail says why
};

// What came back. ok only for a finished transfer with a success status and a non-empty body.
struct WebReply
{
    bool ok = false;
    long status = 0;
    QByteArray body;
    WebFailure failure = WebFailure::None;
    QString detail; // the transfer's own error text, or the file concerned
    QString error;  // the user's text, filled on the user-interface thread (webFailureText)
};

// The user's text for a failed reply (translated; user-interface thread only).
QString webFailureText(const WebReply &reply);

// Answers of the service are small; a larger one is cut off and counts as failed.
constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

// Splits "name=value" lines at their first "=" (a line without one is a name with empty value).
WebFields fieldsFromLines(const QStringList &lines);
// An application/x-www-form-urlencoded body: name=value pairs, percent-encoded, joined by "&".
QByteArray formEncode(const WebFields &fields);
// The fields every request starts with: key, api and task (task 8 sends an empty key).
WebFields standardFields(const WebClientSetup &setup, int task);

// Sends request to the service and waits for the answer (call it on a worker thread). TLS peer
// and host are always verified, against the system's CAs and the configured CA file.
WebReply performWebRequest(const WebClientSetup &setup, const WebRequest &request);

// Downloads url into the open file target (written from its start). progress gets bytes so far and
// the total (0 when unknown); returning false from it cancels. Bounded by maxBytes.
using DownloadProgress = std::function<bool(qint64 done, qint64 total)>;
WebReply downloadUrl(const WebClientSetup &setup, const QString &url, QIODevice *target,
                     qint64 maxBytes, const DownloadProgress &progress);

} // namespace lrvzq
