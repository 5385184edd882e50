// Printing a body piece by piece gives what the whole-string paths give.
#include "richtext/StreamedOutput.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include "tests/richtext/MetafileSamples.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextDocument>

using namespace lrvzq;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(LRVZQ_FIXTURES_DIR "richtext/") + name);
    // A file that cannot be opened gives an empty body.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A character outside the BMP right where a long run is cut into pieces.
QByteArray longTextWithEmoji()
{
    // The two escapes are the halves D83D and DE00 of U+1F600, each followed by a "?" for readers
    // without Unicode. After 16383 letters the first half is at index 16383 and the second at
    // 16384, so a cut after 16384 units would fall between them.
    return "{\\rtf1 " + QByteArray(16383, 'w') + "\\u-10179?\\u-8704?" + QByteArray(40000, 'v')
           + "}";
}

// Each piece on its own as UTF-8, as lrvzq writes them: a piece never ends inside a character.
QString streamedText(const QByteArray &bytes)
{
    // Converting piece by piece is the point: half a surrogate pair at the end of a piece has no
    // UTF-8 form and would come out damaged, while joining the pieces first would hide it.
    QByteArray out;
    RichText::writePlainText(bytes, QStringLiteral("windows-1252"),
                             [&](QStringView s) { out += s.toUtf8(); });
    return QString::fromUtf8(out);
}

// What lrvzq entry show printed before: the whole text, with a line break at its end.
QString wholeText(const QByteArray &bytes)
{
    // Adds a newline only where the text lacks one, so a body ending in one gets no second. An
    // empty text becomes a single newline.
    const QString text = RichText::plainText(bytes);
    return text.endsWith(u'\n') ? text : text + u'\n';
}

TEST(StreamedOutput, PlainTextEqualsTheWholeText)
{
    QList<QByteArray> bodies{
        "",
        "{\\rtf1}",
        "{\\rtf1 one}",
        "{\\rtf1 one\\par}",
        "{\\rtf1 one\\par\\par}",
        "{\\rtf1 one\\par two\\line three\\~four\\par\\par five}",
        "{\\rtf1 line ending in a break\\line}",
        longTextWithEmoji(),
        "{\\rtf1 {\\v hidden}shown{\\pntext 1.\\tab}item\\par{\\pict\\pngblip 00}after}",
        "plain body\r\nfrom an importer\r\n",
        "plain body without break",
    };
    // entryList returns bare file names, and fixture puts the same directory in front again.
    for (const QString &name : QDir(QStringLiteral(LRVZQ_FIXTURES_DIR "richtext/"))
                                   .entryList({QStringLiteral("*.rtf")}, QDir::Files))
        bodies.append(fixture(name));
    for (const QByteArray &body : std::as_const(bodies))
        EXPECT_EQ(streamedText(body), wholeText(body)) << body.left(80).toStdString();
}

TEST(StreamedOutput, HtmlCarriesFormatsListsPicturesAndEscapes)
{
    QTextDocument doc;
    // Both list paragraphs say "start at 3", yet they must form one list, as the counts of items
    // and closing tags below require. The last paragraph is empty.
    ASSERT_TRUE(RichText::loadBytes(
        &doc, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\qc {\\b bold} {\\cf1 red} a<b&c\\par"
              "{\\*\\pn\\pnlvlbody\\pndec\\pnstart3}first\\par"
              "{\\*\\pn\\pnlvlbody\\pndec\\pnstart3}second\\par"
              "\\pard\\par}"));
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("T<1>"));
    RichText::setPageColor(&doc, QColor(0x11, 0x22, 0x33));
    QStringList pieces;
    // Copies each piece, because a view need not stay valid after the call that passed it.
    RichText::writeHtml(doc, [&](QStringView s) { pieces.append(s.toString()); });
    const QString html = pieces.join(QString());
    EXPECT_GE(pieces.size(), doc.blockCount()) << "one write per paragraph at least";
    EXPECT_TRUE(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QLatin1String("<title>T&lt;1&gt;</title>")));
    EXPECT_TRUE(html.contains(QLatin1String("background-color:#112233")));
    EXPECT_TRUE(html.contains(QLatin1String("text-align:center")));
    EXPECT_TRUE(html.contains(QLatin1String("font-weight:700\">bold</span>")));
    EXPECT_TRUE(html.contains(QLatin1String("color:#ff0000\">red</span>")));
    EXPECT_TRUE(html.contains(QLatin1String("a&lt;b&amp;c")));
    EXPECT_TRUE(html.contains(QLatin1String("<ol type=\"1\" start=\"3\"")));
    // The space keeps the match to item tags that carry attributes.
    EXPECT_EQ(html.count(QLatin1String("<li ")), 2);
    EXPECT_EQ(html.count(QLatin1String("</ol>")), 1);
    EXPECT_TRUE(html.contains(QLatin1String("<br /></p>"))) << "an empty paragraph keeps its line";
    EXPECT_TRUE(html.endsWith(QLatin1String("</body></html>\n")));
}

TEST(StreamedOutput, HtmlPiecesNeverSplitACharacter)
{
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, longTextWithEmoji()));
    QByteArray html;
    // Encodes every piece by itself, so a cut inside the emoji would break the four bytes looked
    // for below.
    RichText::writeHtml(doc, [&](QStringView s) { html += s.toUtf8(); });
    EXPECT_TRUE(html.contains("w\xF0\x9F\x98\x80v"));
}

TEST(StreamedOutput, HtmlCarriesTablesLinksAndPicturesAsDataUris)
{
    QTextDocument doc;
    // Sizes are in twips, 15 to a pixel: the goal size 1500 by 750 becomes 100 by 50, a cell edge
    // at 1500 gives a column of 100px, and a border of 15 gives 1px.
    ASSERT_TRUE(RichText::loadBytes(
        &doc, "{\\rtf1 a{\\pict\\wmetafile8\\picw5292\\pich2646\\picwgoal1500\\pichgoal750 "
                  + test::wmfRectangle(0x0000ff).toHex()
                  + "}b {\\field{\\*\\fldinst HYPERLINK \"https://example.org/?a=1&b=2\"}"
                    "{\\fldrslt site}} {\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}"
                    "{\\fldrslt script}}\\par"
                    "\\trowd\\trgaph75\\clbrdrt\\brdrs\\brdrw15\\cellx1500\\cellx3000"
                    "\\pard\\intbl A1\\cell B1\\par B2\\cell\\row\\pard after\\par}"));
    QString html;
    RichText::writeHtml(doc, [&](QStringView s) { html += s; });

    const QString prefix = QStringLiteral("<img src=\"data:image/png;base64,");
    const qsizetype at = html.indexOf(prefix);
    ASSERT_GE(at, 0) << html.left(300).toStdString();
    const qsizetype from = at + prefix.size();
    // The data runs from the end of the prefix to the closing quote of the attribute.
    const QByteArray png
        = QByteArray::fromBase64(html.mid(from, html.indexOf(u'"', from) - from).toLatin1());
    const QImage shown = QImage::fromData(png, "PNG");
    ASSERT_FALSE(shown.isNull());
    // A metafile colour has red in its lowest byte, so 0x0000ff is drawn as pure red. The middle
    // pixel lies inside the rectangle.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb(),
              QColor(255, 0, 0).rgb())
        << "the metafile as drawn, not its placeholder";
    EXPECT_TRUE(html.contains(QStringLiteral("width=\"100\" height=\"50\" />")));

    // The ampersand of the address must be escaped within the attribute.
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.org/?a=1&amp;b=2\">")));
    EXPECT_FALSE(html.contains(QStringLiteral("javascript"))) << "only safe addresses are links";
    // The refused link loses its address but keeps its text. The line above rules out
    // "javascript", so this match cannot come from that word.
    EXPECT_TRUE(html.contains(QStringLiteral("script")));

    const qsizetype table = html.indexOf(QStringLiteral("<table"));
    ASSERT_GE(table, 0);
    EXPECT_EQ(html.count(QStringLiteral("<td")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("width:100px")));
    EXPECT_TRUE(html.contains(QStringLiteral("border:1px solid")));
    // These positions show the nesting: the first cell follows the opening tag, the last paragraph
    // of the second cell precedes the closing tag, and the text after the row comes behind the
    // table.
    EXPECT_LT(table, html.indexOf(QStringLiteral("A1")));
    EXPECT_LT(html.indexOf(QStringLiteral("B2")), html.indexOf(QStringLiteral("</table>")));
    EXPECT_GT(html.indexOf(QStringLiteral("after")), html.indexOf(QStringLiteral("</table>")));
}

} // namespace
