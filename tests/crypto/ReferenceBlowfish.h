#pragma once

#include <QByteArray>
#include <QString>

// A plain block-by-block model of the file and text modes, written straight from the rules with
// raw BF_ecb_encrypt calls and nothing shared with the library, to check the library against.
namespace reference {

QByteArray keyTextBytes(const QString &keyText); // UTF-16LE
QByteArray cbcWithTail(const QByteArray &key8, const QByteArray &plain);
QByteArray cfb8(const QByteArray &key8, const QByteArray &plain);
QByteArray ecbEncrypt(const QByteArray &key, const QByteArray &block8);

} // namespace reference
