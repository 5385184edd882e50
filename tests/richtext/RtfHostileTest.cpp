// Damaged, truncated and hostile RTF loads what it can and never crashes or hangs.
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

using namespace lrvzq;

namespace {

struct Hostile
{
    const char *name;
    QByteArray bytes;
    const char *expectedText; // nullptr: any text
};

QByteArray garbage()
{
    QRandomGenerator rng(4711);
    QByteArray b("{\\rtf1 ");
    for (int i = 0; i < 20000; ++i)
        b.append(char(rng.bounded(256)));
    return b;
}

// Many list definitions and many list paragraphs: resolving must not scan the table per paragraph.
QByteArray manyLists()
{
    QByteArray b("{\\rtf1{\\*\\listtable");
    for (int i = 1; i <= 20000; ++i)
        b += "{\\list{\\listlevel\\levelnfc0}\\listid" + QByteArray::number(i) + '}';
    b += "}{\\*\\listoverridetable{\\listoverride\\listid20000\\ls1}}";
    for (int i = 0; i < 20000; ++i)
        b += "\\pard\\ls1 x\\par";
    return b + '}';
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG header announcing 20000 x 20000 pixels: the reader must not try to unpack it.
QByteArray hugePngPicture()
{
    const auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const QByteArray ihdr
        = "IHDR" + be32(20000) + be32(20000) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr));
    return "{\\rtf1 a{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + png.toHex() + "}b}";
}

std::vector<Hostile> cases()
{
    return {
        {"empty", QByteArray(), ""},
        {"onlyHeader", "{\\rtf", ""},
        {"unbalancedClosing", "{\\rtf1 a}}}}} b {{{", "a"},
        {"unclosedGroups", "{\\rtf1 {\\b bold {\\i both", "bold both"},
        {"deepNesting",
         "{\\rtf1 x" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "y}", "xy"},
        {"hugeBin", "{\\rtf1 a\\bin999999999 zz}", "a"},
        {"negativeBin", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"binInsidePicture", "{\\rtf1 a{\\pict\\pngblip\\bin4 {}}}b}", nullptr},
        {"truncatedUnicode", "{\\rtf1 a\\u", "a"},
        {"truncatedUnicodeMinus", "{\\rtf1 a\\u-", "a-"},
        {"unicodeFallbackCut", "{\\rtf1\\uc5 a\\u228", "a\u00e4"},
        {"truncatedHex", "{\\rtf1 a\\'e", "a"},
        {"badHex", "{\\rtf1 a\\'zz b}", "a b"},
        {"controlCharacters", "{\\rtf1 a\x01\\'02\\u65532?\\u64976?\\u8233?b\x00}", "a\nb"},
        {"backslashAtEnd", "{\\rtf1 a\\", "a"},
        {"hugeParameter", "{\\rtf1\\fs99999999999999999999 a\\uc99999999\\u65 bc}", "aA"},
        {"hugeScaledPicture",
         "{\\rtf1{\\pict\\pngblip\\picwgoal2147483647\\pichgoal2147483647\\picscalex9999 00}}",
         nullptr},
        {"brokenPng", "{\\rtf1{\\pict\\pngblip 89504e470d0a1a0a0000}}", "\uFFFC"},
        {"unresolvedList", "{\\rtf1\\pard\\ls7\\ilvl-4 item\\par}", "item"},
        {"colourIndexOutOfRange", "{\\rtf1{\\colortbl;}\\cf99\\highlight-3 c}", "c"},
        {"fontTableUnterminated", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
        {"longControlWord", "{\\rtf1 \\" + QByteArray(100000, 'a') + " x}", "x"},
        {"unknownDestinationsSkipped", "{\\rtf1{\\*\\foo secret}{\\*\\bar{\\x more}}seen}", "seen"},
        {"binaryGarbage", garbage(), nullptr},
        {"manyListsAndParagraphs", manyLists(), nullptr},
        {"hugePictureDimensions", hugePngPicture(), "a\uFFFCb"},
    };
}

class RtfHostile : public ::testing::TestWithParam<Hostile>
{
};

TEST_P(RtfHostile, LoadsWhatItCan)
{
    const Hostile &h = GetParam();
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, h.bytes));
    const QString text = RichText::plainText(h.bytes);
    if (h.expectedText) {
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(h.expectedText));
        EXPECT_EQ(text, QString::fromUtf8(h.expectedText).remove(QChar(0xFFFC)));
    }
    QTextDocument again;
    ASSERT_TRUE(RichText::loadBytes(&again, RichText::saveBytes(doc)));
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
}

INSTANTIATE_TEST_SUITE_P(Inputs, RtfHostile, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtfHostile, NotRtfIsRefusedByTheReaderButLoadsAsPlainBody)
{
    QTextDocument doc;
    QString error;
    EXPECT_FALSE(RtfReader::read(&doc, "plain {\\rtf1 later}", &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(RichText::loadBytes(&doc, "plain {\\rtf1 later}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("plain {\\rtf1 later}"));
}

} // namespace

namespace {

TEST(RtfHostile, HugePictureKeepsBytesBehindAPlaceholder)
{
    const QByteArray rtf = hugePngPicture();
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, rtf));
    const QTextImageFormat img = RichText::charFormatAt(&doc, 1).toImageFormat();
    EXPECT_EQ(img.property(RichText::ImageKindProperty).toString(), QStringLiteral("pngblip"));
    EXPECT_TRUE(img.property(RichText::ImageDataProperty).toByteArray().startsWith("\x89PNG"));
    EXPECT_DOUBLE_EQ(img.width(), 20);
    const QImage shown
        = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(shown.width(), 256);
    EXPECT_TRUE(RichText::saveBytes(doc).contains(rtf.mid(rtf.indexOf("89504e47"), 40)));
}

} // namespace

namespace {

TEST(RtfHostile, VeryLongListsKeepCounting)
{
    QByteArray rtf("{\\rtf1");
    for (int i = 0; i < 1200; ++i)
        rtf += "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3}x\\par";
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, rtf + '}'));
    EXPECT_EQ(RichText::listItemText(doc.firstBlock()), QStringLiteral("3."));
    EXPECT_EQ(RichText::listItemText(doc.lastBlock()), QStringLiteral("1202."));
    QTextDocument again;
    ASSERT_TRUE(RichText::loadBytes(&again, RichText::saveBytes(doc)));
    EXPECT_EQ(RichText::listItemText(again.lastBlock()), QStringLiteral("1202."));
}

} // namespace
