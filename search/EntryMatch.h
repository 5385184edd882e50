#pragma once

#include <QString>

namespace lrvzq {

// The match rule of a search: the plain text contains the search text (both lower-cased without
// caseSensitive), or the title equals it ignoring case. Titles are never searched for substrings.
bool matchesEntry(const QString &text, bool caseSensitive, const QString &plainText,
                  const QString &title);

// The words around the first occurrence of text in plainText on one line, cut at word boundaries
// and marked with "…" where cut; the beginning of the text when it does not occur (a title hit).
QString matchExcerpt(const QString &plainText, const QString &text, bool caseSensitive,
                     int before = 40, int after = 60);

} // namespace lrvzq
