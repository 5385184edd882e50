#pragma once

#include <QByteArray>
#include <QString>

namespace lrvzq {

// The update information is signed with the maker's Ed25519 key; the updater and the diary trust
// only information whose detached signature checks against the public key: the built-in one, or
// the program directory's "lorvenda_zq_system.ini" [update] publickey (Base64 of the 32-byte raw
// key) for an update center of one's own.
QByteArray builtInUpdatePublicKey();
QByteArray updatePublicKey(const QString &programDir);

// signature: the Base64 text of the signature file (blanks and line ends around it allowed).
[[nodiscard]] bool verifyUpdateInfo(const QByteArray &info, const QByteArray &signature,
                                    const QByteArray &publicKey);

// Signs info with an Ed25519 private key in PEM; the Base64 signature text with a line end, or
// false with the reason.
[[nodiscard]] bool signUpdateInfo(const QByteArray &info, const QByteArray &privateKeyPem,
                                  QByteArray *signature, QString *error);
// The raw public key (32 bytes) of an Ed25519 private key in PEM; empty when it is none.
QByteArray publicKeyOfPem(const QByteArray &privateKeyPem);

} // namespace lrvzq
