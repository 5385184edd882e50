#include "search/EntryMatch.h"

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
