/*
 * Splits a document into the lines its layout shows at a given width, and deletes ranges of them.
 * Counting and deleting both start from a fresh displayLines() pass, so a line number carries over
 * between calls only while width and content stay the same.
 */
#include "richtext/DisplayLines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace lrvzq::RichText {

QList<DisplayLine> displayLines(QTextDocument *doc, qreal widthPx)
{
    doc->setTextWidth(widthPx);
    doc->documentLayout()->documentSize(); // lays the document out
    QList<DisplayLine> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        const QString text = b.text();
        // A paragraph without laid-out lines still counts as one line.
        if (!layout || layout->lineCount() == 0) {
            lines.append({b.position(), int(text.size()), text});
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int length = qMin(line.textLength(), int(text.size()) - line.textStart());
            lines.append(
                {b.position() + line.textStart(), length, text.mid(line.textStart(), length)});
        }
    }
    return lines;
}

int displayLineCount(QTextDocument *doc, qreal widthPx)
{
    return int(displayLines(doc, widthPx).size());
}

int deleteDisplayLines(QTextDocument *doc, qreal widthPx, int first, int count)
{
    const QList<DisplayLine> lines = displayLines(doc, widthPx);
    if (first < 0 || first >= lines.size() || count <= 0)
        return 0;
    const int last = int(qMin<qsizetype>(lines.size() - 1, first + count - 1));
    QTextCursor c(doc);
    c.setPosition(lines[first].position);
    int end = lines[last].position + lines[last].length;
    // A block's length includes its break: "abc" at position 10 has length 4, so its text ends at
    // 10 + 4 - 1 = 13.
    const bool endsParagraph
        = doc->findBlock(end).position() + doc->findBlock(end).length() - 1 == end;
    if (endsParagraph && end + 1 < doc->characterCount())
        ++end; // take the paragraph break with the line
    else if (endsParagraph && first > 0 && c.position() > 0
             && lines[first].position == doc->findBlock(lines[first].position).position())
        c.setPosition(c.position() - 1); // last paragraph: take the break in front of it
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return last - first + 1;
}

} // namespace lrvzq::RichText
