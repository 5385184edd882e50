/*
 * Splits text into words and walks them until a caller's test rejects one. Each step of
 * findRejectedWord restarts nextWord at the end of the previous word, so the walk keeps no state
 * and can resume from an offset.
 */
#include "spelling/SpellWalk.h"

namespace lrvzq {

namespace {

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x2018);
}

} // namespace

bool isWordSeparator(QChar c)
{
    static const QString separators = QStringLiteral(" <>!.,;:/\\|[]{}()+_=~&$%^*?#-@\"`\t\n\r");
    return separators.contains(c) || c == QChar::ParagraphSeparator || c == QChar::LineSeparator
           || c == QChar::ObjectReplacementCharacter || c == QChar::Nbsp;
}

WordSpan nextWord(const QString &text, qsizetype from)
{
    qsizetype p = qMax<qsizetype>(from, 0);
    const qsizetype n = text.size();
    while (p < n) {
        while (p < n && isWordSeparator(text.at(p)))
            ++p;
        qsizetype e = p;
        while (e < n && !isWordSeparator(text.at(e)))
            ++e;
        // In "'don't' x" the raw run is 0 to 7; trimming gives b = 1 and f = 6, so the word is
        // "don't" at 1.
        qsizetype b = p;
        qsizetype f = e;
        while (b < f && isApostrophe(text.at(b)))
            ++b;
        while (f > b && isApostrophe(text.at(f - 1)))
            --f;
        if (b < f)
            return {b, text.mid(b, f - b)};
        // A run of nothing but apostrophes leaves b == f and is passed over.
        p = e;
    }
    return {};
}

WordSpan findRejectedWord(const QString &text, qsizetype from,
                          const std::function<bool(const QString &)> &accept)
{
    for (WordSpan w = nextWord(text, from); w.isValid(); w = nextWord(text, w.end())) {
        if (!accept(w.word))
            return w;
    }
    return {};
}

} // namespace lrvzq
