#pragma once

#include "online/WebRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

namespace lrvzq {

// One request on its own worker thread. The caller starts it and waits (runWebRequest) while its
// thread keeps handling events; the reply belongs to the worker until getFinishedStatus() is true.
class webclientThread : public QThread
{
    Q_OBJECT
public:
    webclientThread(WebClientSetup setup, WebRequest request, QObject *parent = nullptr);
    ~webclientThread() override;

    bool getFinishedStatus() const { return m_isFinished.load(); }
    const WebReply &reply() const { return m_reply; }

protected:
    void run() override;

private:
    WebClientSetup m_setup;
    WebRequest m_request;
    WebReply m_reply;
    std::atomic_bool m_isFinished{false};
};

// Waits up to ms while the thread's events are handled.
void waitWithMessages(int ms);

// Runs request on a worker thread with this run's setup and returns its reply; the calling thread
// handles its events meanwhile (callers that must not be re-entered disable their window).
// A failed transfer comes back with error := "Error encountered during the request:", a line
// break and the transfer's own text.
WebReply runWebRequest(const WebRequest &request);

// The service's error words: false with the user's message for "unknown api", "unknown usr" and
// "wrong pw" (the whole answer, exactly); true and "no error" for anything else.
[[nodiscard]] bool checkResponse(const QByteArray &answer, QString *message);

// One element of an answer: its name, its own text and its child elements.
struct AnswerElement
{
    QString name;
    QString text;
    QList<AnswerElement> children;

    const AnswerElement *child(const QString &childName) const;
    // The text of a child; empty when it is missing.
    QString childText(const QString &childName) const;
    // A child's text as a decimal 64-bit number narrowed to 32 bits; -1 when missing or no number.
    int childInt(const QString &childName) const;
};

// Reads an answer as XML. Element names that begin with a digit ("1", "2", ...) are accepted.
// A document type declaration is refused outright, so nothing is loaded, fetched or expanded.
// False for anything that is not one well-formed document within the size bound.
[[nodiscard]] bool parseAnswer(const QByteArray &answer, AnswerElement *root);

// One entry of the list of downloadable dictionaries (task 0) or languages (task 1).
struct DownloadItem
{
    int id = 0; // its 1-based position
    QString langName, langCode, version, author, dlURL, www;
};
// The items of a list answer, looked up by number from 1 until one is missing.
[[nodiscard]] bool parseDownloadList(const QByteArray &answer, QList<DownloadItem> *items);

// Runs task 0 (dictionaries) or 1 (languages); the raw answer when it is accepted, else false and
// the user's message.
[[nodiscard]] bool fetchDownloadList(int task, QByteArray *answer, QString *message);

// Logs the online account in (task 2): the customer id (> 0) or 0 / a negative value, with the
// user's message for an unknown mail (-1), a wrong password (-2) or a failed request.
int loginOnlineAccount(const QString &mail, const QString &password, QString *message);

} // namespace lrvzq
