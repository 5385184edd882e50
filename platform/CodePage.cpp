/*
 * Converts between bytes and QString for a code page given by name. Names are sorted into a few
 * kinds: Windows-1252 and Latin-1 and UTF-8 are handled directly, other names go to Qt's
 * converters, and a name Qt does not know is treated as Windows-1252 in both directions. The
 * default page is shared by the whole process behind a mutex, and calls that name no page read it
 * afresh.
 */
#include "platform/CodePage.h"

#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace lrvzq {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes (decoded as their C1 code points).
constexpr std::array<char16_t, 32> kCp1252High
    = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QMutex g_mutex;
QString g_current = QStringLiteral("windows-1252");

enum class Kind { Cp1252, Latin1, Utf8, Other };

Kind kindOf(const QString &name)
{
    const QString n = name.trimmed().toLower();
    // An empty name means the default page, as in setCurrent.
    if (n.isEmpty() || n == QLatin1String("windows-1252") || n == QLatin1String("cp1252")
        || n == QLatin1String("1252"))
        return Kind::Cp1252;
    if (n == QLatin1String("iso-8859-1") || n == QLatin1String("latin1")
        || n == QLatin1String("latin-1"))
        return Kind::Latin1;
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8"))
        return Kind::Utf8;
    return Kind::Other;
}

QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0)
            u = kCp1252High[b - 0x80];
        *dst++ = QChar(u);
    }
    return out;
}

// Reverse of decodeCp1252: U+0160 stands at index 10 of the table and becomes 0x8A.
char encodeCp1252Char(char16_t u, bool *ok)
{
    *ok = true;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u && u != 0)
            return char(0x80 + i);
    }
    // Code points of the unassigned bytes go back to the same byte, so U+0081 gives 0x81. U+0080
    // is refused, since byte 0x80 already means U+20AC.
    if (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] == 0)
        return char(u);
    *ok = false;
    return '?';
}

} // namespace

QString CodePage::current()
{
    // Returns a copy made under the lock, so a setCurrent on another thread cannot disturb the
    // caller.
    QMutexLocker lock(&g_mutex);
    return g_current;
}

void CodePage::setCurrent(const QString &name)
{
    QMutexLocker lock(&g_mutex);
    g_current = name.trimmed().isEmpty() ? QStringLiteral("windows-1252") : name.trimmed();
}

QString CodePage::decode(const QByteArray &bytes, const QString &codePage)
{
    switch (kindOf(codePage)) {
    case Kind::Cp1252:
        return decodeCp1252(bytes);
    case Kind::Latin1:
        return QString::fromLatin1(bytes);
    case Kind::Utf8:
        return QString::fromUtf8(bytes);
    case Kind::Other:
        break;
    }
    QStringDecoder decoder(codePage.toLatin1().constData());
    if (!decoder.isValid())
        return decodeCp1252(bytes);
    return decoder.decode(bytes);
}

QByteArray CodePage::encode(const QString &text, bool *lossless, const QString &codePage)
{
    bool allOk = true;
    QByteArray out;
    const Kind kind = kindOf(codePage);
    if (kind == Kind::Utf8) {
        out = text.toUtf8();
    } else if (kind == Kind::Other && QStringEncoder(codePage.toLatin1().constData()).isValid()) {
        QStringEncoder encoder(codePage.toLatin1().constData());
        out = encoder.encode(text);
        // Decoding the result again also catches characters that the converter replaced without
        // reporting an error.
        allOk = !encoder.hasError()
                && QStringDecoder(codePage.toLatin1().constData()).decode(out) == text;
    } else {
        out.reserve(text.size());
        for (const QChar ch : text) {
            bool ok = true;
            char c = '?';
            if (kind == Kind::Latin1) {
                ok = ch.unicode() <= 0xFF;
                c = ok ? char(ch.unicode()) : '?';
            } else {
                c = encodeCp1252Char(ch.unicode(), &ok);
            }
            allOk = allOk && ok;
            out.append(c);
        }
    }
    if (lossless)
        *lossless = allOk;
    return out;
}

// Runs the full conversion and drops the bytes, so its answer always agrees with encode.
bool CodePage::canEncode(const QString &text, const QString &codePage)
{
    bool ok = true;
    encode(text, &ok, codePage);
    return ok;
}

} // namespace lrvzq
