#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace lrvzq {

// A multipart/form-data body written part by part: the form fields first, then the files, then
// the closing boundary. The boundary is 27 hyphens and the creation time (mmddyyhhnnsszzz).
// Names and file names are escaped the HTML way (" CR LF as %22 %0D %0A), so no text can end
// its header line; a file's name is sent without its folders.
class MultipartFormData
{
public:
    explicit MultipartFormData(const QDateTime &now = QDateTime::currentDateTime());

    const QString &boundary() const { return m_boundary; }
    const QString &requestContentType() const { return m_requestContentType; }

    void addFormField(const QString &name, const QString &value);
    void addFile(const QString &name, const QString &fileName, const QString &contentType,
                 const QByteArray &data);
    // Writes the closing boundary; body() is then complete.
    void prepareStreamForDispatch();
    const QByteArray &body() const { return m_body; }

    static QByteArray escapeName(const QString &name);
    static QString baseName(const QString &path);

private:
    QString m_boundary;
    QString m_requestContentType;
    bool m_initial = true;
    QByteArray m_body;
};

} // namespace lrvzq
