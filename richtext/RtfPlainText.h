#pragma once

#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A second, lean reader for the text of RTF bodies only: one pass over the bytes with a small
// per-group state and no document model, for searching every entry. It gives exactly what
// RichText::plainText gives; what it does not model (footnotes, a read that would stop at a
// limit of BodyLimits.h) it hands back so the caller can use the full reader.
namespace lrvzq::rtf {

// Appends nothing and returns false when the bytes are not RTF or the body needs the full
// reader; otherwise replaces out's content with the text and returns true.
[[nodiscard]] bool extractPlainText(QByteArrayView rtf, QString &out);

} // namespace lrvzq::rtf

namespace lrvzq::RichText {

// The same result as plainText(bytes, codePage, report), through the lean reader where it can.
QString plainTextFast(const QByteArray &bytes,
                      const QString &codePage = QStringLiteral("windows-1252"),
                      ReadReport *report = nullptr);

} // namespace lrvzq::RichText
