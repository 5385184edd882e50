#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

class QTextDocument;

namespace lrvzq {

// Splits a text into the pages of the book view. The text is laid out once at page.width(); its
// display lines fill the pages in order, and every page but the last ends before the line that
// would make it taller than page.height() (as RichText::measureRtfHeight measures the page's RTF).
// A line taller than a page stands alone on its page. Each page is returned as RTF; an empty text
// gives one empty page.
QList<QByteArray> paginateEntry(const QByteArray &rtf, const QSize &page);
QList<QByteArray> paginateEntry(const QTextDocument &doc, const QSize &page);

} // namespace lrvzq
