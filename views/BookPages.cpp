#include "views/BookPages.h"

#include "richtext/RichTextIo.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <memory>

namespace lrvzq {

namespace {

// A display line and the vertical slot the layout gives it, in document coordinates.
struct LineSlot
{
    int position = 0; // first character
    bool startsBlock = false;
    qreal top = 0;
    qreal bottom = 0;
};

// The lines follow the layout's own steps: a line advances by the height its paragraph's line
// spacing gives it, paragraph margins collapse, and the first paragraph's top margin and the last
// one's bottom margin fall away, as they do when a page is laid out on its own.
QList<LineSlot> lineSlots(QTextDocument *doc, qreal width)
{
    doc->setTextWidth(width);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->documentSize();
    QList<LineSlot> lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *tl = b.layout();
        qreal y = layout->blockBoundingRect(b).top();
        if (!tl || tl->lineCount() == 0) {
            lines.append({b.position(), true, y, y});
            continue;
        }
        const QTextBlockFormat format = b.blockFormat();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal advance = format.lineHeight(line.height(), 1.0);
            lines.append({b.position() + line.textStart(), i == 0, y, y + advance});
            y += advance;
        }
    }
    return lines;
}

// RTF of the characters [from, to) as a document of its own, keeping the paragraph format of the
// paragraph the page begins in (also when it begins inside it).
QByteArray pageRtf(QTextDocument *doc, int from, int to)
{
    QTextCursor selection(doc);
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    QTextDocument page;
    page.setUndoRedoEnabled(false);
    page.setDefaultFont(doc->defaultFont());
    page.rootFrame()->setFrameFormat(doc->rootFrame()->frameFormat());
    QTextCursor out(&page);
    out.insertFragment(QTextDocumentFragment(selection));

    const QTextBlock source = doc->findBlock(from);
    const QTextBlock first = page.begin();
    QTextBlockFormat format = source.blockFormat();
    if (first.textList())
        format.setObjectIndex(first.blockFormat().objectIndex());
    else
        format.clearProperty(QTextFormat::ObjectIndex);
    QTextCursor head(first);
    head.setBlockFormat(format);
    head.setBlockCharFormat(source.charFormat());
    return RichText::saveBytes(page);
}

// Lays doc out at the page width (its text width changes).
QList<QByteArray> paginate(QTextDocument *doc, const QSize &page)
{
    const QList<LineSlot> lines = lineSlots(doc, page.width());
    const qreal margins = 2 * doc->documentMargin();
    const int end = doc->characterCount() - 1;

    QList<QByteArray> pages;
    qsizetype first = 0;
    while (first < lines.size()) {
        qsizetype last = first; // a line taller than the page still gets a page of its own
        while (last + 1 < lines.size()
               && margins + lines[last + 1].bottom - lines[first].top <= page.height())
            ++last;
        const bool more = last + 1 < lines.size();
        // A page that ends with its paragraph leaves the paragraph break to the next page.
        const int to = !more                         ? end
                       : lines[last + 1].startsBlock ? lines[last + 1].position - 1
                                                     : lines[last + 1].position;
        pages.append(pageRtf(doc, lines[first].position, to));
        first = last + 1;
    }
    if (pages.isEmpty())
        pages.append(pageRtf(doc, 0, 0));
    return pages;
}

} // namespace

QList<QByteArray> paginateEntry(const QByteArray &rtf, const QSize &page)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    (void)RichText::loadBytes(&doc, rtf);
    return paginate(&doc, page);
}

QList<QByteArray> paginateEntry(const QTextDocument &source, const QSize &page)
{
    const std::unique_ptr<QTextDocument> doc(source.clone());
    doc->setUndoRedoEnabled(false);
    return paginate(doc.get(), page);
}

} // namespace lrvzq
