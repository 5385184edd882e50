#pragma once

#include "lang/Translate.h"

#include <QString>

namespace lrvzq::spelltext {

// Texts of the ribbon page, the context menu and the part's messages.
inline QString part(const char *key, const char *english)
{
    return translate(QStringLiteral("spelling"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

// Texts of the spell-check dialog.
inline QString dialog(const char *key, const char *english)
{
    return translate(QStringLiteral("dialog_spellcheck"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

} // namespace lrvzq::spelltext
