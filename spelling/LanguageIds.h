#pragma once

#include <QString>

namespace lrvzq {

// Windows language identifiers (LCID) of dictionary locales, as packages and word lists use them.

// The LCID of a locale written "de-DE" or "de_DE". A locale not in the table is matched by its
// first two letters (the first table entry of that language); 1033 when nothing matches.
int languageIdForLocale(const QString &locale);

// The platform's name of a locale's language, e.g. "Deutsch (Deutschland)"; the locale itself when
// the platform does not know it.
QString languageDisplayName(const QString &locale);

} // namespace lrvzq
