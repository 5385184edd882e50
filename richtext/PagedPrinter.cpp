/*
 * Treats the laid-out document as one tall strip of equal pages. pageCount() fixes the layout
 * device and page size, and paintPage() calls it first, then shifts and clips the strip so that
 * one page falls into the target rectangle.
 */
#include "richtext/PagedPrinter.h"

#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace lrvzq::RichText {

int pageCount(QTextDocument *doc, QPaintDevice *device, const QSizeF &pageSize)
{
    // Setting either value makes Qt lay the text out again, so unchanged values are skipped.
    if (device && doc->documentLayout()->paintDevice() != device)
        doc->documentLayout()->setPaintDevice(device);
    if (doc->pageSize() != pageSize)
        doc->setPageSize(pageSize);
    return doc->pageCount();
}

int paintPage(QPainter *painter, QTextDocument *doc, const QRectF &pageRect, int pageIndex)
{
    const int pages = pageCount(doc, painter->device(), pageRect.size());
    if (pageIndex < 0 || pageIndex >= pages)
        return pages;
    const qreal h = pageRect.height();
    const QRectF clip(0, pageIndex * h, pageRect.width(), h);
    painter->save();
    painter->setClipRect(pageRect, Qt::IntersectClip);
    // With h = 1000 and pageIndex 2, document y 2000 lands on pageRect.top().
    painter->translate(pageRect.left(), pageRect.top() - pageIndex * h);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(painter, context);
    paintListMarkers(painter, doc, clip);
    painter->restore();
    return pages;
}

} // namespace lrvzq::RichText
