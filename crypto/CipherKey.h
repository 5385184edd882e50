#pragma once

#include <QString>

namespace lrvzq {

// The key text every program uses unless the program settings name another one.
QString defaultCipherKeyText();

// The key text in force for this process. Programs set it once at start-up from their settings;
// an empty text restores the built-in default. Safe to call from any thread.
QString cipherKeyText();
void setCipherKeyText(const QString &keyText);

} // namespace lrvzq
