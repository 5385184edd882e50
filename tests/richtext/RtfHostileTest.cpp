// Damaged, truncated and hostile RTF loads what it can and never crashes or hangs.
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTextDocument>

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

QByteArray hostileFixture(const char *name)
{
    QFile f(QStringLiteral(LRVZQ_FIXTURES_DIR "richtext/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("{\\rtf1 missing fixture}");
}

std::vector<Hostile> cases()
{
    return {
        {"empty", QByteArray(), ""},
        {"onlyHeader", "{\\rtf", ""},
        {"unbalancedClosing", "{\\rtf1 a}}}}} b {{{", "a"},
        {"unclosedGroups", "{\\rtf1 {\\b bold {\\i both", "bold both"},
        {"deepNesting", "{\\rtf1 x" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "y}", "xy"},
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
        {"hugeScaledPicture", "{\\rtf1{\\pict\\pngblip\\picwgoal2147483647\\pichgoal2147483647\\picscalex9999 00}}", nullptr},
        {"brokenPng", "{\\rtf1{\\pict\\pngblip 89504e470d0a1a0a0000}}", "\uFFFC"},
        {"unresolvedList", "{\\rtf1\\pard\\ls7\\ilvl-4 item\\par}", "item"},
        {"colourIndexOutOfRange", "{\\rtf1{\\colortbl;}\\cf99\\highlight-3 c}", "c"},
        {"fontTableUnterminated", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
        {"longControlWord", "{\\rtf1 \\" + QByteArray(100000, 'a') + " x}", "x"},
        {"unknownDestinationsSkipped", "{\\rtf1{\\*\\foo secret}{\\*\\bar{\\x more}}seen}", "seen"},
        {"binaryGarbage", garbage(), nullptr},
        {"fuzzCrashes", hostileFixture("fuzz_found.rtf"), nullptr},
    };
}

class RtfHostile : public ::testing::TestWithParam<Hostile> {};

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
