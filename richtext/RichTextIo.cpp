/*
 * Turns a byte stream into a document or a string, choosing between RTF and plain 8-bit text with
 * RtfReader::isRtf(). loadBytes() and plainText() share decodePlainBody() and
 * cutToParagraphLimit() for plain text, so both stop at the same paragraph. Saving goes through
 * RtfWriter, whichever form was loaded.
 */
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
    // CRLF goes first; replacing single CRs before it would turn each CRLF into two paragraph
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool cutToParagraphLimit(QString &text)
{
    qsizetype at = -1;
    for (int n = 0; n < MaxParagraphs; ++n) {
        at = text.indexOf(u'\n', at + 1);
        if (at < 0)
            return false;
    }
    // With a limit of 3, "a\nb\nc\nd" is cut to "a\nb\nc", but "a\nb\nc\n" stays whole because
    // nothing follows its third break.
    if (at == text.size() - 1)
        return false; // only the break that ends the last paragraph
    text.truncate(at);
    return true;
}

bool loadBytes(QTextDocument *doc, const QByteArray &bytes, QString *error, const QString &codePage,
               ReadReport *report)
{
    if (report)
        *report = {};
    if (!doc) {
        if (error)
            *error = QStringLiteral("no document");
        return false;
    }
    if (RtfReader::isRtf(bytes))
        return RtfReader::read(doc, bytes, error, report);
    const bool undo = doc->isUndoRedoEnabled();
    // The load is not recorded for undo; the caller's setting returns below.
    doc->setUndoRedoEnabled(false);
    QString text = decodePlainBody(bytes, codePage);
    const bool cut = cutToParagraphLimit(text);
    if (report)
        report->cut = cut;
    doc->setPlainText(text);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return true;
}

QByteArray saveBytes(const QTextDocument &doc)
{
    return RtfWriter::write(doc);
}

QString plainText(const QByteArray &bytes, const QString &codePage, ReadReport *report)
{
    if (report)
        *report = {};
    if (RtfReader::isRtf(bytes))
        return RtfReader::plainText(bytes, report);
    QString text = decodePlainBody(bytes, codePage);
    const bool cut = cutToParagraphLimit(text);
    if (report)
        report->cut = cut;
    return text;
}

int measureRtfHeight(const QByteArray &rtf, int widthPx)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    if (!loadBytes(&doc, rtf))
        return 0;
    doc.setTextWidth(widthPx);
    // Rounded up so that a fractional height does not clip the last line.
    return int(std::ceil(doc.documentLayout()->documentSize().height()));
}

} // namespace lrvzq::RichText
