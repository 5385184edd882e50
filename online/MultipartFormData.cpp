/*
 * Builds a multipart/form-data request body in memory by appending to one byte buffer. A part
 * opens with the boundary line and its headers, then its content follows as it is, and the CRLF
 * before the next boundary ends it. The parts must be complete before prepareStreamForDispatch
 * adds the closing boundary.
 */
#include "online/MultipartFormData.h"

namespace lrvzq {

namespace {

const char kCrLf[] = "\r\n";

} // namespace

// m_requestContentType is built from m_boundary, so m_boundary has to stay declared before it. 5
// March 2024, 14:07:09.042 gives 27 hyphens and 030524140709042.
MultipartFormData::MultipartFormData(const QDateTime &now)
    : m_boundary(QString(27, QLatin1Char('-')) + now.toString(QStringLiteral("MMddyyHHmmsszzz")))
    , m_requestContentType(QStringLiteral("multipart/form-data; boundary=") + m_boundary)
{
}

QByteArray MultipartFormData::escapeName(const QString &name)
{
    QByteArray out;
    for (char c : name.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

QString MultipartFormData::baseName(const QString &path)
{
    // lastIndexOf gives -1 without a separator, so cut + 1 is 0 and the whole name stays.
    const qsizetype cut
        = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void MultipartFormData::addFormField(const QString &name, const QString &value)
{
    // This CRLF belongs to the boundary that follows, not to the previous value; the first field
    // has no part to end.
    if (!m_initial)
        m_body += kCrLf;
    m_initial = false;
    m_body += "--" + m_boundary.toLatin1() + kCrLf;
    m_body += "Content-Disposition: form-data; name=\"" + escapeName(name) + "\"" + kCrLf;
    m_body += kCrLf;
    m_body += value.toUtf8();
}

void MultipartFormData::addFile(const QString &name, const QString &fileName,
                                const QString &contentType, const QByteArray &data)
{
    m_body += kCrLf;
    m_body += "--" + m_boundary.toLatin1() + kCrLf;
    m_body += "Content-Disposition: form-data; name=\"" + escapeName(name) + "\"; filename=\""
              + escapeName(baseName(fileName)) + "\"" + kCrLf;
    QByteArray type = contentType.toLatin1();
    // A line break in the type would start another header line.
    type.replace('\r', ' ').replace('\n', ' ');
    m_body += "Content-Type: " + type + kCrLf + kCrLf;
    m_body += data;
}

void MultipartFormData::prepareStreamForDispatch()
{
    m_body += kCrLf;
    m_body += "--" + m_boundary.toLatin1() + "--" + kCrLf;
    m_initial = true;
}

} // namespace lrvzq
