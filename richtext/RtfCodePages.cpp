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
    case 255:
        return 437;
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
        const auto b = static_cast<unsigned char>(c);
        *d++ = QChar(b < 0x80 ? char16_t(b) : table[b - 0x80]);
    }
    return out;
}

} // namespace lrvzq::rtf
