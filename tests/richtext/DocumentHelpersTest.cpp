// Find, display lines, measuring and paged painting on documents without a window.
#include "richtext/DisplayLines.h"
#include "richtext/PagedPrinter.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "richtext/TextFind.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace lrvzq;
using RichText::FindOptions;

namespace {

// findNext() takes the selection as start and length and returns the position of the match, or -1.
// In this text Cat is at 0, cat at 4, concat at 8 with its own cat at 11, and the last cat at 15;
// the line break counts as one character.
TEST(TextFind, DownUpCaseAndWholeWord)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Cat cat\nconcat cat"));
    const FindOptions down;
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 0, 0, down), 0)
        << "no selection: from the start";
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 0, 3, down), 4)
        << "next after the selection";
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 4, 3, down), 11);
    // The three flags are search down, match case and whole word, in that order.
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 4, 3, {true, true, false}), 11);
    // The search goes on behind the selection and does not wrap round, so the only Cat, at 0, is
    // not found again.
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("Cat"), 0, 3, {true, true, false}), -1);
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 4, 3, {true, false, true}), 15)
        << "whole word skips concat";
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("dog"), 0, 0, down), -1);
    // Up: the first match in front of the selection's end.
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 15, 3, {false, false, false}), 0);
    // The selected match itself does not count, and nothing lies in front of position 0.
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 0, 3, {false, false, false}), -1);
    // Upwards the earliest match is returned, not the nearest: Cat at 0 fails on case, so the
    // result is 4.
    EXPECT_EQ(RichText::findNext(&doc, QStringLiteral("cat"), 15, 3, {false, true, true}), 4);
}

TEST(DisplayLines, WrapsAtWidthAndDeletesWholeLines)
{
    QTextDocument doc;
    // Forty times "word " is 200 characters, 199 once trimmed; with the line break and "last" the
    // text has 204.
    doc.setPlainText(QStringLiteral("word ").repeated(40).trimmed() + QStringLiteral("\nlast"));
    const auto lines = RichText::displayLines(&doc, 200);
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.last().text, QStringLiteral("last"));
    QString joined;
    // Leaves out the final line, which is the second paragraph. The others must join up to the
    // first paragraph exactly, so the spaces at the wrap points are kept in the line texts.
    for (int i = 0; i + 1 < lines.size(); ++i)
        joined += lines[i].text;
    EXPECT_EQ(joined, doc.firstBlock().text());
    EXPECT_EQ(RichText::displayLineCount(&doc, 2000), 2);

    const QString secondLine = lines[1].text;
    EXPECT_EQ(RichText::deleteDisplayLines(&doc, 200, 1, 1), 1);
    // Just the characters of that display line go. It ended by wrapping, so no paragraph break is
    // removed with it.
    EXPECT_EQ(doc.toPlainText().size(), 204 - secondLine.size());
    EXPECT_TRUE(doc.firstBlock().text().startsWith(lines[0].text + lines[2].text));
    // At width 2000 each paragraph is one line, so index 1 is now "last". Its paragraph break has
    // to go too, or an empty second block would remain.
    EXPECT_EQ(RichText::deleteDisplayLines(&doc, 2000, 1, 1), 1) << "the last line";
    EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("last")));
    EXPECT_EQ(doc.blockCount(), 1);
}

TEST(MeasureHeight, GrowsWithTextAndShrinksWithWidth)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("some words to wrap ").repeated(20));
    const QByteArray rtf = RichText::saveBytes(doc);
    const int wide = RichText::measureRtfHeight(rtf, 800);
    const int narrow = RichText::measureRtfHeight(rtf, 200);
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, wide);
    EXPECT_GT(RichText::measureRtfHeight(rtf + QByteArray(), 200),
              RichText::measureRtfHeight("{\\rtf1 x}", 200));
}

// Counts the rows that hold at least one pixel darker than mid grey, so faint antialiasing is
// ignored. The break leaves the inner loop at the first dark pixel, which keeps a row from being
// counted twice.
int inkRows(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

TEST(PagedPrinter, LaysOutPagesAndPaintsEach)
{
    QTextDocument doc;
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    doc.setPlainText(lines.join(u'\n'));
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // The page index starts at 0, so this paints the second page; the return value is the number
    // of pages in the document.
    const int pages = RichText::paintPage(&p, &doc, QRectF(20, 20, 360, 260), 1);
    p.end();
    EXPECT_GT(pages, 3);
    EXPECT_GT(inkRows(page), 20);
    // Row 5 lies in the margin above the rectangle, which starts at 20.
    for (int x = 0; x < page.width(); ++x)
        EXPECT_EQ(page.pixel(x, 5), qRgb(255, 255, 255)) << "painted outside the page rectangle";

    QImage beyond(400, 300, QImage::Format_RGB32);
    beyond.fill(Qt::white);
    QPainter q(&beyond);
    // The index equals the page count, one past the last page: the count is still returned, but
    // nothing is painted.
    EXPECT_EQ(RichText::paintPage(&q, &doc, QRectF(20, 20, 360, 260), pages), pages);
    q.end();
    EXPECT_EQ(inkRows(beyond), 0);
}

TEST(ListMarkers, StartNumberIsShownAndCountsOn)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("a\nb"));
    QTextCursor c(&doc);
    // The cursor is at position 0, so only the paragraph "a" becomes a list item.
    RichText::setListFormat(c, RichText::ListType::Arabic, 7);
    c.movePosition(QTextCursor::End);
    EXPECT_EQ(RichText::listItemText(doc.firstBlock()), QStringLiteral("7."));
    c.setPosition(1);
    c.insertBlock(); // Enter inside the list continues it
    EXPECT_EQ(RichText::listItemText(doc.firstBlock().next()), QStringLiteral("8."));
    EXPECT_EQ(doc.lastBlock().textList(), nullptr);
    EXPECT_TRUE(RichText::drawsOwnMarkers(doc.firstBlock().textList()->format()));
    QTextCursor first(doc.firstBlock());
    RichText::setListFormat(first, RichText::ListType::None);
    EXPECT_EQ(doc.firstBlock().textList(), nullptr);
    EXPECT_EQ(doc.firstBlock().blockFormat().indent(), 0) << "leaving the list leaves no indent";
    // The start number belongs to the list, not to the item: once the first item has left, the
    // next one becomes 7.
    EXPECT_EQ(RichText::listItemText(doc.firstBlock().next()), QStringLiteral("7."));
    first.setPosition(0);
    RichText::setListFormat(first, RichText::ListType::Arabic, 7);

    // The marker is painted left of the text, where Qt would have drawn its own.
    doc.setDocumentMargin(4);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The document text is not drawn into this image, so the ink counted below comes from the
    // markers.
    RichText::paintListMarkers(&p, &doc, QRectF(0, 0, 300, 100));
    p.end();
    EXPECT_GT(inkRows(image), 3);
}

} // namespace
