#pragma once

#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

class QTextDocument;

// A body written out piece by piece, so that printing a large body never holds a second copy of
// it as one string.
namespace lrvzq::RichText {

using WriteText = std::function<void(QStringView)>;

// The text plainText() gives, followed by a line break when it does not end with one, handed to
// write paragraph by paragraph.
void writePlainText(const QByteArray &bytes, const QString &codePage, const WriteText &write,
                    ReadReport *report = nullptr);
// The document as an HTML page (paragraphs, lists, tables, character formats, web and mail links,
// pictures inside it as data: URIs: PNG and JPEG as stored, metafiles as the PNG drawn for
// display), handed to write paragraph by paragraph.
void writeHtml(const QTextDocument &doc, const WriteText &write);

} // namespace lrvzq::RichText
