// The editor widget driven as a user would: typing, clicking, dragging, clipboard.
#include "richtext/ui/RichEdit.h"
#include "richtext/RichTextIo.h"
#include "richtext/ui/RichLabel.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

using namespace lrvzq;

namespace {

// Encodes a plain picture in memory, since insertPicture() is given the bytes of an image file.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// An editor on screen at a fixed size. Clicks and drags need a laid-out, visible viewport, so the
// constructor waits until the window is exposed. It uses EXPECT because GoogleTest's ASSERT macros
// return from the function and do not compile in a constructor.
struct Editor
{
    RichEdit edit;
    Editor()
    {
        edit.resize(500, 300);
        edit.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
};

TEST(RichEdit, TypedTextFormattedAndSavedLoadsBackInAnotherEditor)
{
    Editor e;
    QTest::keyClicks(&e.edit, QStringLiteral("hello world"));
    // Start and length: characters 6 to 10 are "world".
    e.edit.setSelection(6, 5);
    e.edit.setSelectionStyles({true, false, true, false});
    e.edit.setSelectionFontSize(20);
    e.edit.setSelectionTextColor(Qt::red);
    e.edit.setSelectionHighlightColor(Qt::yellow);
    e.edit.setParagraphAlignment(Qt::AlignHCenter);
    e.edit.setPageColor(QColor(240, 250, 255));

    // A second editor that shares nothing with the first except the saved bytes, so every value
    // read from it went through the RTF.
    RichEdit other;
    ASSERT_TRUE(other.loadBytes(e.edit.saveBytes()));
    EXPECT_EQ(other.toPlainText(), QStringLiteral("hello world"));
    other.setSelection(6, 5);
    EXPECT_EQ(other.selectionStyles(), (RichEdit::Styles{true, false, true, false}));
    EXPECT_DOUBLE_EQ(other.selectionFontSize(), 20);
    EXPECT_EQ(other.selectionTextColor(), QColor(Qt::red));
    EXPECT_EQ(other.selectionHighlightColor(), QColor(Qt::yellow));
    EXPECT_EQ(other.paragraphAlignment(), Qt::AlignHCenter);
    EXPECT_EQ(other.pageColor(), QColor(240, 250, 255));
    // The page colour must also reach the palette, which is what the widget paints its background
    // with.
    EXPECT_EQ(other.palette().color(QPalette::Base), QColor(240, 250, 255));
    // "hello" was never formatted, so the styles of "world" must not have spread to it.
    other.setSelection(0, 5);
    EXPECT_EQ(other.selectionStyles(), RichEdit::Styles{});
    EXPECT_FALSE(other.selectionHighlightColor().isValid());

    e.edit.setSelection(6, 5);
    // An invalid colour removes the highlight; a single undo step brings it back.
    e.edit.setSelectionHighlightColor(QColor());
    EXPECT_FALSE(e.edit.selectionHighlightColor().isValid());
    e.edit.undo();
    EXPECT_EQ(e.edit.selectionHighlightColor(), QColor(Qt::yellow));
}

TEST(RichEdit, ClickOnWebAddressReportsIt)
{
    Editor e;
    e.edit.setPlainText(QStringLiteral("see www.example.org/page, or mail mailto:a@b.de now"));
    QSignalSpy spy(&e.edit, &RichEdit::linkClicked);
    // Turns a text position into a mouse click. The caret rectangle sits at the left edge of the
    // character, so three pixels to the right hits the character itself.
    const auto clickAt = [&](int position) {
        QTextCursor c(e.edit.document());
        c.setPosition(position);
        const QPoint p = e.edit.cursorRect(c).center() + QPoint(3, 0);
        QTest::mouseClick(e.edit.viewport(), Qt::LeftButton, {}, p);
    };
    clickAt(8);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUrl(), QUrl(QStringLiteral("http://www.example.org/page")));
    // Position 40 is the colon of mailto:, and the scheme already present is kept.
    clickAt(40);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toUrl(), QUrl(QStringLiteral("mailto:a@b.de")));
    clickAt(1);
    EXPECT_EQ(spy.count(), 2) << "plain words are no links";
}

TEST(RichEdit, ResizablePictureFollowsCornerDragSmileyDoesNot)
{
    Editor e;
    // The last argument makes the picture resizable. The two pictures are one character each, at
    // positions 0 and 1.
    ASSERT_TRUE(e.edit.insertPicture(png(40, 20), true));
    ASSERT_TRUE(e.edit.insertPicture(png(10, 10), false));
    QTest::qWait(20);
    QTextCursor c(e.edit.document());
    c.setPosition(0);
    const QRect caret = e.edit.cursorRect(c);
    const QTextBlock block = e.edit.document()->firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    // The lower right corner of the first picture: 40 pixels to the right of the caret and down by
    // the line's ascent, because an inline picture stands on the baseline.
    const QPoint corner(caret.left() + 40,
                        int(line.y() + line.ascent()) + e.edit.document()->documentMargin() > 0
                            ? caret.top() + int(line.ascent())
                            : 0);
    QTest::mousePress(e.edit.viewport(), Qt::LeftButton, {}, corner);
    // Built by hand so that it reports the left button as held, which makes the move a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(corner + QPoint(40, 5)),
                     e.edit.viewport()->mapToGlobal(QPointF(corner + QPoint(40, 5))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(e.edit.viewport(), &move);
    QTest::mouseRelease(e.edit.viewport(), Qt::LeftButton, {}, corner + QPoint(40, 5));
    // charFormat() describes the character in front of the cursor, so position 1 reads the picture
    // at 0.
    c.setPosition(1);
    const QTextImageFormat big = c.charFormat().toImageFormat();
    // The width follows the mouse, 40 + 40 = 80. The height is 40, not 20 + 5, because the 2:1
    // shape is kept.
    EXPECT_DOUBLE_EQ(big.width(), 80);
    EXPECT_DOUBLE_EQ(big.height(), 40);
    EXPECT_FALSE(e.edit.resizePictureAt(1, QSizeF(50, 50))) << "smileys keep their size";
    EXPECT_TRUE(e.edit.resizePictureAt(0, QSizeF(50, 25)));
}

TEST(RichEdit, CopyPasteCarriesPicturesAndFormatsAsRtf)
{
    Editor e;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    e.edit.textCursor().insertText(QStringLiteral("B"), bold);
    ASSERT_TRUE(e.edit.insertPicture(png(8, 8), true));
    e.edit.selectAll();
    e.edit.copy();
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")))
        << QApplication::clipboard()->mimeData()->formats().join(u' ').toStdString();

    Editor target;
    target.edit.paste();
    // The picture appears in plain text as U+FFFC, the object replacement character.
    EXPECT_EQ(target.edit.toPlainText(), QStringLiteral("B\uFFFC"));
    const QByteArray saved = target.edit.saveBytes();
    EXPECT_TRUE(saved.contains("\\pngblip")) << "pasted picture keeps its bytes";
    target.edit.setSelection(0, 1);
    EXPECT_TRUE(target.edit.selectionStyles().bold);
}

TEST(RichEdit, FindSelectsNextMatchAndListsFromStartNumber)
{
    Editor e;
    e.edit.setPlainText(QStringLiteral("one two one\nitem\nitem"));
    EXPECT_EQ(e.edit.find(QStringLiteral("one"), {}), 0);
    EXPECT_EQ(e.edit.selectedText(), QStringLiteral("one"));
    // Each match becomes the selection, and the next search starts behind it: 0 first, then 8.
    EXPECT_EQ(e.edit.find(QStringLiteral("one"), {}), 8);
    EXPECT_EQ(e.edit.selectionStart(), 8);
    EXPECT_EQ(e.edit.find(QStringLiteral("three"), {}), -1);
    EXPECT_EQ(e.edit.selectionStart(), 8) << "no match keeps the selection";

    // Characters 13 to 18 run from the first "item" into the second, so both paragraphs join the
    // list. Starting at IV, the second one shows V.
    e.edit.setSelection(13, 6);
    e.edit.setListFormat(RichText::ListType::UpperRoman, 4);
    EXPECT_EQ(e.edit.listType(), RichText::ListType::UpperRoman);
    EXPECT_EQ(e.edit.listStart(), 4);
    EXPECT_EQ(RichText::listItemText(e.edit.document()->lastBlock()), QStringLiteral("V."));
    e.edit.setParagraphIndentTwips(e.edit.paragraphIndentTwips() + 300);
    RichEdit reloaded;
    ASSERT_TRUE(reloaded.loadBytes(e.edit.saveBytes()));
    // Puts the cursor into the second item without selecting anything; paragraph values are read
    // from there.
    reloaded.setSelection(18, 0);
    // Exactly the 300 twips added above come back, so the list's own indentation is not counted in
    // this value.
    EXPECT_EQ(reloaded.paragraphIndentTwips(), 300);
    EXPECT_EQ(reloaded.listType(), RichText::ListType::UpperRoman);
    const QImage shot = e.edit.viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

// The same text needs more lines at 150 pixels than at 600, so the label must report a greater
// height.
TEST(RichLabel, HeightFollowsWidth)
{
    RichLabel label;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("many words in a label ").repeated(30));
    label.setBody(RichText::saveBytes(doc));
    EXPECT_GT(label.heightForWidth(150), label.heightForWidth(600));
    EXPECT_TRUE(label.isReadOnly());
}

} // namespace
