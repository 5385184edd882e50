/*
 * Turns Base64 text into bytes without ever reporting an error, mapping each character to six bits
 * and each full group of four to up to three bytes.
 */
#include "crypto/Base64Lenient.h"

namespace lrvzq {

namespace {

quint32 sextet(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return 0; // "=" and anything outside the alphabet
}

} // namespace

QByteArray decodeBase64Lenient(const QString &text)
{
    const qsizetype groups = text.size() / 4;
    QByteArray out;
    out.reserve(groups * 3);
    for (qsizetype g = 0; g < groups; ++g) {
        const QChar *p = text.constData() + g * 4;
        // "QUI=" gives 16, 20, 8 and 0, together 0x414200; the bytes 0x41 and 0x42 are kept.
        const quint32 v
            = (sextet(p[0]) << 18) | (sextet(p[1]) << 12) | (sextet(p[2]) << 6) | sextet(p[3]);
        out.append(char(v >> 16));
        // Padding ends only its own group; decoding goes on with the next.
        if (p[2] == QLatin1Char('='))
            continue;
        out.append(char((v >> 8) & 0xFF));
        if (p[3] == QLatin1Char('='))
            continue;
        out.append(char(v & 0xFF));
    }
    return out;
}

} // namespace lrvzq
