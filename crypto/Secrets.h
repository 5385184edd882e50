#pragma once

#include <QString>

namespace lrvzq {

// The stored text of one secret (password, question, answer, online password): fresh key set-up
// with the program's key, EncryptString, Burn. Empty when the cipher cannot be set up.
QString encryptSecret(const QString &plain);
QString decryptSecret(const QString &stored);

} // namespace lrvzq
