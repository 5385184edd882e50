/*
 * Maps RTF charset numbers and code page names to code page numbers and decodes bytes with them.
 * Single-byte pages go through decode8Bit() and its table for the upper 128 values, while the four
 * double-byte pages go through DoubleByteDecoder, which relies on Qt's converters. isLeadByte()
 * tells which bytes begin a pair.
 */
#include "richtext/RtfCodePages.h"

namespace lrvzq::rtf {

int codePageForCharset(int charset)
{
    switch (charset) {
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 255:
        return 437;
    // 0 means that the charset selects no code page here.
    default:
        return 0;
    }
}

int codePageFromName(const QString &name)
{
    QString n = name.trimmed().toLower();
    if (n == u"utf-8" || n == u"utf8")
        return 65001;
    if (n == u"iso-8859-1" || n == u"latin1" || n == u"latin-1")
        return 28591;
    for (const QString &prefix :
         {QStringLiteral("windows-"), QStringLiteral("cp"), QStringLiteral("ibm")}) {
        if (n.startsWith(prefix)) {
            n = n.mid(prefix.size());
            break;
        }
    }
    bool ok = false;
    const int cp = n.toInt(&ok);
    // " CP1251 " is reduced to "1251" and accepted if upperHalf() has a table for it. Anything
    // else, such as "windows-abc", falls back to 1252.
    return ok && upperHalf(cp) ? cp : 1252;
}

QString decode8Bit(const QByteArray &bytes, int codePage)
{
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    if (codePage == 28591)
        return QString::fromLatin1(bytes);
    const char16_t *table = upperHalf(codePage);
    if (!table)
        table = upperHalf(1252);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (const char c : bytes) {
        // The unsigned copy matters: a plain char may be negative and would index before the
        // table. Byte 0x93 reads entry 0x13.
        const auto b = static_cast<unsigned char>(c);
        *d++ = QChar(b < 0x80 ? char16_t(b) : table[b - 0x80]);
    }
    return out;
}

namespace {

// The slot indexes both names and m_decoders in append(), so the orders must agree.
int doubleByteSlot(int codePage)
{
    switch (codePage) {
    case 932:
        return 0;
    case 936:
        return 1;
    case 949:
        return 2;
    case 950:
        return 3;
    default:
        return -1;
    }
}

} // namespace

bool isDoubleByte(int codePage)
{
    return doubleByteSlot(codePage) >= 0;
}

bool isLeadByte(int codePage, unsigned char b)
{
    // The gap from 0xA0 to 0xDF holds the single-byte katakana of this page.
    if (codePage == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return isDoubleByte(codePage) && b >= 0x81 && b <= 0xFE;
}

void DoubleByteDecoder::append(int codePage, QByteArrayView bytes, QString &out)
{
    const int slot = doubleByteSlot(codePage);
    if (slot < 0 || bytes.isEmpty())
        return;
    static const char *const names[] = {"windows-31j", "GBK", "windows-949", "Big5"};
    QStringDecoder &decoder = m_decoders[slot];
    // Each decoder is created on first use and then kept. Stateless means half a pair at the end
    // of one call is not carried into the next.
    if (!decoder.isValid())
        decoder = QStringDecoder(names[slot], QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        out += QChar(QChar::ReplacementCharacter);
        return;
    }
    const qsizetype at = out.size();
    // appendToBuffer() does not check for room, so the string is enlarged first and then cut to
    // what was written.
    out.resize(at + bytes.size() + 2);
    QChar *end = decoder.appendToBuffer(out.data() + at, bytes);
    out.resize(end - out.constData());
}

} // namespace lrvzq::rtf
