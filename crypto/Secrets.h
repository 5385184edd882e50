#pragma once

#include <QString>
#include <QStringList>

namespace lrvzq {

// The stored text of one secret (password, question, answer, online password): fresh key set-up
// with the program's key, EncryptString, Burn. Empty when the cipher cannot be set up.
QString encryptSecret(const QString &plain);
QString decryptSecret(const QString &stored);

// Several texts in one cipher run (one key set-up, each text continuing from the state the one
// before left, Burn at the end), as the online account's mail and pwd are stored. So a text can be
// decrypted only after the ones before it; an empty text consumes no cipher state. An empty list
// when the cipher cannot be set up.
QStringList encryptSecretRun(const QStringList &plain);
QStringList decryptSecretRun(const QStringList &stored);

} // namespace lrvzq
