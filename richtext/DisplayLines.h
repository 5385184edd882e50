#pragma once

#include <QList>
#include <QString>

class QTextDocument;

namespace lrvzq::RichText {

struct DisplayLine
{
    int position = 0; // document position of the line's first character
    int length = 0;   // characters on the line, without the paragraph break
    QString text;
};

// The lines the document shows when laid out at widthPx (sets the document's text width).
QList<DisplayLine> displayLines(QTextDocument *doc, qreal widthPx);
int displayLineCount(QTextDocument *doc, qreal widthPx);
// Deletes count whole display lines starting at line first (at widthPx), with the paragraph
// break that ends the last of them when it ends a paragraph. Returns the number deleted.
int deleteDisplayLines(QTextDocument *doc, qreal widthPx, int first, int count);

} // namespace lrvzq::RichText
