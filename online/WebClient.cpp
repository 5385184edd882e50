/*
 * Runs a web request on a worker thread while the calling thread keeps handling events, then turns
 * the answer into data. runWebRequest waits in a nested event loop and returns the reply. Its body
 * goes through checkResponse, which knows the service's plain error texts, and then through
 * parseAnswer, which builds a tree of AnswerElement. Download lists and logins take that whole
 * path here. As events are handled during the wait, code of the calling thread can run again
 * before a request returns.
 */
#include "online/WebClient.h"

#include "online/OnlineState.h"

#include "lang/Messages.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

namespace lrvzq {

namespace {

// Element names that begin with a digit get this prefix before reading and lose it after.
const QString kDigitPrefix = QStringLiteral("_n_");
// Limits the recursion of readElement; the root has depth 0, so elements down to depth 32 are read
// and a deeper one fails the answer.
constexpr int kMaxDepth = 32;

// Expects the reader on a start element and returns true once the matching end element is
// consumed, so the caller goes on with the next sibling. Children keep their order, and duplicates
// are kept too.
bool readElement(QXmlStreamReader &xml, AnswerElement *element, int depth)
{
    element->name = xml.name().toString();
    if (element->name.startsWith(kDigitPrefix))
        element->name = element->name.mid(kDigitPrefix.size());
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth >= kMaxDepth)
                return false;
            AnswerElement child;
            if (!readElement(xml, &child, depth + 1))
                return false;
            element->children.append(child);
            break;
        }
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, between children for instance, so it is joined
            // here and trimmed only at the end element.
            element->text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            element->text = element->text.trimmed();
            return true;
        // Document types and unresolved entities are refused, so an answer cannot bring its own
        // entity definitions. Predefined ones such as the ampersand arrive as ordinary characters.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        default:
            break;
        }
    }
    // Reached when the input breaks off or has an error before the end element.
    return false;
}

} // namespace

webclientThread::webclientThread(WebClientSetup setup, WebRequest request, QObject *parent)
    : QThread(parent)
    , m_setup(std::move(setup))
    , m_request(std::move(request))
{
}

webclientThread::~webclientThread()
{
    // run() uses the members of this class, so they must not go away while it runs; Qt also aborts
    // the program when a running QThread is destroyed.
    wait();
}

void webclientThread::run()
{
    m_reply = performWebRequest(m_setup, m_request);
    // Set last, since runWebRequest takes the flag as the sign that the reply is complete.
    m_isFinished = true;
}

void waitWithMessages(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

WebReply runWebRequest(const WebRequest &request)
{
    webclientThread worker(webClientSetup(), request);
    QEventLoop loop;
    // finished is emitted on the worker thread; queued, quit runs in the waiting thread's own
    // loop.
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start();
    // The finished signal ends the wait at once; the timer only keeps the loop from missing it.
    while (!worker.getFinishedStatus()) {
        // With the loop as context, a timer still pending when this function returns is dropped
        // together with the loop.
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The flag is set inside run(), slightly before the thread has ended; wait() closes that gap
    // before the reply is read.
    worker.wait();
    WebReply reply = worker.reply();
    if (!reply.ok)
        reply.error = msg(MSG_ERRORDURINGPOST) + QLatin1Char('\n') + webFailureText(reply);
    return reply;
}

bool checkResponse(const QByteArray &answer, QString *message)
{
    // The whole answer must equal the text; anything else, even one with a trailing line break,
    // counts as no error and is left to the parser.
    if (answer == "unknown api") {
        *message = msg(MSG_ERROR_WRONGAPI);
        return false;
    }
    if (answer == "unknown usr") {
        *message = msg(MSG_ERROR_UNKNOWNUSR);
        return false;
    }
    if (answer == "wrong pw") {
        *message = msg(MSG_ERROR_WRONGPW);
        return false;
    }
    *message = QStringLiteral("no error");
    return true;
}

const AnswerElement *AnswerElement::child(const QString &childName) const
{
    // With duplicate names the first one wins. The pointer refers into children, so it is valid
    // only as long as this element is unchanged.
    for (const AnswerElement &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

QString AnswerElement::childText(const QString &childName) const
{
    const AnswerElement *c = child(childName);
    return c ? c->text : QString();
}

int AnswerElement::childInt(const QString &childName) const
{
    bool ok = false;
    const qint64 value = childText(childName).toLongLong(&ok, 10);
    // Missing, empty and non-numeric texts such as "12a" all give -1, so callers that must tell a
    // missing value from -1 check child() first.
    return ok ? int(value) : -1;
}

// On false the root may hold a partly read tree, so callers must not use it.
bool parseAnswer(const QByteArray &answer, AnswerElement *root)
{
    *root = AnswerElement();
    if (answer.size() > kMaxAnswerBytes)
        return false;
    // XML names cannot begin with a digit, but the service's do. Opening and closing tags both get
    // the prefix: element 1 is read as _n_1, and readElement names it 1 again.
    static const QRegularExpression digitNames(QStringLiteral("<(/?)([0-9])"));
    const QString text = QString::fromUtf8(answer).replace(digitNames, QStringLiteral("<\\1")
                                                                           + kDigitPrefix + "\\2");
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!readElement(xml, root, 0))
                return false;
            // Nothing but white space and comments may follow the root.
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType t = xml.readNext();
                if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::DTD)
                    return false;
            }
            // Once the root is closed, running out of input is no failure; any other error, such
            // as text after the root, is.
            return !xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

bool parseDownloadList(const QByteArray &answer, QList<DownloadItem> *items)
{
    items->clear();
    AnswerElement root;
    if (!parseAnswer(answer, &root))
        return false;
    // Elements are numbered from 1 and a gap ends the list: 1, 2 and 4 give two items. Missing
    // details stay empty, and a list without items still returns true.
    for (int id = 1;; ++id) {
        const AnswerElement *e = root.child(QString::number(id));
        if (!e)
            break;
        items->append(DownloadItem{
            id, e->childText(QStringLiteral("langname")), e->childText(QStringLiteral("langcode")),
            e->childText(QStringLiteral("version")), e->childText(QStringLiteral("author")),
            e->childText(QStringLiteral("dlurl")), e->childText(QStringLiteral("www"))});
    }
    return true;
}

bool fetchDownloadList(int task, QByteArray *answer, QString *message)
{
    WebRequest request;
    request.task = task;
    const WebReply reply = runWebRequest(request);
    *answer = reply.body;
    if (!reply.ok) {
        *message = reply.error;
        return false;
    }
    // On success message becomes "no error", so the return value decides, not whether message is
    // empty.
    return checkResponse(reply.body, message);
}

// Returns the customer id when positive. 0 means a failed transfer, an error text or an answer
// without an id; negative values come from the id element and are passed on.
int loginOnlineAccount(const QString &mail, const QString &password, QString *message)
{
    message->clear();
    WebRequest request;
    request.task = 2;
    request.fields = {{QStringLiteral("mail"), mail}, {QStringLiteral("abc"), password}};
    const WebReply reply = runWebRequest(request);
    if (!reply.ok) {
        *message = reply.error;
        return 0;
    }
    // checkResponse writes "no error" on success, so a local takes it and message stays empty for
    // a good login.
    QString checked;
    if (!checkResponse(reply.body, &checked)) {
        *message = checked;
        return 0;
    }
    AnswerElement root;
    if (!parseAnswer(reply.body, &root) || !root.child(QStringLiteral("id")))
        return 0;
    const int id = root.childInt(QStringLiteral("id"));
    if (id == -2)
        *message = msg(MSG_ERROR_WRONGPW);
    else if (id == -1)
        *message = msg(MSG_ERROR_UNKNOWNUSR);
    return id;
}

} // namespace lrvzq
