#include "search/EntryMatch.h"

namespace lrvzq {

namespace {

qsizetype firstMatch(const QString &plainText, const QString &text, bool caseSensitive)
{
    if (text.isEmpty())
        return -1;
    if (caseSensitive)
        return plainText.indexOf(text);
    // Lower-casing may change the length of a few characters; the position is only for the excerpt.
    return qMin(plainText.toLower().indexOf(text.toLower()), plainText.size() - 1);
}

bool isBreak(QChar c)
{
    return c.isSpace() || c.isPunct();
}

} // namespace

bool matchesEntry(const QString &text, bool caseSensitive, const QString &plainText,
                  const QString &title)
{
    if (QString::compare(title, text, Qt::CaseInsensitive) == 0)
        return true;
    if (caseSensitive)
        return plainText.contains(text);
    return plainText.toLower().contains(text.toLower());
}

QString matchExcerpt(const QString &plainText, const QString &text, bool caseSensitive, int before,
                     int after)
{
    const qsizetype at = firstMatch(plainText, text, caseSensitive);
    const qsizetype anchor = qMax<qsizetype>(at, 0);
    qsizetype from = qMax<qsizetype>(anchor - before, 0);
    qsizetype to = qMin<qsizetype>(anchor + (at >= 0 ? text.size() : 0) + after, plainText.size());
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
