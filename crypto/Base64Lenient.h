#pragma once

#include <QByteArray>
#include <QString>

namespace lrvzq {

// Decodes stored cipher texts the way every version of the program reads them: groups of four
// characters; a trailing group of fewer than four is ignored; "=" in third place gives one byte, in
// fourth place two bytes, else three. A character outside the alphabet does not stop decoding: it
// counts as the value 0 and keeps its place in the group.
QByteArray decodeBase64Lenient(const QString &text);

} // namespace lrvzq
