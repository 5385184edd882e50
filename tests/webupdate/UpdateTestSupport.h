#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace lrvzq::test {

// Writes a ZIP archive of the given members (name, content) to path; false when libzip fails.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members);

// A fresh Ed25519 key pair: the private key in PEM and the raw public key.
struct UpdateKey
{
    QByteArray privatePem;
    QByteArray publicRaw;
};
UpdateKey makeUpdateKey();

QString sha512Hex(const QByteArray &bytes);

} // namespace lrvzq::test
