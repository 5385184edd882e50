// Damaged, truncated and hostile RTF loads what it can and never crashes or hangs.
#include "richtext/BodyLimits.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"
#include "richtext/StreamedOutput.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

using namespace lrvzq;

namespace {

// Feeds damaged, oversized and random bodies to the readers and checks what is left of the text.
// The rows of cases() are loaded, compared with the expected text, saved and loaded again. A
// second table, overLimits, builds bodies past a limit and checks the ReadReport as well as the
// text on three paths: loadBytes(), plainText() and writePlainText(). Builders such as repeated(),
// numbered() and pngClaiming() make the inputs that are too long to write out. The remaining tests
// look at single limits, including the bounded read from a device.
struct Hostile
{
    // Becomes the gtest parameter name, so it may hold only letters, digits and underscores and
    // must be unique among the rows.
    const char *name;
    QByteArray bytes;
    const char *expectedText; // nullptr: any text
};

QByteArray garbage()
{
    // The fixed seed gives the same 20000 bytes in each run, so a failure can be reproduced.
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
    // The one override points \ls1 at the last of the 20000 lists, the worst case for a search
    // from the front: with 20000 paragraphs that would be 400 million steps.
    b += "}{\\*\\listoverridetable{\\listoverride\\listid20000\\ls1}}";
    for (int i = 0; i < 20000; ++i)
        b += "\\pard\\ls1 x\\par";
    return b + '}';
}

// The checksum of PNG chunks, computed bit by bit. It has to be right, or a decoder could refuse
// the picture for its checksum before its size matters.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits of
        // the checksum.
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG announcing width x height pixels in a few bytes: its header, an IDAT chunk whose data ends
// early, and the end chunk.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    const auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The length field counts the data without the four letters of the type, hence the minus 4,
    // while the checksum covers both. IEND alone gives length 0. The argument must hold at least
    // the type.
    const auto chunk = [&](const QByteArray &typeAndData) {
        return be32(quint32(typeAndData.size() - 4)) + typeAndData + be32(crc32(typeAndData));
    };
    // Sizes are given because a QByteArray made from a plain literal ends at the first zero byte,
    // and the header fields and the IDAT data contain some.
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
           + chunk("IHDR" + be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5))
           + chunk(QByteArray("IDAT\x78\x9c\x63\x00", 8)) + chunk("IEND");
}

// A PNG header announcing 20000 x 20000 pixels: the reader must not try to unpack it.
QByteArray hugePngPicture()
{
    return "{\\rtf1 a{\\pict\\pngblip\\picwgoal300\\pichgoal300 "
           + pngClaiming(20000, 20000).toHex() + "}b}";
}

// One row of 1000 cells: the table stops at its column limit, the rest joins the last cell.
QByteArray manyCells()
{
    QByteArray b("{\\rtf1\\trowd");
    for (int i = 1; i <= 1000; ++i)
        b += "\\cellx" + QByteArray::number(i * 10);
    b += "\\pard\\intbl";
    for (int i = 0; i < 1000; ++i)
        b += "c" + QByteArray::number(i) + "\\cell ";
    return b + "\\row}";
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
        {"rowWithoutTable", "{\\rtf1 a\\row b}", "a\nb"},
        {"cellWithoutTable", "{\\rtf1 a\\par b\\cell c\\cell\\row d}", "a\nb\tc\t\nd"},
        {"tableWordsOutsideTheText",
         "{\\rtf1{\\fonttbl{\\f0\\trowd\\cellx9 A\\cell;}}{\\*\\nesttableprops\\cell}x}", "x"},
        {"hugeCellEdges",
         "{\\rtf1\\trowd\\trleft99999999999\\cellx-99999999999\\cellx2147483647"
         "\\trgaph-5\\brdrs\\brdrw99999\\pard\\intbl a\\cell b\\cell\\row}",
         "\na\nb\n"},
        {"moreCellsThanColumns", manyCells(), nullptr},
    };
}

// The plain TEST cases with the same suite name do not use this class. The parameterized ones are
// registered as Inputs/RtfHostile, so the two groups stay apart.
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
        // plainText() leaves pictures out, while the document shows them as U+FFFC, so that
        // character is removed from the expectation.
        EXPECT_EQ(text, QString::fromUtf8(h.expectedText).remove(QChar(0xFFFC)));
    }
    // What was salvaged has to survive a save and a second load, also for rows without an expected
    // text, where this and the successful load are the whole check.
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
    // The reader itself insists on an RTF header at the start. loadBytes() falls back to plain
    // text, and the \rtf1 further on stays as typed.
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
    // 40 hex digits are 20 bytes: the signature, the length and type of the header chunk and the
    // claimed width.
    EXPECT_TRUE(RichText::saveBytes(doc).contains(rtf.mid(rtf.indexOf("89504e47"), 40)));
}

} // namespace

namespace {

TEST(RtfHostile, VeryLongListsKeepCounting)
{
    QByteArray rtf("{\\rtf1");
    // Each paragraph repeats \pnstart3, yet they form one list that counts on: the 1200th label is
    // 3 + 1199 = 1202.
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

namespace {

// Bodies that stop the reader at one of its limits, each made a little past the limit. What was
// read before stays; the report tells the caller.
struct OverLimit
{
    const char *name;
    // A plain function pointer, to which lambdas without captures convert, so a body is built when
    // its test runs and not with the table.
    QByteArray (*make)();
    bool cut;                     // the parser stops: text after the limit is missing
    bool picturesHidden;          // pictures stay as bytes behind a placeholder
    bool fastPathReadsOn = false; // plainText() does not count what stopped the others
};

QByteArray repeated(const QByteArray &head, const QByteArray &piece, qsizetype count,
                    const QByteArray &tail)
{
    QByteArray b = head;
    b.reserve(head.size() + piece.size() * count + tail.size());
    for (qsizetype i = 0; i < count; ++i)
        b += piece;
    return b + tail;
}

QByteArray numbered(const QByteArray &head, const char *pattern, int count, const QByteArray &tail)
{
    QByteArray b = head;
    // Starts from a fresh copy of the pattern each time, so {\f% F;} becomes {\f0 F;}, then {\f1
    // F;} and so on, one number per entry.
    for (int i = 0; i < count; ++i)
        b += QByteArray(pattern).replace("%", QByteArray::number(i));
    return b + tail;
}

// Each row has the word before ahead of the part that breaks a limit and the word after behind it,
// so the test can tell whether reading stopped in between. Counts come from the RichText constants
// where one exists for them, so those rows move with the limits.
const OverLimit overLimits[] = {
    {"colourTable",
     [] {
         return repeated("{\\rtf1 before\\par{\\colortbl", ";", RichText::MaxColorTableEntries + 1,
                         "}after}");
     },
     true, false},
    {"fontTable",
     [] {
         return numbered("{\\rtf1 before\\par{\\fonttbl", "{\\f% F;}",
                         RichText::MaxFontTableEntries + 1, "}after}");
     },
     true, false},
    {"fontCodePages",
     [] {
         return numbered("{\\rtf1 before\\par{\\fonttbl", "{\\f%\\fcharset238}",
                         RichText::MaxFontTableEntries + 1, "}after}");
     },
     true, false},
    {"listTable",
     [] {
         return repeated("{\\rtf1 before\\par{\\*\\listtable", "{\\list}",
                         RichText::MaxListTableEntries + 1, "}after}");
     },
     true, false},
    {"paragraphs",
     [] { return repeated("{\\rtf1 before\\par", "\\par", RichText::MaxParagraphs, " after}"); },
     true, false},
    {"plainBodyLines", [] { return repeated("before\n", "\n", RichText::MaxParagraphs, "after"); },
     true, false},
    {"pictureCount",
     [] {
         return repeated("{\\rtf1 before\\par", "{\\pict\\wmetafile8 0102}",
                         RichText::MaxPictures + 1, "after}");
     },
     true, false},
    {"pictureBytes",
     [] {
         // Two pictures that together hold one byte more than a body may.
         const qsizetype half = RichText::MaxPictureBytes / 2;
         // \bin holds raw bytes. Hex digits would double the size and could take the body past
         // MaxBodyBytes, which the test asserts against.
         const QByteArray bin = "{\\pict\\wmetafile8\\bin";
         return "{\\rtf1 before\\par" + bin + QByteArray::number(half) + ' '
                + QByteArray(half, '\x11') + "}" + bin + QByteArray::number(half + 1) + ' '
                + QByteArray(half + 1, '\x22') + "}after}";
     },
     true, false},
    {"formatRuns",
     [] {
         // One piece makes two runs, a bold x and a plain y, so half the limit in pieces fills it
         // and the text around them goes over. plainText() does not count runs and reads on.
         return repeated("{\\rtf1 before\\par ", "\\b x\\b0 y", RichText::MaxTextRuns / 2,
                         " after}");
     },
     true, false, true},
    {"tableRows",
     [] {
         return repeated("{\\rtf1 before\\par", "\\trowd\\cellx100\\pard\\intbl x\\cell\\row",
                         RichText::MaxTableRows + 1, "\\pard after}");
     },
     true, false},
    {"tableCells",
     [] {
         return repeated("{\\rtf1 before\\par\\trowd\\cellx100\\pard\\intbl ", "x\\cell ",
                         RichText::MaxParagraphs, "\\row\\pard after}");
     },
     true, false},
    {"pngClaimsGigapixels",
     [] {
         // 400 million pixels announced in a few bytes. The picture is hidden, but the text behind
         // it is still read.
         return "{\\rtf1 before\\par{\\pict\\pngblip " + pngClaiming(20000, 20000).toHex()
                + "}after}";
     },
     false, true},
    {"pngOverOnePictureLimit",
     [] {
         // 36 million pixels are too many for one picture, while those of 16 million in the next
         // row are refused once they add up.
         return "{\\rtf1 before\\par{\\pict\\pngblip " + pngClaiming(6000, 6000).toHex()
                + "}after}";
     },
     false, true},

    {"manyPicturesClaimingMegapixels",
     [] {
         // 16 million pixels each: the fifth goes past the budget of one body.
         QByteArray b = "{\\rtf1 before\\par";
         for (quint32 i = 0; i < 200; ++i)
             b += "{\\pict\\pngblip " + pngClaiming(4000 + i, 4000).toHex() + "}";
         return b + "after}";
     },
     false, true},
};

class RtfLimits : public ::testing::TestWithParam<OverLimit>
{
};

TEST_P(RtfLimits, StopsAndReportsKeepingWhatWasRead)
{
    const OverLimit &c = GetParam();
    const QByteArray body = c.make();
    // Keeps the overall size limit out of play, so that a cut comes from the limit the row is
    // about.
    ASSERT_LE(body.size(), RichText::MaxBodyBytes);
    QTextDocument doc;
    RichText::ReadReport report;
    ASSERT_TRUE(RichText::loadBytes(&doc, body, nullptr, QStringLiteral("windows-1252"), &report));
    EXPECT_EQ(report.cut, c.cut);
    EXPECT_EQ(report.picturesHidden, c.picturesHidden);
    const QString shown = doc.toPlainText();
    EXPECT_TRUE(shown.startsWith(QLatin1String("before")));
    EXPECT_EQ(shown.endsWith(QLatin1String("after")), !c.cut);
    EXPECT_LE(doc.blockCount(), RichText::MaxParagraphs + 1);

    // The text paths stop at the same place without building a document.
    RichText::ReadReport textReport;
    const QString text = RichText::plainText(body, QStringLiteral("windows-1252"), &textReport);
    // Where plainText() does not count what the row exceeds, it must report no cut. Its text then
    // goes on past the point where the stream stops, so the comparison below is skipped.
    EXPECT_EQ(textReport.cut, c.cut && !c.fastPathReadsOn);
    QString streamed;
    RichText::ReadReport streamReport;
    RichText::writePlainText(
        body, QStringLiteral("windows-1252"), [&](QStringView s) { streamed += s; }, &streamReport);
    EXPECT_EQ(streamReport.cut, c.cut);
    if (!c.fastPathReadsOn) {
        // The stream ends in a newline, while plainText() may end without one, so a missing
        // newline is added before comparing.
        EXPECT_EQ(streamed, text.endsWith(u'\n') ? text : text + u'\n');
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, RtfLimits, ::testing::ValuesIn(overLimits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtfLimits, BodiesWithinTheLimitsReadWhole)
{
    // Exactly at the limit, one entry fewer than in the colourTable row, which is cut: the limit
    // itself is still allowed.
    const QByteArray colours
        = repeated("{\\rtf1{\\colortbl", "\\red1;", RichText::MaxColorTableEntries, "}");
    QTextDocument doc;
    RichText::ReadReport report;
    ASSERT_TRUE(RichText::loadBytes(&doc, colours + "\\cf9 x}", nullptr,
                                    QStringLiteral("windows-1252"), &report));
    EXPECT_TRUE(report.complete());
    const QByteArray paragraphs = repeated("{\\rtf1 ", "x\\par ", RichText::MaxParagraphs, "}");
    (void)RichText::plainText(paragraphs, QStringLiteral("windows-1252"), &report);
    EXPECT_TRUE(report.complete());
}

TEST(RtfLimits, FontNamesAreCutNotTheRead)
{
    const QByteArray body = "{\\rtf1{\\fonttbl{\\f0 " + QByteArray(100000, 'N') + ";}}\\f0 x}";
    QTextDocument doc;
    RichText::ReadReport report;
    ASSERT_TRUE(RichText::loadBytes(&doc, body, nullptr, QStringLiteral("windows-1252"), &report));
    EXPECT_TRUE(report.complete());
    const QStringList families = RichText::charFormatAt(&doc, 0).fontFamilies().toStringList();
    ASSERT_EQ(families.size(), 1);
    EXPECT_EQ(families.first().size(), RichText::MaxFontNameLength);
}

TEST(RtfLimits, DeepNestingCostsNoMemoryPerLevel)
{
    const qsizetype depth = 4'000'000;
    // The x lies too deep and is dropped, but the b shows that the four million opening braces
    // were matched with their closing ones. A miscount would end the text early or hide the b.
    const QByteArray body
        = "{\\rtf1 a" + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "b}";
    QTextDocument doc;
    RichText::ReadReport report;
    ASSERT_TRUE(RichText::loadBytes(&doc, body, nullptr, QStringLiteral("windows-1252"), &report));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
    EXPECT_TRUE(report.complete());
}

// Reading a file or stream stops one byte past the limit, whatever the source.
TEST(RtfLimits, BoundedReadStopsPastTheLimit)
{
    QByteArray bytes;
    QFile zero(QStringLiteral("/dev/zero"));
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
    EXPECT_EQ(RichText::readAtMost(zero, 3 << 20, &bytes), RichText::BoundedRead::TooLarge);
    // One byte more than 3 MiB, 3145729 in all. The extra byte tells a source that is too long
    // from one that just fits.
    EXPECT_EQ(bytes.size(), (3 << 20) + 1);

    QBuffer exact;
    exact.setData(QByteArray(1000, 'x'));
    ASSERT_TRUE(exact.open(QIODevice::ReadOnly));
    EXPECT_EQ(RichText::readAtMost(exact, 1000, &bytes), RichText::BoundedRead::Ok);
    EXPECT_EQ(bytes, QByteArray(1000, 'x'));
    exact.seek(0);
    EXPECT_EQ(RichText::readAtMost(exact, 999, &bytes), RichText::BoundedRead::TooLarge);
    // The previous read left 1000 characters in bytes, so a refusal has to empty it.
    EXPECT_TRUE(bytes.isEmpty()) << "a device of known size is refused unread";
}

} // namespace
