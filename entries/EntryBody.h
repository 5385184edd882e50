#pragma once

#include "richtext/BodyLimits.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

// The body of an entry as the rich-text component reads and writes it: RTF, or for bodies written
// by the importers 8-bit text lines in the code-page setting.
namespace lrvzq::entrybody {

// Replaces doc's content with the body and sets the page colour (a Windows colour value). report
// tells what the reader's limits left out.
[[nodiscard]] bool loadInto(QTextDocument *doc, const QByteArray &body, int bgColor, QString *error,
                            RichText::ReadReport *report = nullptr);
QByteArray fromDocument(const QTextDocument &doc);
// The page colour of doc as a Windows colour value (white when none is set).
int pageColorOf(const QTextDocument &doc);
// The plain text of a body without building a document.
QString plainText(const QByteArray &body, RichText::ReadReport *report = nullptr);

} // namespace lrvzq::entrybody
