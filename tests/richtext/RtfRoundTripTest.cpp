// Every format the editor offers survives writing and reading back.
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>

using namespace lrvzq;

namespace {

// The position names the character itself: in "a word z", 2 is the "w" and 5 is the "d". Every
// check below counts from 0 in this way.
QTextCharFormat charAt(const QTextDocument &doc, int pos)
{
    return RichText::charFormatAt(&doc, pos);
}

// The sides differ, 6 by 4, so a picture that comes back with width and height swapped is noticed,
// and the one solid colour still allows a pixel check after lossy compression.
QByteArray imageBytes(const char *format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer b(&bytes);
    // The buffer must be open for writing before the image is saved into it; the encoded data
    // lands in bytes, which the buffer only points to.
    b.open(QIODevice::WriteOnly);
    image.save(&b, format);
    return bytes;
}

// One row of the test table. build fills an empty source document through a cursor, and check gets
// the other document, the one read back from the RTF, so it can look only at what survived.
struct RoundTrip
{
    const char *name;
    std::function<void(QTextCursor &)> build;
    std::function<void(const QTextDocument &)> check;
};

// Builds "a word z" for the text "word", with plain characters on both sides so that a format
// spreading either way has somewhere to show.
void insertFormatted(QTextCursor &c, const QString &text,
                     const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    set(f);
    c.insertText(QStringLiteral("a "));
    c.insertText(text, f);
    // The empty format is passed on purpose. Without it insertText would go on with the format at
    // the cursor, which is now the one under test, and the tail would carry it too.
    c.insertText(QStringLiteral(" z"), QTextCharFormat());
}

// The callbacks are captured by value because the returned row runs long after this function has
// ended.
RoundTrip charCase(const char *name, std::function<void(QTextCharFormat &)> set,
                   std::function<void(const QTextCharFormat &)> check)
{
    return {name, [set](QTextCursor &c) { insertFormatted(c, QStringLiteral("word"), set); },
            [check](const QTextDocument &doc) {
                EXPECT_EQ(doc.toPlainText(), QStringLiteral("a word z"));
                // The first and the last letter of the word, positions 2 and 5, so a format that
                // covers just part of the run fails.
                check(charAt(doc, 2));
                check(charAt(doc, 5));
                // Position 7 is the "z" behind the word, which was inserted with an empty format.
                EXPECT_NE(charAt(doc, 7).fontWeight(), QFont::Bold)
                    << "format leaked past the word";
            }};
}

// Only the second paragraph gets the alignment. The first keeps the default, which lets the check
// see whether a paragraph format reaches back to the one before it.
RoundTrip alignCase(const char *name, Qt::Alignment set, Qt::Alignment expected)
{
    return {name,
            [set](QTextCursor &c) {
                c.insertText(QStringLiteral("first"));
                QTextBlockFormat bf;
                bf.setAlignment(set);
                c.insertBlock(bf);
                c.insertText(QStringLiteral("second"));
            },
            [expected](const QTextDocument &doc) {
                ASSERT_EQ(doc.blockCount(), 2);
                // Cuts both sides down to the horizontal flags, so that vertical or absolute bits
                // in the stored alignment don't decide the comparison.
                const Qt::Alignment mask
                    = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
                EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & mask, expected & mask);
                EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHCenter, 0);
            }};
}

// Start values other than 1 show that the number itself is kept: a list from 5 must label its
// second item "6.", and upper letters from 3 give "D.".
RoundTrip listCase(const char *name, RichText::ListType type, int start, const char *secondMarker)
{
    return {name,
            [type, start](QTextCursor &c) {
                c.insertText(QStringLiteral("intro"));
                c.insertBlock();
                c.insertText(QStringLiteral("one"));
                c.insertBlock();
                c.insertText(QStringLiteral("two"));
                // Goes from the end of "two" to the start of "one" and keeps the anchor, so the
                // selection covers both items but not "intro", which must stay outside the list.
                c.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
                RichText::setListFormat(c, type, start);
            },
            [type, start, secondMarker](const QTextDocument &doc) {
                ASSERT_EQ(doc.blockCount(), 3);
                EXPECT_EQ(doc.firstBlock().textList(), nullptr);
                const QTextBlock one = doc.firstBlock().next();
                ASSERT_NE(one.textList(), nullptr);
                // Both paragraphs must belong to the same list object. Two lists that look alike
                // would each count from the start value, and the second item would get the wrong
                // marker.
                EXPECT_EQ(one.textList(), one.next().textList()) << "list split in two";
                EXPECT_EQ(RichText::listType(one.textList()->format()), type);
                EXPECT_EQ(RichText::listStart(one.textList()->format()), start);
                EXPECT_EQ(RichText::listItemText(one.next()), QString::fromUtf8(secondMarker));
            }};
}

// The shown size, 30 by 20, is unlike the pixel size, 6 by 4, so the check can tell a scaled
// picture from one whose data was resampled.
RoundTrip imageCase(const char *name, const char *format, const char *kind)
{
    return {
        name,
        [format](QTextCursor &c) {
            c.insertText(QStringLiteral("pic "));
            const QTextImageFormat f
                = RichText::makeImageFormat(c.document(), imageBytes(format), true, QSizeF(30, 20));
            // This assertion leaves only the build callback. The test body goes on, and the check
            // then fails on the missing picture as well.
            ASSERT_FALSE(f.name().isEmpty());
            c.insertImage(f);
            c.insertText(QStringLiteral(" end"));
        },
        [kind](const QTextDocument &doc) {
            // "pic " takes positions 0 to 3, so the picture's single object character is at 4.
            const QTextCharFormat f = charAt(doc, 4);
            ASSERT_TRUE(f.isImageFormat());
            const QTextImageFormat img = f.toImageFormat();
            EXPECT_EQ(img.property(RichText::ImageKindProperty).toString(), QLatin1String(kind));
            EXPECT_NEAR(img.width(), 30, 0.5);
            EXPECT_NEAR(img.height(), 20, 0.5);
            // The format holds just a name; the pixels are a resource of the document under that
            // name. A null image here means the reader kept the format but did not register the
            // data.
            const QImage shown
                = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.size(), QSize(6, 4));
            EXPECT_GT(qBlue(shown.pixel(2, 2)), 240); // JPEG is lossy
            EXPECT_LT(qRed(shown.pixel(2, 2)), 16);
            // The picture counts as one U+FFFC in the text, so this also proves that no second
            // object or stray space was added around it.
            EXPECT_EQ(doc.toPlainText(), QStringLiteral("pic \uFFFC end"));
        }};
}

// intro, a 2 x 2 table with widths, border and padding (a cell of two paragraphs, one bold),
// then a closing paragraph.
void buildTable(QTextCursor &c, bool withFormat)
{
    c.insertText(QStringLiteral("intro"));
    QTextTableFormat f;
    if (withFormat) {
        // Two unlike widths, so columns that change places are noticed.
        f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                     QTextLength(QTextLength::FixedLength, 150)});
        f.setBorder(1);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setCellPadding(5);
    } else {
        // Sets the border to 0 outright, since the check expects 0 and should not depend on what a
        // new table format starts with.
        f.setBorder(0);
    }
    // insertTable leaves the cursor in the first cell, which is why the "a" on the next line goes
    // to row 0, column 0. The cell at row 1, column 1 stays empty.
    QTextTable *table = c.insertTable(2, 2, f);
    c.insertText(QStringLiteral("a"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("b"), bold);
    // A second cursor fills this cell, and its insertBlock makes a second paragraph inside the
    // cell, not a new row.
    QTextCursor c2 = table->cellAt(1, 0).firstCursorPosition();
    c2.insertText(QStringLiteral("c1"));
    c2.insertBlock();
    c2.insertText(QStringLiteral("c2"));
    // The cursor is still in the first cell. One past the table's last position is the start of
    // the paragraph behind it, where the closing text belongs.
    c.setPosition(table->lastPosition() + 1);
    c.insertText(QStringLiteral("end"));
}

// Serves both variants of buildTable, so withFormat must have the same value here as it had there.
void checkTable(const QTextDocument &doc, bool withFormat)
{
    QTextTable *table = nullptr;
    // Keeps the first child frame that is a table; the cast gives null for other frames.
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(frame);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 2);
    // The empty line before "end" is the unfilled fourth cell, and "c1" and "c2" are the two
    // paragraphs of the third.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("intro\na\nb\nc1\nc2\n\nend"));
    EXPECT_EQ(charAt(doc, table->cellAt(0, 1).firstPosition()).fontWeight(), QFont::Bold);
    EXPECT_NE(charAt(doc, table->cellAt(0, 0).firstPosition()).fontWeight(), QFont::Bold);
    const QTextTableFormat f = table->format();
    const QList<QTextLength> widths = f.columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0].type(), QTextLength::FixedLength);
    // A table built without widths does not come back without them: it gets two fixed columns of
    // 300 each. With widths, 100 and 150 must return exactly.
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), withFormat ? 100 : 300);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), withFormat ? 150 : 300);
    EXPECT_DOUBLE_EQ(f.border(), withFormat ? 1 : 0);
    EXPECT_DOUBLE_EQ(f.cellPadding(), withFormat ? 5 : 0);
}

// Called while gtest registers the tests, so the rows hold only callbacks, and documents and
// pictures are made when a row runs. The two sizes matter because RTF counts font size in half
// points: 27 is written as 54 and 10.5 as 21, so a whole-point reader would lose the second.
std::vector<RoundTrip> cases()
{
    return {
        charCase(
            "bold", [](auto &f) { f.setFontWeight(QFont::Bold); },
            [](auto &f) { EXPECT_EQ(f.fontWeight(), QFont::Bold); }),
        charCase(
            "italic", [](auto &f) { f.setFontItalic(true); },
            [](auto &f) { EXPECT_TRUE(f.fontItalic()); }),
        charCase(
            "underline", [](auto &f) { f.setFontUnderline(true); },
            [](auto &f) { EXPECT_TRUE(f.fontUnderline()); }),
        charCase(
            "strike", [](auto &f) { f.setFontStrikeOut(true); },
            [](auto &f) { EXPECT_TRUE(f.fontStrikeOut()); }),
        charCase(
            "size", [](auto &f) { f.setFontPointSize(27); },
            [](auto &f) { EXPECT_DOUBLE_EQ(f.fontPointSize(), 27); }),
        charCase(
            "halfPointSize", [](auto &f) { f.setFontPointSize(10.5); },
            [](auto &f) { EXPECT_DOUBLE_EQ(f.fontPointSize(), 10.5); }),
        charCase(
            "font", [](auto &f) { f.setFontFamilies({QStringLiteral("Liberation Serif")}); },
            [](auto &f) {
                // value(0) yields an empty string for an empty list, so a lost family fails the
                // comparison instead of reading past the end.
                EXPECT_EQ(f.fontFamilies().toStringList().value(0),
                          QStringLiteral("Liberation Serif"));
            }),
        charCase(
            "textColour", [](auto &f) { f.setForeground(QColor(12, 200, 34)); },
            [](auto &f) { EXPECT_EQ(f.foreground().color(), QColor(12, 200, 34)); }),
        charCase(
            "highlight", [](auto &f) { f.setBackground(QColor(255, 255, 0)); },
            [](auto &f) { EXPECT_EQ(f.background().color(), QColor(255, 255, 0)); }),
        charCase(
            "allStyles",
            [](auto &f) {
                // All four on one run, to show that switching one on or off does not reset
                // another.
                f.setFontWeight(QFont::Bold);
                f.setFontItalic(true);
                f.setFontUnderline(true);
                f.setFontStrikeOut(true);
            },
            [](auto &f) {
                EXPECT_EQ(f.fontWeight(), QFont::Bold);
                EXPECT_TRUE(f.fontItalic() && f.fontUnderline() && f.fontStrikeOut());
            }),
        alignCase("alignLeft", Qt::AlignLeft, Qt::AlignLeft),
        alignCase("alignCentre", Qt::AlignHCenter, Qt::AlignHCenter),
        alignCase("alignRight", Qt::AlignRight, Qt::AlignRight),
        alignCase("alignJustify", Qt::AlignJustify, Qt::AlignJustify),
        listCase("bulletList", RichText::ListType::Bullet, 1, "\u2022"),
        listCase("numberedList", RichText::ListType::Arabic, 1, "2."),
        listCase("numberedFromFive", RichText::ListType::Arabic, 5, "6."),
        listCase("lowerLetters", RichText::ListType::LowerLetter, 1, "b."),
        listCase("upperLettersFromThree", RichText::ListType::UpperLetter, 3, "D."),
        listCase("lowerRoman", RichText::ListType::LowerRoman, 1, "ii."),
        listCase("upperRomanFromNine", RichText::ListType::UpperRoman, 9, "X."),
        {"nestedListWithExtraIndent",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("outer"));
             RichText::setListFormat(c, RichText::ListType::Arabic, 1);
             c.insertBlock();
             c.insertText(QStringLiteral("inner"));
             // The new paragraph starts out in the outer list. createList through this second
             // cursor moves it to a list of its own, with indent 2, and leaves c where it is.
             QTextCursor inner(c);
             inner.createList(RichText::makeListFormat(RichText::ListType::LowerLetter, 1, 2));
             // Taken after createList, because the block format also holds the list membership.
             // Setting a fresh format with only a margin would take the paragraph out of the list.
             QTextBlockFormat bf = c.blockFormat();
             bf.setLeftMargin(20);
             c.setBlockFormat(bf);
         },
         [](const QTextDocument &doc) {
             const QTextBlock inner = doc.lastBlock();
             ASSERT_NE(inner.textList(), nullptr);
             // List indent and extra margin must come back as separate values, 2 and 20, with
             // neither folded into the other.
             EXPECT_EQ(inner.textList()->format().indent(), 2);
             EXPECT_DOUBLE_EQ(inner.blockFormat().leftMargin(), 20);
             // The inner list counts for itself: its first item is "a." although it is the second
             // paragraph.
             EXPECT_EQ(RichText::listItemText(inner), QStringLiteral("a."));
             EXPECT_EQ(doc.firstBlock().textList()->format().indent(), 1);
         }},
        imageCase("pictureFromPng", "PNG", "pngblip"),
        imageCase("pictureFromJpeg", "JPEG", "jpegblip"),
        {"nonAscii",
         [](QTextCursor &c) {
             // Mixes characters of the basic plane, an emoji that QString stores as two units
             // (D83D DE42), RTF's own braces and backslash, and a tab. The output must still be
             // 7-bit, so each needs an escape of some kind.
             c.insertText(QString::fromUtf8("Größe – 日記 🙂 {braces} back\\slash\ttab"));
         },
         [](const QTextDocument &doc) {
             EXPECT_EQ(doc.toPlainText(),
                       QString::fromUtf8("Größe – 日記 🙂 {braces} back\\slash\ttab"));
         }},
        {"paragraphsAndEmptyLines",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("one"));
             c.insertBlock();
             c.insertBlock();
             c.insertText(QStringLiteral("three"));
             // Leaves an empty last paragraph, the one most easily lost or doubled when the end of
             // the RTF is read. It shows as the final newline in the expected text.
             c.insertBlock();
         },
         [](const QTextDocument &doc) {
             EXPECT_EQ(doc.toPlainText(), QStringLiteral("one\n\nthree\n"));
         }},
        {"lineBreakInParagraph",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("up") + QChar(0x2028) + QStringLiteral("down"));
         },
         [](const QTextDocument &doc) {
             EXPECT_EQ(doc.blockCount(), 1);
             // Compares the block's own text, since toPlainText turns a line break and a paragraph
             // end into the same newline.
             EXPECT_EQ(doc.firstBlock().text(),
                       QStringLiteral("up") + QChar(0x2028) + QStringLiteral("down"));
         }},
        {"pageColour",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("x"));
             RichText::setPageColor(c.document(), QColor(250, 240, 200));
         },
         [](const QTextDocument &doc) {
             EXPECT_EQ(RichText::pageColor(&doc), QColor(250, 240, 200));
         }},
        {"table", [](QTextCursor &c) { buildTable(c, true); },
         [](const QTextDocument &doc) { checkTable(doc, true); }},
        {"tableWithoutWidths", [](QTextCursor &c) { buildTable(c, false); },
         [](const QTextDocument &doc) { checkTable(doc, false); }},
        {"links",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("see "));
             QTextCharFormat link;
             link.setAnchor(true);
             // The address holds characters with a meaning in RTF, the braces and the backslash,
             // besides the usual query signs.
             link.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c={x}\\y"));
             link.setFontUnderline(true);
             c.insertText(QStringLiteral("our "), link);
             // Same address, new weight: the link now spans two runs and must not break at the
             // format change.
             link.setFontWeight(QFont::Bold);
             c.insertText(QStringLiteral("site"), link);
             // Starts over, so that the mail link takes neither underline nor bold from the first
             // one.
             link = QTextCharFormat();
             link.setAnchor(true);
             // An address outside ASCII has to get through the 7-bit output too.
             link.setAnchorHref(QString::fromUtf8("mailto:jürgen@example.org"));
             c.insertText(QStringLiteral(" mail"), link);
             c.insertText(QStringLiteral(" end"), QTextCharFormat());
         },
         [](const QTextDocument &doc) {
             EXPECT_EQ(doc.toPlainText(), QStringLiteral("see our site mail end"));
             const QString site = QStringLiteral("https://example.org/a?b=1&c={x}\\y");
             // In "see our site mail end" the "o" of "our" is at 4, the "i" of "site" at 9, the
             // "m" at 13 and the "e" of "end" at 18.
             EXPECT_EQ(charAt(doc, 4).anchorHref(), site);
             EXPECT_TRUE(charAt(doc, 4).fontUnderline());
             EXPECT_EQ(charAt(doc, 9).anchorHref(), site) << "one link over two formats";
             EXPECT_EQ(charAt(doc, 9).fontWeight(), QFont::Bold);
             EXPECT_EQ(charAt(doc, 13).anchorHref(),
                       QString::fromUtf8("mailto:jürgen@example.org"));
             EXPECT_FALSE(charAt(doc, 18).isAnchor());
             EXPECT_FALSE(charAt(doc, 0).isAnchor());
         }},
        {"lineAndParagraphSpacing",
         [](QTextCursor &c) {
             // The first height is a percentage of the normal line, the other two are lengths, so
             // the type has to survive together with the number.
             const std::pair<qreal, int> heights[] = {{150, QTextBlockFormat::ProportionalHeight},
                                                      {20, QTextBlockFormat::FixedHeight},
                                                      {18, QTextBlockFormat::MinimumHeight}};
             for (const auto &[height, type] : heights) {
                 QTextBlockFormat bf;
                 bf.setLineHeight(height, type);
                 bf.setTopMargin(12);
                 bf.setBottomMargin(6);
                 // An empty document already has one paragraph. Inserting a block for the first
                 // height would leave that one empty in front and make four instead of three.
                 if (c.position() > 0)
                     c.insertBlock(bf);
                 else
                     c.setBlockFormat(bf);
                 c.insertText(QStringLiteral("line"));
             }
         },
         [](const QTextDocument &doc) {
             ASSERT_EQ(doc.blockCount(), 3);
             // Same order as the heights in the build step; paragraph i is compared with entry i
             // of both arrays.
             const int types[] = {QTextBlockFormat::ProportionalHeight,
                                  QTextBlockFormat::FixedHeight, QTextBlockFormat::MinimumHeight};
             const qreal heights[] = {150, 20, 18};
             for (int i = 0; i < 3; ++i) {
                 const QTextBlockFormat bf = doc.findBlockByNumber(i).blockFormat();
                 EXPECT_EQ(bf.lineHeightType(), types[i]);
                 EXPECT_DOUBLE_EQ(bf.lineHeight(), heights[i]);
                 EXPECT_DOUBLE_EQ(bf.topMargin(), 12);
                 EXPECT_DOUBLE_EQ(bf.bottomMargin(), 6);
             }
         }},
        {"listSuffix",
         [](QTextCursor &c) {
             c.insertText(QStringLiteral("one"));
             QTextListFormat f = RichText::makeListFormat(RichText::ListType::LowerLetter, 3);
             // The suffix must be set before createList, which takes the format as it is at that
             // moment.
             f.setNumberSuffix(QStringLiteral(")"));
             c.createList(f);
             c.insertBlock();
             c.insertText(QStringLiteral("two"));
         },
         [](const QTextDocument &doc) {
             // Starting at 3, the letters are "c" and "d", each with the bracket in place of the
             // default dot.
             EXPECT_EQ(RichText::listItemText(doc.firstBlock()), QStringLiteral("c)"));
             EXPECT_EQ(RichText::listItemText(doc.lastBlock()), QStringLiteral("d)"));
         }},
        {"superAndSubscriptInAGroupOfTheirOwn",
         [](QTextCursor &c) {
             QTextCharFormat f;
             c.insertText(QStringLiteral("x"));
             f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
             c.insertText(QStringLiteral("2"), f);
             c.insertText(QStringLiteral(" H"), QTextCharFormat());
             f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
             c.insertText(QStringLiteral("2"), f);
             c.insertText(QStringLiteral("O after"), QTextCharFormat());
             // Saves once inside the build step, because the shape of the RTF itself is under test
             // here and the check sees only the document read from it.
             const QByteArray rtf = RichText::saveBytes(*c.document());
             EXPECT_TRUE(rtf.contains("\\super 2\\nosupersub}")) << rtf.constData();
             EXPECT_TRUE(rtf.contains("\\sub 2\\nosupersub}"));
         },
         [](const QTextDocument &doc) {
             EXPECT_EQ(doc.toPlainText(), QStringLiteral("x2 H2O after"));
             EXPECT_EQ(charAt(doc, 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
             EXPECT_EQ(charAt(doc, 4).verticalAlignment(), QTextCharFormat::AlignSubScript);
             // The neighbours of both small digits and the last letter: "x" at 0, the space at 2,
             // "H" at 3, "O" at 5 and the final "r" at 11.
             for (int pos : {0, 2, 3, 5, 11})
                 EXPECT_EQ(charAt(doc, pos).verticalAlignment(), QTextCharFormat::AlignNormal)
                     << pos;
         }},
        {"indents",
         [](QTextCursor &c) {
             QTextBlockFormat bf;
             bf.setLeftMargin(48);
             bf.setRightMargin(24);
             // A negative indent makes a hanging first line, starting at 48 - 12 = 36, so the sign
             // has to survive.
             bf.setTextIndent(-12);
             c.setBlockFormat(bf);
             c.insertText(QStringLiteral("indented"));
         },
         [](const QTextDocument &doc) {
             const QTextBlockFormat bf = doc.firstBlock().blockFormat();
             EXPECT_DOUBLE_EQ(bf.leftMargin(), 48);
             EXPECT_DOUBLE_EQ(bf.rightMargin(), 24);
             EXPECT_DOUBLE_EQ(bf.textIndent(), -12);
         }},
    };
}

class RtfRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

// Assertions inside build and check end only those callbacks, so the comparisons after them run
// even when a format was lost.
TEST_P(RtfRoundTrip, WriteThenReadKeepsTextAndFormat)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    GetParam().build(cursor);
    const QByteArray rtf = RichText::saveBytes(source);
    // char may be signed, in which case a byte above 0x7F is negative and would pass the
    // comparison; the cast prevents that.
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF output must be 7-bit";
    QTextDocument read;
    ASSERT_TRUE(RichText::loadBytes(&read, rtf));
    GetParam().check(read);
    // A second generation is byte-identical: nothing drifts from save to save.
    EXPECT_EQ(RichText::saveBytes(read), rtf);
    // The fast text path agrees with the document.
    EXPECT_EQ(RichText::plainText(rtf),
              read.toPlainText().remove(QChar(0xFFFC)).replace(QChar(0x2028), u'\n'));
}

// The row's name becomes the last part of the test name. gtest therefore needs it unique, and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Formats, RtfRoundTrip, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtfInsert, InsertsAtSelectionAsOneUndoStep)
{
    QTextDocument source;
    QTextCursor sc(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    sc.insertText(QStringLiteral("BIG"), bold);
    const QByteArray rtf = RichText::saveBytes(source);

    QTextDocument dest;
    dest.setPlainText(QStringLiteral("left XX right"));
    QTextCursor c(&dest);
    // Selects positions 5 and 6, the "XX". The inserted text must replace the selection, not go
    // beside it.
    c.setPosition(5);
    c.setPosition(7, QTextCursor::KeepAnchor);
    ASSERT_TRUE(RtfReader::insert(c, rtf));
    EXPECT_EQ(dest.toPlainText(), QStringLiteral("left BIG right"));
    EXPECT_EQ(charAt(dest, 6).fontWeight(), QFont::Bold);
    // The cursor ends behind the three inserted letters: 5 + 3 = 8.
    EXPECT_EQ(c.position(), 8);
    // setPlainText cleared the undo history, so this one step has to bring back the removed text
    // and take out the inserted one together.
    dest.undo();
    EXPECT_EQ(dest.toPlainText(), QStringLiteral("left XX right"));
}

TEST(RtfInsert, AppendingAMultiParagraphTextKeepsItsParagraphs)
{
    QTextDocument source;
    source.setPlainText(QStringLiteral("a\nb"));
    QTextDocument dest;
    dest.setPlainText(QStringLiteral("head"));
    QTextCursor c(&dest);
    c.movePosition(QTextCursor::End);
    ASSERT_TRUE(RtfReader::insert(c, RichText::saveBytes(source)));
    // The first inserted paragraph joins the one at the cursor, giving "heada", and no empty
    // paragraph is left behind "b".
    EXPECT_EQ(dest.toPlainText(), QStringLiteral("heada\nb"));
}

} // namespace
