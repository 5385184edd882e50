// What we write opens in LibreOffice with the same text (only where LibreOffice is installed).
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace lrvzq;

namespace {

// Saves doc as RTF and lets LibreOffice convert it; the converted file's bytes, or empty.
QByteArray convertWithLibreOffice(const QString &soffice, const test::TempWorkdir &dir,
                                  const QTextDocument &doc, const QString &filter,
                                  const QString &extension)
{
    // LibreOffice keeps the base name and changes the extension, so doc.rtf becomes doc.txt or
    // doc.html in the output folder. That is the name read back at the end.
    const QString rtf = dir.writeFile(QStringLiteral("doc.rtf"), RichText::saveBytes(doc));
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                      QStringLiteral("--outdir"), dir.path(), rtf});
    // Allows two minutes, as a first start of LibreOffice can be slow. A program that does not
    // start also ends up here; the empty result then fails the caller's checks.
    if (!p.waitForFinished(120000))
        return {};
    return test::TempWorkdir::readFile(dir.path() + QStringLiteral("doc.") + extension);
}

} // namespace

TEST(LibreOffice, ReadsTheTextWeWrite)
{
    // Searches the PATH. An empty result skips the test instead of failing it, so machines without
    // LibreOffice can still run the suite.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    test::TempWorkdir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    // Umlauts, an en dash and Japanese characters do not fit into one 8-bit code page, so the text
    // survives only if the RTF carries them as Unicode.
    c.insertText(QString::fromUtf8("Größe – 日記"));
    c.insertBlock();
    c.insertText(QStringLiteral("item"));
    // Applies to the paragraph the cursor is in, so only "item" is numbered, starting at 5.
    RichText::setListFormat(c, RichText::ListType::Arabic, 5);
    // The filter string consists of the extension, the filter name and its encoding option; the
    // option is why the bytes are decoded as UTF-8.
    const QString text = QString::fromUtf8(convertWithLibreOffice(
        soffice, dir, doc, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Größe – 日記")));
    // The text export writes list numbers as ordinary characters, which makes the start number
    // visible here.
    EXPECT_TRUE(text.contains(QStringLiteral("5.")));
    EXPECT_TRUE(text.contains(QStringLiteral("item")));
}

TEST(LibreOffice, ReadsTheFormattingWeWrite)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    test::TempWorkdir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), f);
    // Each run gets a fresh format. Otherwise bold would carry on into the italic run, and a
    // missing property in the output could be hidden by its neighbour.
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    f = QTextCharFormat();
    f.setFontItalic(true);
    f.setFontUnderline(true);
    c.insertText(QStringLiteral("italic"), f);
    f = QTextCharFormat();
    f.setForeground(QColor(255, 0, 0));
    f.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral(" red"), f);
    c.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Replaces the format of the block just inserted, before its text is typed.
    c.setBlockFormat(centred);
    // The default character format keeps the red text and yellow background of the previous run
    // out of this paragraph.
    c.insertText(QStringLiteral("centred"), QTextCharFormat());
    // A new block would take over the centring of the one before; the default block format stops
    // that.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("point"));
    RichText::setListFormat(c, RichText::ListType::Bullet, 1);
    // All spaces are removed from the output, so "font-weight: bold" and "font-weight:bold"
    // compare alike. The strings searched for below therefore contain none.
    const QString html
        = QString::fromUtf8(convertWithLibreOffice(soffice, dir, doc,
                                                   QStringLiteral("html:XHTML Writer File:UTF8"),
                                                   QStringLiteral("html")))
              .remove(QLatin1Char(' '));
    ASSERT_FALSE(html.isEmpty());
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("font-style:italic")));
    EXPECT_TRUE(html.contains(QStringLiteral("text-decoration:underline")));
    EXPECT_TRUE(html.contains(QStringLiteral("color:#ff0000"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(QStringLiteral("background-color:#ffff00"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(QStringLiteral("text-align:center")));
    EXPECT_TRUE(html.contains(QStringLiteral("<ul")));
}

TEST(LibreOffice, ReadsSuperscriptTablesAndLinksWeWrite)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    test::TempWorkdir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("E = mc"));
    QTextCharFormat super;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), super);
    // Back to the default format, which ends the superscript after the 2.
    c.insertText(QStringLiteral(" textafter "), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/x"));
    c.insertText(QStringLiteral("linktext"), link);
    // Default formats for block and characters, so the link does not run on into the table.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // insertTable() leaves the cursor in the first cell, so the next insertText() fills cell
    // (0,0). The second cell needs a cursor of its own.
    QTextTable *table = c.insertTable(1, 2);
    c.insertText(QStringLiteral("cellone"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("celltwo"));
    const QString html = QString::fromUtf8(convertWithLibreOffice(
        soffice, dir, doc, QStringLiteral("html:XHTML Writer File:UTF8"), QStringLiteral("html")));
    ASSERT_FALSE(html.isEmpty());
    EXPECT_TRUE(html.contains(QStringLiteral("textafter"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("https://example.org/x")));
    EXPECT_TRUE(html.contains(QStringLiteral("<table")));
    EXPECT_LT(html.indexOf(QStringLiteral("cellone")), html.indexOf(QStringLiteral("celltwo")));
}
