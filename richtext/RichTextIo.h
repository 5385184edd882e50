#pragma once

#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

// Entry bodies as byte streams: RTF, or plain 8-bit text written by the importers.
namespace lrvzq::RichText {

// Replaces the document's content. A stream beginning with "{\rtf" (after optional white space
// or BOM) is read as RTF; anything else as plain 8-bit text in codePage (a name such as
// "windows-1252", the default), one paragraph per line (CRLF, LF or CR). Never fails for
// damaged RTF; the error is only set for an unusable document pointer. report tells what the
// reader's limits left out.
[[nodiscard]] bool loadBytes(QTextDocument *doc, const QByteArray &bytes, QString *error = nullptr,
                             const QString &codePage = QStringLiteral("windows-1252"),
                             ReadReport *report = nullptr);
// The whole document as RTF.
QByteArray saveBytes(const QTextDocument &doc);
// Text of a body without building a document (fast path for searching every entry).
QString plainText(const QByteArray &bytes, const QString &codePage = QStringLiteral("windows-1252"),
                  ReadReport *report = nullptr);
// Plain 8-bit text split into paragraphs at CRLF, LF or CR.
QString decodePlainBody(const QByteArray &bytes,
                        const QString &codePage = QStringLiteral("windows-1252"));
// Cuts text (paragraphs separated by '\n') after its MaxParagraphs-th paragraph, as the RTF reader
// stops; true when it did.
bool cutToParagraphLimit(QString &text);
// Height in pixels that the rich text takes when laid out at widthPx with word wrapping, zoom 100
// %.
int measureRtfHeight(const QByteArray &rtf, int widthPx);

} // namespace lrvzq::RichText
