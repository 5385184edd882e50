#pragma once

#include <QString>

namespace lrvzq {

// The match rule of a search: the plain text contains the search text (both lower-cased without
// caseSensitive), or the title equals it ignoring case. Titles are never searched for substrings.
bool matchesEntry(const QString &text, bool caseSensitive, const QString &plainText,
                  const QString &title);

// Where text first occurs in plainText under the rule above (-1: nowhere). Without caseSensitive
// the position is the one in the lower-cased plain text.
qsizetype matchPosition(const QString &plainText, const QString &text, bool caseSensitive);

// The words around position at (a match of length matchLength) on one line, cut at word
// boundaries and marked with "…" where cut; the beginning of the text when at is -1.
QString excerptAround(const QString &plainText, qsizetype at, qsizetype matchLength,
                      int before = 40, int after = 60);

} // namespace lrvzq
