#include "richtext/RichTextIo.h"

#include "richtext/RtfCodePages.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cmath>

namespace lrvzq::RichText {

QString decodePlainBody(const QByteArray &bytes, const QString &codePage)
{
    QString text = rtf::decode8Bit(bytes, rtf::codePageFromName(codePage));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool loadBytes(QTextDocument *doc, const QByteArray &bytes, QString *error, const QString &codePage)
{
    if (!doc) {
        if (error)
            *error = QStringLiteral("no document");
        return false;
    }
    if (RtfReader::isRtf(bytes))
        return RtfReader::read(doc, bytes, error);
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(decodePlainBody(bytes, codePage));
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return true;
}

QByteArray saveBytes(const QTextDocument &doc)
{
    return RtfWriter::write(doc);
}

QString plainText(const QByteArray &bytes, const QString &codePage)
{
    if (RtfReader::isRtf(bytes))
        return RtfReader::plainText(bytes);
    return decodePlainBody(bytes, codePage);
}

int measureRtfHeight(const QByteArray &rtf, int widthPx)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    if (!loadBytes(&doc, rtf))
        return 0;
    doc.setTextWidth(widthPx);
    return int(std::ceil(doc.documentLayout()->documentSize().height()));
}

} // namespace lrvzq::RichText
