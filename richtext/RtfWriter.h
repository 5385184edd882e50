#pragma once

#include <QByteArray>

class QTextDocument;
class QTextDocumentFragment;

namespace lrvzq {

// Writes a QTextDocument as 7-bit RTF that this reader, Word, WordPad and LibreOffice read back
// with the same text and formatting: fonts, sizes, styles, colours, highlight, alignment,
// indents, bullet and numbered lists (\listtable/\ls plus the legacy \pn form for rich-edit
// readers), pictures (\pngblip/\jpegblip, metafiles written back as read) and the page colour
// (\viewbksp1 with {\*\background} fill colour).
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument &doc);
    static QByteArray write(const QTextDocumentFragment &fragment);
};

} // namespace lrvzq
