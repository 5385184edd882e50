// Printing a body piece by piece gives what the whole-string paths give.
#include "richtext/StreamedOutput.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>

using namespace lrvzq;

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(LRVZQ_FIXTURES_DIR "richtext/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A character outside the BMP right where a long run is cut into pieces.
QByteArray longTextWithEmoji()
{
    return "{\\rtf1 " + QByteArray(16383, 'w') + "\\u-10179?\\u-8704?" + QByteArray(40000, 'v')
           + "}";
}

// Each piece on its own as UTF-8, as lrvzq writes them: a piece never ends inside a character.
QString streamedText(const QByteArray &bytes)
{
    QByteArray out;
    RichText::writePlainText(bytes, QStringLiteral("windows-1252"),
                             [&](QStringView s) { out += s.toUtf8(); });
    return QString::fromUtf8(out);
}

// What lrvzq entry show printed before: the whole text, with a line break at its end.
QString wholeText(const QByteArray &bytes)
{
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
    for (const QString &name : QDir(QStringLiteral(LRVZQ_FIXTURES_DIR "richtext/"))
                                   .entryList({QStringLiteral("*.rtf")}, QDir::Files))
        bodies.append(fixture(name));
    for (const QByteArray &body : std::as_const(bodies))
        EXPECT_EQ(streamedText(body), wholeText(body)) << body.left(80).toStdString();
}

TEST(StreamedOutput, HtmlCarriesFormatsListsPicturesAndEscapes)
{
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(
        &doc, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\qc {\\b bold} {\\cf1 red} a<b&c\\par"
              "{\\*\\pn\\pnlvlbody\\pndec\\pnstart3}first\\par"
              "{\\*\\pn\\pnlvlbody\\pndec\\pnstart3}second\\par"
              "\\pard\\par}"));
    doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("T<1>"));
    RichText::setPageColor(&doc, QColor(0x11, 0x22, 0x33));
    QStringList pieces;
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
    RichText::writeHtml(doc, [&](QStringView s) { html += s.toUtf8(); });
    EXPECT_TRUE(html.contains("w\xF0\x9F\x98\x80v"));
}

TEST(StreamedOutput, HtmlNamesPicturesByTheirResource)
{
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, "{\\rtf1 a{\\pict\\wmetafile8\\picwgoal1500\\pichgoal750 "
                                          "0102}b}"));
    QString html;
    RichText::writeHtml(doc, [&](QStringView s) { html += s; });
    const QString name = RichText::charFormatAt(&doc, 1).toImageFormat().name();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(
        html.contains(QStringLiteral("<img src=\"%1\" width=\"100\" height=\"50\" />").arg(name)))
        << html.toStdString();
}

} // namespace
