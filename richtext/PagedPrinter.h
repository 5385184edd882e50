#pragma once

#include <QRectF>

class QPaintDevice;
class QPainter;
class QTextDocument;

namespace lrvzq::RichText {

// Lays the document out in pages of pageRect's size, measured in the painter device's pixels
// (printer pixels for a QPrinter), and paints page pageIndex (0-based) into pageRect. Returns the
// number of pages; nothing is painted when pageIndex is out of range. The document's page size
// and layout device are changed: print from a copy of the editor's document.
int paintPage(QPainter *painter, QTextDocument *doc, const QRectF &pageRect, int pageIndex);
// Number of pages without painting (same layout as paintPage for the same device and size).
int pageCount(QTextDocument *doc, QPaintDevice *device, const QSizeF &pageSize);

} // namespace lrvzq::RichText
