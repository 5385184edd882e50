#include "search/EntryMatch.h"

#include <QHash>
#include <QList>

#include <cstring>

namespace lrvzq {

namespace {

bool isBreak(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// Lower-casing text as a whole changes its length only for U+0130 (to "i" and a combining dot);
// characters outside the BMP come as surrogate pairs. Without either, it is the per-character
// mapping below, so the search needs no lower-cased copy of every entry.
bool lowersCharByChar(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() == 0x130 || c.isSurrogate())
            return false;
    }
    return true;
}

inline char16_t lower(char16_t c)
{
    if (c < 0x80)
        return char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
    return QChar::toLower(c);
}

qsizetype indexOfLowered(const QString &haystack, const QString &needle)
{
    const qsizetype n = needle.size();
    const char16_t *h = reinterpret_cast<const char16_t *>(haystack.constData());
    const char16_t *w = reinterpret_cast<const char16_t *>(needle.constData());
    const char16_t first = w[0];
    for (qsizetype i = 0, last = haystack.size() - n; i <= last; ++i) {
        if (lower(h[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && lower(h[i + k]) == w[k])
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

} // namespace

qsizetype matchPosition(const QString &plainText, const QString &text, bool caseSensitive)
{
    if (caseSensitive)
        return plainText.indexOf(text);
    const QString needle = text.toLower();
    if (needle.isEmpty())
        return 0;
    if (!lowersCharByChar(plainText))
        return plainText.toLower().indexOf(needle);
    return indexOfLowered(plainText, needle);
}

bool matchesEntry(const QString &text, bool caseSensitive, const QString &plainText,
                  const QString &title)
{
    return QString::compare(title, text, Qt::CaseInsensitive) == 0
           || matchPosition(plainText, text, caseSensitive) >= 0;
}

QString excerptAround(const QString &plainText, qsizetype at, qsizetype matchLength, int before,
                      int after)
{
    // A position in the lower-cased text may lie a little past the end of the original.
    const qsizetype anchor = qBound<qsizetype>(0, at, plainText.size());
    qsizetype from = qMax<qsizetype>(anchor - before, 0);
    qsizetype to = qMin<qsizetype>(anchor + (at >= 0 ? matchLength : 0) + after, plainText.size());
    // Whole words only: move the cuts outwards to the next break, as far as a word's length allows.
    for (int steps = 0; from > 0 && !isBreak(plainText[from - 1]) && steps < 20; ++steps)
        --from;
    for (int steps = 0; to < plainText.size() && !isBreak(plainText[to]) && steps < 20; ++steps)
        ++to;
    QString excerpt = plainText.mid(from, to - from).simplified();
    if (from > 0)
        excerpt.prepend(QStringLiteral("… "));
    if (to < plainText.size())
        excerpt.append(QStringLiteral(" …"));
    return excerpt;
}

} // namespace lrvzq

namespace lrvzq {

namespace {

constexpr qsizetype Special = -2; // a character whose lowering needs the whole text

bool validUtf16(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return false;
    }
    return true;
}

inline uchar byteAt(QByteArrayView b, qsizetype i)
{
    return uchar(b[i]);
}

// The length of the UTF-8 sequence a lead byte starts (1 for anything else, so a walk never stops).
inline int sequenceLength(uchar lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// For each character, the other characters of the BMP that lower to it (built once).
const QHash<char16_t, QList<char16_t>> &upperForms()
{
    static const QHash<char16_t, QList<char16_t>> forms = [] {
        QHash<char16_t, QList<char16_t>> f;
        for (char32_t c = 0; c < 0x10000; ++c) {
            const auto u = char16_t(c);
            if (!QChar::isSurrogate(c) && lower(u) != u)
                f[lower(u)].append(u);
        }
        return f;
    }();
    return forms;
}

} // namespace

Utf8Matcher::Utf8Matcher(const QString &text, bool caseSensitive)
    : m_text(text)
    , m_caseSensitive(caseSensitive)
{
    if (caseSensitive) {
        m_decode = !validUtf16(text);
        m_utf8 = text.toUtf8();
        return;
    }
    m_lower = text.toLower();
    for (const QChar c : m_lower)
        m_decode = m_decode || c.isSurrogate();
    if (m_decode || m_lower.isEmpty())
        return;
    // Every character that lowers to the first one may start a match: its first byte is a lead.
    const char16_t first = m_lower[0].unicode();
    QList<char16_t> starts = upperForms().value(first);
    if (lower(first) == first)
        starts.append(first);
    for (const char16_t c : starts) {
        m_lead[c < 0x80 ? c : c < 0x800 ? 0xC0 | (c >> 6) : 0xE0 | (c >> 12)] = true;
    }
    // U+0130 (C4 B0) and characters beyond the BMP (F0..F4) must be seen before a match.
    m_lead[0xC4] = true;
    for (int b = 0xF0; b < 0x100; ++b)
        m_lead[b] = true;
    for (int b = 0; b < 0xF0; ++b) {
        if (m_lead[b])
            m_leadBytes += char(b);
    }
}

bool Utf8Matcher::storable(const QString &text)
{
    return validUtf16(text);
}

bool Utf8Matcher::titleMatches(const QString &title) const
{
    return QString::compare(title, m_text, Qt::CaseInsensitive) == 0;
}

// Whether the characters at byte at lower to the search text; Special for a character that needs
// the whole-text lowering.
bool Utf8Matcher::loweredAt(QByteArrayView utf8, qsizetype at) const
{
    const qsizetype size = utf8.size();
    for (const QChar want : m_lower) {
        if (at >= size)
            return false;
        const uchar b0 = byteAt(utf8, at);
        char16_t c;
        if (b0 < 0x80) {
            c = b0;
            at += 1;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && at + 1 < size) {
            c = char16_t(((b0 & 0x1F) << 6) | (byteAt(utf8, at + 1) & 0x3F));
            at += 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 && at + 2 < size) {
            c = char16_t(((b0 & 0x0F) << 12) | ((byteAt(utf8, at + 1) & 0x3F) << 6)
                         | (byteAt(utf8, at + 2) & 0x3F));
            at += 3;
        } else {
            return false;
        }
        if (lower(c) != want.unicode())
            return false;
    }
    return true;
}

qsizetype Utf8Matcher::findLowered(QByteArrayView utf8) const
{
    const qsizetype size = utf8.size();
    const auto *p = reinterpret_cast<const uchar *>(utf8.data());
    for (qsizetype i = 0; i < size; ++i) {
        if (!m_lead[p[i]])
            continue;
        if (p[i] >= 0xF0 || (p[i] == 0xC4 && i + 1 < size && p[i + 1] == 0xB0))
            return Special;
        if (loweredAt(utf8, i)) {
            // A special character inside the match decides it the slow way too.
            const qsizetype end = qMin(size, i + 3 * m_lower.size());
            for (qsizetype k = i; k < end; ++k) {
                if (p[k] >= 0xF0 || (p[k] == 0xC4 && k + 1 < size && p[k + 1] == 0xB0))
                    return Special;
            }
            return i;
        }
    }
    return NoMatch;
}

QString Utf8Matcher::excerptAt(QByteArrayView utf8, qsizetype at) const
{
    // excerptAround over a window of the text: 61 UTF-16 units before the anchor and the match
    // plus 81 after it are more than its cuts can reach, so the cuts and marks come out the same.
    constexpr int Before = 61;
    constexpr int After = 81;
    const qsizetype anchor = at < 0 ? 0 : at;
    qsizetype start = anchor;
    qsizetype unitsBefore = 0;
    while (start > 0 && unitsBefore < Before) {
        --start;
        while (start > 0 && (byteAt(utf8, start) & 0xC0) == 0x80)
            --start;
        unitsBefore += byteAt(utf8, start) >= 0xF0 ? 2 : 1;
    }
    qsizetype end = anchor;
    const qsizetype need = (at < 0 ? 0 : m_text.size()) + After;
    for (qsizetype units = 0; end < utf8.size() && units < need;) {
        const int len = sequenceLength(byteAt(utf8, end));
        end += len;
        units += len == 4 ? 2 : 1;
    }
    end = qMin(end, utf8.size());
    const QString window = QString::fromUtf8(utf8.sliced(start, end - start));
    return excerptAround(window, at < 0 ? -1 : unitsBefore, m_text.size());
}

Utf8Matcher::Match Utf8Matcher::find(QByteArrayView utf8, bool titleMatch) const
{
    Match m;
    qsizetype at = Special;
    if (!m_decode) {
        if (m_caseSensitive) {
            const void *hit = m_utf8.isEmpty() || utf8.isEmpty()
                                  ? nullptr
                                  : memmem(utf8.data(), size_t(utf8.size()), m_utf8.constData(),
                                           size_t(m_utf8.size()));
            at = m_utf8.isEmpty() ? 0
                 : hit            ? static_cast<const char *>(hit) - utf8.data()
                                  : NoMatch;
        } else {
            at = m_lower.isEmpty() ? 0 : findLowered(utf8);
        }
    }
    if (at == Special) {
        const QString text = QString::fromUtf8(utf8);
        at = matchPosition(text, m_text, m_caseSensitive);
        if (at >= 0 || titleMatch)
            m.excerpt = excerptAround(text, at, m_text.size());
        m.byteAt = at < 0 ? NoMatch : at;
        return m;
    }
    if (at >= 0 || titleMatch)
        m.excerpt = excerptAt(utf8, at);
    m.byteAt = at;
    return m;
}

} // namespace lrvzq
