#pragma once

#include "lang/Translate.h"

namespace lrvzq::editing {

// A text of the main window's language section. Callers loading many texts release the
// language file once afterwards (EditingCommands::loadLang does).
inline QString text(const char *key, const char *english)
{
    return translate(QStringLiteral("main"), QLatin1String(key), QString::fromUtf8(english));
}

// A text needed once while a command runs (a message): the language file is released at once.
inline QString messageText(const char *key, const char *english)
{
    const QString t = text(key, english);
    releaseLanguageFile();
    return t;
}

} // namespace lrvzq::editing
