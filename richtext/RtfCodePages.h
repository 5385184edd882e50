#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Single-byte code pages as Windows RTF writers use them (\ansicpg, \fcharset) and as the
// importers' 8-bit bodies are written. Kept here because the reader needs them per character.
namespace lrvzq::rtf {

// Unicode values of bytes 0x80-0xFF of a Windows/OEM code page, or nullptr when the code page
// is not one of 437, 850, 874, 1250-1258, 10000 (Mac Roman).
const char16_t *upperHalf(int codePage);

// Code page of an RTF \fcharset value; 0 when the charset means "the document's code page".
int codePageForCharset(int charset);

// "windows-1252", "cp1252", "1252", "ibm437", "cp850", "utf-8", "iso-8859-1" -> 1252, 1252, 1252,
// 437, 850, 65001, 28591. Unknown names give 1252, the code page the Windows versions wrote.
int codePageFromName(const QString &name);

// Decodes 8-bit text; code pages without a table fall back to Windows-1252.
QString decode8Bit(const QByteArray &bytes, int codePage);

// The East-Asian code pages whose characters take one or two bytes: 932, 936, 949, 950.
bool isDoubleByte(int codePage);
// Whether b is the first of the two bytes of a character in that double-byte code page.
bool isLeadByte(int codePage, unsigned char b);

// Decodes characters of the double-byte code pages through ICU (a table each would be large).
class DoubleByteDecoder
{
public:
    // Appends the character of one byte, or of a lead and a trail byte, to out.
    void append(int codePage, QByteArrayView bytes, QString &out);

private:
    QStringDecoder m_decoders[4];
};

} // namespace lrvzq::rtf
