#pragma once

#include "accounts/LoggedInUser.h"

#include <QDate>
#include <QString>

namespace lrvzq::bench {

// A ten-year diary of 10,000 entries with RTF bodies of 2 to 50 KB (fonts, colours, bold, italic,
// underline, bullet and numbered lists), written with the real store. The same seed gives the same
// bytes. The tree is cached in the system's temporary folder under a versioned name, so repeated
// runs only generate it once.
struct GeneratedDiary
{
    LoggedInUser user;
    int entries = 0;
    QDate first;
    QDate last;
};

GeneratedDiary generatedDiary();

} // namespace lrvzq::bench
