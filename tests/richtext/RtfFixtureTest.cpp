// Hand-written RTF in the styles of the programs that write entry bodies and imported files.
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "richtext/TextFind.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using namespace lrvzq;

namespace {

// Loads RTF samples, and a few bodies written inline, through RichText::loadBytes() and checks the
// resulting QTextDocument: paragraphs, lists, formats, pictures, tables, links and footnotes.
// fixture() reads a sample from disk, and Loaded parses it on construction and compares the
// document with what RichText::plainText() finds in the same bytes. The tests then address the
// document by paragraph number and character offset through blockAt() and charIn(), so several
// assert the paragraphs first. Some tests also save the document and read it again, to see that
// what they check survives.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(LRVZQ_FIXTURES_DIR "richtext/") + QLatin1String(name));
    // EXPECT, because gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one. If the file cannot be opened, the failure is recorded and the
    // test goes on with empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QTextBlock blockAt(const QTextDocument &doc, int n)
{
    // A number past the end gives an invalid block, whose text is empty and whose position is 0.
    // charIn() would then read near the start of the document instead of failing, so check the
    // paragraph count before relying on an index.
    return doc.findBlockByNumber(n);
}

// Format of the character at offset in block n.
QTextCharFormat charIn(const QTextDocument &doc, int n, int offset)
{
    return RichText::charFormatAt(&doc, blockAt(doc, n).position() + offset);
}

struct Loaded
{
    QTextDocument doc;
    QByteArray bytes;
    explicit Loaded(const char *name)
        : bytes(fixture(name))
    {
        // A constructor cannot use ASSERT either, so a failed load is recorded and the test body
        // still runs. The comparison below removes U+FFFC, the character that stands for a
        // picture, because the fast path leaves pictures out.
        EXPECT_TRUE(RichText::loadBytes(&doc, bytes));
        // Every fixture's text comes out of the fast path the same way.
        EXPECT_EQ(RichText::plainText(bytes),
                  doc.toPlainText().remove(QChar(0xFFFC)).replace(QChar(0x2028), u'\n'));
    }
    // Walks the blocks instead of splitting toPlainText(), because text() keeps a line break
    // inside a paragraph as U+2028, where toPlainText() turns it into a newline. Blocks inside
    // table cells are included.
    QStringList paragraphs() const
    {
        QStringList blocks;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            blocks << b.text();
        return blocks;
    }
};

TEST(RtfFixture, RichEditControlListsCodePageUnicodeAndPicture)
{
    Loaded in("richedit_pn_lists.rtf");
    ASSERT_EQ(in.doc.blockCount(), 6);
    EXPECT_EQ(blockAt(in.doc, 0).text(), QString::fromUtf8("Größe äöü 日記 😀"));

    const QTextBlock apfel = blockAt(in.doc, 1);
    ASSERT_NE(apfel.textList(), nullptr);
    EXPECT_EQ(RichText::listType(apfel.textList()->format()), RichText::ListType::Bullet);
    EXPECT_EQ(apfel.next().textList(), apfel.textList());
    EXPECT_EQ(apfel.text(), QStringLiteral("Apfel")) << "\\pntext must not reach the text";

    const QTextBlock drei = blockAt(in.doc, 3);
    ASSERT_NE(drei.textList(), nullptr);
    // Blocks 1 and 2 are bullets of one list, so the numbers from block 3 on need a list object of
    // their own. Its first label is 3 and not 1, so the start number has to be kept.
    EXPECT_NE(drei.textList(), apfel.textList());
    EXPECT_EQ(RichText::listItemText(drei), QStringLiteral("3."));
    EXPECT_EQ(RichText::listItemText(drei.next()), QStringLiteral("4."));

    EXPECT_EQ(charIn(in.doc, 5, 0).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(charIn(in.doc, 5, 0).fontWeight(), QFont::Bold);
    EXPECT_NE(charIn(in.doc, 5, 10).fontWeight(), QFont::Bold);
    const QString last = blockAt(in.doc, 5).text();
    ASSERT_EQ(last.count(QChar(0xFFFC)), 1) << "the empty metafile is dropped, the PNG kept";
    const QTextImageFormat img
        = charIn(in.doc, 5, int(last.indexOf(QChar(0xFFFC)))).toImageFormat();
    EXPECT_EQ(img.property(RichText::ImageKindProperty).toString(), QStringLiteral("pngblip"));
    EXPECT_DOUBLE_EQ(img.width(), 8);
    EXPECT_DOUBLE_EQ(img.height(), 6);
}

TEST(RtfFixture, WordPadCharacterAndParagraphFormats)
{
    Loaded in("wordpad_format.rtf");
    ASSERT_EQ(in.paragraphs(),
              (QStringList{QStringLiteral("Titel"), QStringLiteral("rechts kursiv"),
                           QString::fromUtf8("Blocksatz unterstrichen durch grün markiert"),
                           QString::fromUtf8("eingerückt—Ende\tx\u2028y")}));
    EXPECT_EQ(blockAt(in.doc, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    const QTextCharFormat title = charIn(in.doc, 0, 0);
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(title.fontPointSize(), 16);

    EXPECT_TRUE(blockAt(in.doc, 1).blockFormat().alignment() & Qt::AlignRight);
    EXPECT_TRUE(charIn(in.doc, 1, 0).fontItalic());
    EXPECT_NE(charIn(in.doc, 1, 0).fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(charIn(in.doc, 1, 0).fontPointSize(), 10);

    EXPECT_EQ(blockAt(in.doc, 2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignJustify);
    const QString p2 = blockAt(in.doc, 2).text();
    EXPECT_TRUE(charIn(in.doc, 2, 0).fontUnderline());
    EXPECT_FALSE(charIn(in.doc, 2, int(p2.indexOf(u"durch"))).fontUnderline());
    EXPECT_TRUE(charIn(in.doc, 2, int(p2.indexOf(u"durch"))).fontStrikeOut());
    EXPECT_EQ(charIn(in.doc, 2, int(p2.indexOf(QString::fromUtf8("grün")))).foreground().color(),
              QColor(0, 128, 0));
    EXPECT_EQ(charIn(in.doc, 2, int(p2.indexOf(u"markiert"))).background().color(),
              QColor(255, 255, 0));
    // The space just before the word has no brush, so the highlight starts exactly at the m.
    EXPECT_EQ(charIn(in.doc, 2, int(p2.indexOf(u"markiert")) - 1).background().style(),
              Qt::NoBrush);

    // 96 and 48 pixels are 1440 and 720 twips: at 1440 twips and 96 pixels to the inch, one pixel
    // is 15 twips.
    EXPECT_DOUBLE_EQ(blockAt(in.doc, 3).blockFormat().leftMargin(), 96);
    EXPECT_DOUBLE_EQ(blockAt(in.doc, 3).blockFormat().rightMargin(), 48);
}

TEST(RtfFixture, WordListTableWithStartNumberLevelsAndBullets)
{
    Loaded in("word_listtable.rtf");
    ASSERT_EQ(in.paragraphs(),
              (QStringList{QStringLiteral("Einleitung"), QString::fromUtf8("fünf"),
                           QStringLiteral("unter"), QStringLiteral("sechs"),
                           QStringLiteral("Punkt"), QString::fromUtf8("Römisch")}));
    EXPECT_EQ(blockAt(in.doc, 0).textList(), nullptr);
    // The labels run 5, a, 6: the nested item counts in its own level and neither uses up a number
    // of the outer level nor restarts it.
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 1)), QStringLiteral("5."));
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 2)), QStringLiteral("a."));
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 3)), QStringLiteral("6."))
        << "level 0 numbering continues";
    EXPECT_EQ(RichText::listType(blockAt(in.doc, 4).textList()->format()),
              RichText::ListType::Bullet);
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 5)), QStringLiteral("I."));
    EXPECT_EQ(charIn(in.doc, 3, 0).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(charIn(in.doc, 1, 0).fontFamilies().toStringList().value(0),
              QStringLiteral("Calibri"));
    EXPECT_DOUBLE_EQ(charIn(in.doc, 1, 0).fontPointSize(), 11);
}

TEST(RtfFixture, LibreOfficeCodePage1250PictureAndPageColour)
{
    Loaded in("libreoffice_cp1250.rtf");
    ASSERT_EQ(in.doc.blockCount(), 3);
    EXPECT_EQ(blockAt(in.doc, 0).text(), QString::fromUtf8("Zażółć gęślą jaźń"));
    EXPECT_EQ(blockAt(in.doc, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignJustify);
    EXPECT_EQ(blockAt(in.doc, 1).text(), QString::fromUtf8("przekreślone tło"));
    const QTextCharFormat struck = charIn(in.doc, 1, 0);
    EXPECT_TRUE(struck.fontStrikeOut());
    EXPECT_EQ(struck.foreground().color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(struck.fontPointSize(), 14);
    EXPECT_EQ(struck.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"));
    // The first word and its space take offsets 0 to 12, so 14 is the second letter of the last
    // word, which has the background.
    EXPECT_EQ(charIn(in.doc, 1, 14).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(blockAt(in.doc, 2).text(), QString(QChar(0xFFFC)))
        << "only the PNG, not the WMF alternative";
    EXPECT_EQ(RichText::pageColor(&in.doc), QColor(204, 238, 255));
}

TEST(RtfFixture, MetafileKeepsPlaceholderAndBytesThroughSave)
{
    // The hex data has a space in it that must be skipped: the seven bytes have to equal the
    // unbroken string below. The width in pixels comes from \picwgoal, 1440 twips / 15 = 96.
    const QByteArray rtf
        = "{\\rtf1\\ansi x{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 "
          "0100090000 03a1}y\\par}";
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, rtf));
    ASSERT_EQ(doc.toPlainText(), QStringLiteral("x\uFFFCy"));
    const QTextImageFormat img = RichText::charFormatAt(&doc, 1).toImageFormat();
    EXPECT_EQ(img.property(RichText::ImageKindProperty).toString(), QStringLiteral("wmetafile8"));
    EXPECT_EQ(img.property(RichText::ImageDataProperty).toByteArray(),
              QByteArray::fromHex("010009000003a1"));
    EXPECT_DOUBLE_EQ(img.width(), 96);
    EXPECT_FALSE(
        doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>().isNull())
        << "a placeholder is drawn in the text flow";

    const QByteArray saved = RichText::saveBytes(doc);
    EXPECT_TRUE(saved.contains("\\wmetafile8"));
    EXPECT_TRUE(saved.contains("\\picw2540\\pich1270"));
    // Five of the seven bytes are looked for in the saved text; the reload below compares them
    // all.
    EXPECT_TRUE(saved.contains("0100090000"));
    QTextDocument again;
    ASSERT_TRUE(RichText::loadBytes(&again, saved));
    EXPECT_EQ(RichText::charFormatAt(&again, 1).property(RichText::ImageDataProperty).toByteArray(),
              img.property(RichText::ImageDataProperty).toByteArray());
}

struct EastAsian
{
    const char *file;
    const char *paragraphs; // '\n' between paragraphs
    const char *font;       // family of the first character
};

// Carries no state; gtest needs a class derived from TestWithParam to tie the rows to the test.
class RtfEastAsianFixture : public ::testing::TestWithParam<EastAsian>
{
};

// Lead and trail bytes decode together, also when the trail is ASCII, a backslash or comes after
// a control word, in the document's code page, a font's charset or a \dbch run.
TEST_P(RtfEastAsianFixture, DoubleByteTextAndFontNamesDecode)
{
    Loaded in(GetParam().file);
    EXPECT_EQ(in.paragraphs().join(u'\n'), QString::fromUtf8(GetParam().paragraphs));
    EXPECT_EQ(charIn(in.doc, 0, 0).fontFamilies().toStringList().value(0),
              QString::fromUtf8(GetParam().font));
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, RtfEastAsianFixture,
    ::testing::Values(EastAsian{"richedit_cp932.rtf", "日記 abc 表示 ｱ\n日記L", "ＭＳ Ｐゴシック"},
                      EastAsian{"word_cp936.rtf", "Heute 日记 end\n中文", "Times New Roman"},
                      EastAsian{"wordpad_cp949.rtf", "일기 diary 한국어", "굴림"},
                      EastAsian{"libreoffice_cp950.rtf", "Heute 日記中文", "Liberation Sans"}),
    [](const auto &info) {
        // gtest allows only letters, digits and underscores in a parameter name, so the extension
        // goes: richedit_cp932.rtf becomes richedit_cp932. Two rows for the same file would clash.
        return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
    });

TEST(RtfFixture, DoubleBytePairSplitByAControlWordTakesTheLaterFormat)
{
    Loaded in("richedit_cp932.rtf");
    // Offset 1 is the character whose two bytes have the colour change between them, and the pair
    // takes the red that follows. The character before it keeps no brush at all.
    EXPECT_EQ(charIn(in.doc, 1, 1).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(charIn(in.doc, 1, 0).foreground().style(), Qt::NoBrush);
    Loaded word("word_cp936.rtf");
    EXPECT_EQ(charIn(word.doc, 1, 0).fontFamilies().toStringList().value(0),
              QString::fromUtf8("宋体"));
}

TEST(RtfFixture, MacDocumentsAreMacRoman)
{
    QTextDocument doc;
    // \mac alone has to select the code page: 8e is é in Mac Roman but Ž in Windows-1252, and d2
    // and d3 are curly quotes instead of Ò and Ó. The closing \par adds no empty paragraph.
    ASSERT_TRUE(RichText::loadBytes(&doc, "{\\rtf1\\mac\\deff0 Caf\\'8e \\'a5 \\'d2x\\'d3\\par}"));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Café • “x”"));
}

struct TableFixture
{
    const char *file;
    int rows;
    int columns;
    // A slash at the end stands for an empty last paragraph. The inner table of word_table.rtf
    // arrives as plain text in its cell, with a tab after each inner cell, followed by such a
    // paragraph.
    const char *cells; // row by row, cells separated by '|', paragraphs in a cell by '/'
    // Twips divided by 15, hence the fractions: 204.6667 is 3070 twips. The test allows 0.01 for
    // the rounding.
    double firstWidth; // pixels
    bool bordered;
    const char *before; // first paragraph of the document
    const char *after;  // the paragraph after the table
    int formatted;      // the cell whose first character is bold, italic and aligned
    // Compared for equality under AlignHorizontal_Mask, which includes AlignAbsolute, so that flag
    // has to be listed here where the document has it.
    Qt::Alignment align;
};

QTextTable *firstTable(const QTextDocument &doc)
{
    // Looks at the direct children of the root frame, so a table nested in a cell is not found.
    // The result is null without a table, and the caller must check it before use.
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

QString cellText(const QTextDocument &doc, const QTextTableCell &cell)
{
    QStringList blocks;
    // The last position is included because an empty last paragraph starts exactly there; with a
    // less-than test the trailing slash expected for the Word cell would be lost. An empty cell
    // still gives one block, with empty text.
    for (QTextBlock b = doc.findBlock(cell.firstPosition());
         b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
        blocks << b.text();
    return blocks.join(u'/');
}

class RtfTableFixture : public ::testing::TestWithParam<TableFixture>
{
};

TEST_P(RtfTableFixture, RowsCellsWidthsAndBordersBecomeATable)
{
    const TableFixture &t = GetParam();
    Loaded in(t.file);
    const QTextTable *table = firstTable(in.doc);
    ASSERT_NE(table, nullptr) << "not tab-separated paragraphs";
    ASSERT_EQ(table->rows(), t.rows);
    ASSERT_EQ(table->columns(), t.columns);
    QStringList cells;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c)
            cells << cellText(in.doc, table->cellAt(r, c));
    EXPECT_EQ(cells.join(u'|'), QString::fromUtf8(t.cells));
    const QTextTableFormat f = table->format();
    ASSERT_EQ(f.columnWidthConstraints().size(), t.columns);
    EXPECT_NEAR(f.columnWidthConstraints().at(0).rawValue(), t.firstWidth, 0.01);
    EXPECT_EQ(f.border() > 0, t.bordered);
    EXPECT_EQ(in.doc.firstBlock().text(), QString::fromUtf8(t.before));
    // lastPosition() still belongs to the table frame, so one further is the start of the
    // paragraph behind it.
    EXPECT_EQ(in.doc.findBlock(table->lastPosition() + 1).text(), QString::fromUtf8(t.after));

    // Turns the running index into row and column: with two columns, 1 / 2 = 0 and 1 % 2 = 1
    // select the second cell of the first row.
    const QTextTableCell cell = table->cellAt(t.formatted / t.columns, t.formatted % t.columns);
    const QTextCharFormat first = RichText::charFormatAt(&in.doc, cell.firstPosition());
    EXPECT_TRUE(first.fontWeight() == QFont::Bold || first.fontItalic());
    EXPECT_EQ(in.doc.findBlock(cell.firstPosition()).blockFormat().alignment()
                  & Qt::AlignHorizontal_Mask,
              t.align);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RtfTableFixture,
    ::testing::Values(TableFixture{"richedit_table.rtf", 2, 2, "Datum|Wetter|Montag|Regen/und Wind",
                                   103.2, true, "Vorher", "Nachher", 0,
                                   Qt::AlignLeft | Qt::AlignAbsolute},
                      TableFixture{"word_table.rtf", 2, 2, "eins|zwei|drei/vier|innen1\tinnen2\t/",
                                   204.6667, false, "Tabelle:", "", 1, Qt::AlignHCenter},
                      TableFixture{"libreoffice_table.rtf", 1, 2, "A1|B1", 321.2667, true, "",
                                   "Danach", 1, Qt::AlignRight | Qt::AlignAbsolute}),
    [](const auto &info) {
        return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
    });

TEST(RtfFixture, WordHyperlinkFieldsBecomeLinksOtherFieldsTheirResult)
{
    Loaded in("word_fields.rtf");
    ASSERT_EQ(in.paragraphs(), (QStringList{QStringLiteral("Siehe unsere Seite und oben."),
                                            QStringLiteral("Seite 3")}));
    const QString p0 = blockAt(in.doc, 0).text();
    const QTextCharFormat site = charIn(in.doc, 0, int(p0.indexOf(u"unsere")));
    EXPECT_TRUE(site.isAnchor());
    EXPECT_EQ(site.anchorHref(), QStringLiteral("http://www.example.org/tagebuch?a=1&b=2"));
    EXPECT_TRUE(site.fontUnderline()) << "the result keeps its own format after \\plain";
    EXPECT_EQ(site.foreground().color(), QColor(0, 0, 255));
    // Plus 4 is the last letter of the word: the link covers both words to their end, and the
    // space behind them lies outside it.
    EXPECT_EQ(charIn(in.doc, 0, int(p0.indexOf(u"Seite")) + 4).anchorHref(), site.anchorHref());
    EXPECT_FALSE(charIn(in.doc, 0, int(p0.indexOf(u" und"))).isAnchor());
    EXPECT_EQ(charIn(in.doc, 0, int(p0.indexOf(u"oben"))).anchorHref(),
              QStringLiteral("#Abschnitt"));
    EXPECT_FALSE(charIn(in.doc, 1, 6).isAnchor()) << "a PAGE field is no link";
    // The first word and its space take offsets 0 to 5, so 8 lies within the linked words.
    EXPECT_EQ(RichText::webAddressAt(&in.doc, blockAt(in.doc, 0).position() + 8),
              QUrl(QStringLiteral("http://www.example.org/tagebuch?a=1&b=2")))
        << "the editor's link rules see the address behind the words";
}

TEST(RtfFixture, WordLineAndParagraphSpacing)
{
    Loaded in("word_fields.rtf");
    const QTextBlockFormat first = blockAt(in.doc, 0).blockFormat();
    // Proportional height is in percent of a single line, fixed height in pixels. The margins of
    // 16 and 8 pixels are 240 and 120 twips.
    EXPECT_EQ(first.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(first.lineHeight(), 150);
    EXPECT_DOUBLE_EQ(first.topMargin(), 16);
    EXPECT_DOUBLE_EQ(first.bottomMargin(), 8);
    const QTextBlockFormat second = blockAt(in.doc, 1).blockFormat();
    EXPECT_EQ(second.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(second.lineHeight(), 20);
    Loaded wordpad("wordpad_cp949.rtf");
    EXPECT_NEAR(blockAt(wordpad.doc, 0).blockFormat().lineHeight(), 115, 0.01);
}

TEST(RtfFixture, WordFootnotesFollowTheTextWithTheirNumbers)
{
    Loaded in("word_footnote.rtf");
    EXPECT_EQ(in.paragraphs(),
              (QStringList{QStringLiteral("Heute war es kalt1 und windig2."),
                           QStringLiteral("Ende"), QStringLiteral("[1] Minus zehn Grad."),
                           QStringLiteral("[2] Sturm aus Nord.")}));
    // The word ends at offset 16, so 17 is the note number and 18 the space after it, where the
    // superscript must have ended.
    EXPECT_EQ(charIn(in.doc, 0, 17).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(charIn(in.doc, 0, 18).verticalAlignment(), QTextCharFormat::AlignNormal);
}

TEST(RtfFixture, WordPadListSuffixAndPrefixStay)
{
    Loaded in("wordpad_list_suffix.rtf");
    ASSERT_EQ(in.paragraphs().mid(1, 4),
              (QStringList{QStringLiteral("Brot"), QStringLiteral("Milch"),
                           QStringLiteral("erstens"), QStringLiteral("zweitens")}));
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 1)), QStringLiteral("a)"));
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 2)), QStringLiteral("b)"));
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 3)), QStringLiteral("(i)"));
    EXPECT_EQ(RichText::listItemText(blockAt(in.doc, 4)), QStringLiteral("(ii)"));
    // Written and read again, by us and (through \\listtable) by Word.
    const QByteArray saved = RichText::saveBytes(in.doc);
    // The level text starts with its length: 02 for two characters, which are the placeholder 00
    // for the number of level 0 and the closing parenthesis. That gives a) and b).
    EXPECT_TRUE(saved.contains("{\\leveltext\\'02\\'00);"));
    QTextDocument again;
    ASSERT_TRUE(RichText::loadBytes(&again, saved));
    EXPECT_EQ(RichText::listItemText(blockAt(again, 2)), QStringLiteral("b)"));
    EXPECT_EQ(RichText::listItemText(blockAt(again, 4)), QStringLiteral("(ii)"));
}

TEST(PlainBody, EightBitTextIsWindows1252OneParagraphPerLine)
{
    // 0x80 is the euro sign in Windows-1252 but a control character in Latin-1. \r\n, \r and \n
    // each end one paragraph, the pair counting once.
    const QByteArray body = "Zeile \xe4\x80\r\nzwei\rdrei\nvier";
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, body));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Zeile ä€\nzwei\ndrei\nvier"));
    EXPECT_EQ(RichText::plainText(body), doc.toPlainText());
    // Saved again it becomes RTF with the same text.
    const QByteArray saved = RichText::saveBytes(doc);
    EXPECT_TRUE(saved.startsWith("{\\rtf1"));
    QTextDocument again;
    ASSERT_TRUE(RichText::loadBytes(&again, saved));
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
}

TEST(PlainBody, OtherCodePageByName)
{
    QTextDocument doc;
    // The same bytes would read ³ó¿ in Windows-1252, so the expected text shows that the name
    // passed here is used.
    ASSERT_TRUE(RichText::loadBytes(&doc, "\xb3\xf3\xbf", nullptr, QStringLiteral("windows-1250")));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("łóż"));
}

} // namespace
