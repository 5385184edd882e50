/*
 * Checks the editing rules that work without a window: font sizes, openable links, RTF file names,
 * smiley order, dialog filters and list numbering. The font size steps, links and file names are
 * tables of input and expected result, each run by one parameterised test. The list tests build a
 * QTextDocument through listParagraph, send a key to applyListKey and then inspect the list
 * format, the block margin, the item text or the RTF written from the document.
 */
#include "editing/EditingRules.h"
#include "editing/ListNumbering.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "tests/support/TempWorkdir.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::editing;

struct SizeCase
{
    const char *text;
    int delta;
    bool ok;
    // Compared only when ok is true, so the 0 in the failing rows is just a filler.
    int size;
};

class FontSizeStep : public testing::TestWithParam<SizeCase>
{
};

TEST_P(FontSizeStep, StaysWithinTheAcceptedSizes)
{
    const SizeCase c = GetParam();
    const SizeStep s = stepFontSize(QString::fromLatin1(c.text), c.delta);
    EXPECT_EQ(s.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(s.size, c.size);
    }
}

// Results are held between 1 and 1638: "2" with -2 gives 0 and becomes 1, "-40" with 2 gives -38
// and becomes 1, "1637" with 2 gives 1639 and becomes 1638. 99999999999 is beyond a 32-bit int and
// still counts as too large, not as unreadable, whereas "abc" and "12.5" are refused. Blanks
// around the digits are ignored.
INSTANTIATE_TEST_SUITE_P(Table, FontSizeStep,
                         testing::Values(SizeCase{"12", 2, true, 14}, SizeCase{"12", -2, true, 10},
                                         SizeCase{" 9 ", 2, true, 11}, SizeCase{"2", -2, true, 1},
                                         SizeCase{"1", -2, true, 1}, SizeCase{"-40", 2, true, 1},
                                         SizeCase{"1637", 2, true, 1638},
                                         SizeCase{"1638", 2, true, 1638},
                                         SizeCase{"99999999999", 2, true, 1638},
                                         SizeCase{"abc", 2, false, 0},
                                         SizeCase{"12.5", 2, false, 0}));

TEST(FontSizeSelector, ReadsAWholeNumberWithinBounds)
{
    // A number outside the bounds is moved to the nearest one, while an empty text is refused.
    EXPECT_EQ(parseFontSize(QStringLiteral("5000")).size, MaxFontSize);
    EXPECT_EQ(parseFontSize(QStringLiteral("0")).size, MinFontSize);
    EXPECT_FALSE(parseFontSize(QStringLiteral("")).ok);
}

class LinkScheme : public testing::TestWithParam<std::pair<const char *, bool>>
{
};

TEST_P(LinkScheme, OnlyWebAndMailAddressesOpen)
{
    EXPECT_EQ(isOpenableLink(QUrl(QString::fromLatin1(GetParam().first))), GetParam().second)
        << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkScheme,
    testing::Values(std::pair{"http://example.org/a?b=c", true},
                    std::pair{"https://example.org", true}, std::pair{"HTTPS://EXAMPLE.ORG/", true},
                    std::pair{"mailto:someone@example.org", true},
                    std::pair{"javascript:alert(1)", false}, std::pair{"file:///etc/passwd", false},
                    std::pair{"ftp://example.org/x", false},
                    std::pair{"data:text/html,<b>x</b>", false}, std::pair{"http://", false},
                    std::pair{"mailto:", false}, std::pair{"", false},
                    std::pair{"smb://host/share", false}, std::pair{"/usr/bin/xterm", false}));

class RtfExtension : public testing::TestWithParam<std::pair<const char *, const char *>>
{
};

TEST_P(RtfExtension, AddsOrReplacesTheExtension)
{
    EXPECT_EQ(withRtfExtension(QString::fromUtf8(GetParam().first)),
              QString::fromUtf8(GetParam().second));
}

// Only the last suffix of the file name is replaced, so out.tar.gz becomes out.tar.rtf. A dot in a
// folder name (a.b/out) or at the start of the file name (.hidden) does not begin an extension,
// and .rtf is appended.
INSTANTIATE_TEST_SUITE_P(Table, RtfExtension,
                         testing::Values(std::pair{"/tmp/out", "/tmp/out.rtf"},
                                         std::pair{"/tmp/out.txt", "/tmp/out.rtf"},
                                         std::pair{"/tmp/out.rtf", "/tmp/out.rtf"},
                                         std::pair{"/tmp/a.b/out", "/tmp/a.b/out.rtf"},
                                         std::pair{"/tmp/out.tar.gz", "/tmp/out.tar.rtf"},
                                         std::pair{"/tmp/.hidden", "/tmp/.hidden.rtf"},
                                         std::pair{"/tmp/Tagebuch ä.doc", "/tmp/Tagebuch ä.rtf"}));

TEST(SmileyFiles, ListedByTypeInStartUpOrder)
{
    test::TempWorkdir dir;
    for (const char *name : {"b.png", "a.png", "z.jpg", "c.gif", "d.bmp", "readme.txt", "e.JPG"})
        dir.writeFile(QStringLiteral("smilies/") + QLatin1String(name), "x");
    // The groups come in the order jpg, bmp, gif, png, sorted by name within each. The extension
    // is matched in either case, which puts e.JPG before z.jpg, and readme.txt is left out.
    EXPECT_EQ(smileyFiles(dir.path() + QStringLiteral("smilies/")),
              QStringList({"e.JPG", "z.jpg", "d.bmp", "c.gif", "a.png", "b.png"}));
    EXPECT_TRUE(smileyFiles(dir.path() + QStringLiteral("missing/")).isEmpty());
}

TEST(ShippedSmileys, AreSmallPicturesQtReads)
{
    const QString folder = QStringLiteral(LRVZQ_DATA_DIR "smilies/");
    const QStringList files = smileyFiles(folder);
    // Without a minimum, an empty or missing folder would pass the loop below with nothing
    // checked.
    ASSERT_GE(files.size(), 12);
    for (const QString &name : files) {
        const QImage image(folder + name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_LE(image.width(), 32);
        EXPECT_LE(image.height(), 32);
    }
}

TEST(DialogFilter, PipeFormBecomesQtFilter)
{
    EXPECT_EQ(dialogFilter(QStringLiteral("RichText files|*.rtf")),
              QStringLiteral("RichText files (*.rtf)"));
    // Description and pattern alternate between the bars, and each pair becomes one Qt filter. ";
    // " between patterns turns into a single blank, and a pattern already named in the description
    // is still appended.
    EXPECT_EQ(dialogFilter(QStringLiteral("All|*.jpg; *.jpe|Bitmap (*.bmp)|*.bmp")),
              QStringLiteral("All (*.jpg *.jpe);;Bitmap (*.bmp) (*.bmp)"));
}

// --- list numbering ---------------------------------------------------------------------------

namespace {

QTextCursor listParagraph(QTextDocument &doc, RichText::ListType type, int start = 1)
{
    // A new cursor stands at position 0, so the item text goes in front of whatever the document
    // already holds.
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("item"));
    RichText::setListFormat(c, type, start);
    return c;
}

} // namespace

TEST(ListNumbering, TabCyclesTheTypesAndIndentsByThreeHundredTwips)
{
    using RichText::ListType;
    // Bullet is only a way into the cycle: after UpperRoman comes Arabic again, not Bullet.
    const std::pair<ListType, ListType> cycle[] = {{ListType::Bullet, ListType::Arabic},
                                                   {ListType::Arabic, ListType::LowerLetter},
                                                   {ListType::LowerLetter, ListType::UpperLetter},
                                                   {ListType::UpperLetter, ListType::LowerRoman},
                                                   {ListType::LowerRoman, ListType::UpperRoman},
                                                   {ListType::UpperRoman, ListType::Arabic}};
    for (const auto &[from, to] : cycle) {
        QTextDocument doc;
        // Starting at 4 makes it visible that Tab also sets the numbering back to 1.
        QTextCursor c = listParagraph(doc, from, 4);
        const int indent = c.currentList()->format().indent();
        const qreal margin = c.blockFormat().leftMargin();
        ASSERT_TRUE(applyListKey(c, ListKey::Tab, false));
        // Asked from the block again, so the checks do not rest on the list the paragraph belonged
        // to before the key.
        const QTextList *list = c.block().textList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(RichText::listType(list->format()), to);
        EXPECT_EQ(RichText::listStart(list->format()), 1);
        EXPECT_EQ(list->format().indent(), indent);
        // A twip is a twentieth of a point: 300 twips are 15 points, which make 20 pixels at 96
        // dpi.
        EXPECT_DOUBLE_EQ(c.blockFormat().leftMargin(), margin + 20); // 300 twips
        EXPECT_EQ(list->format().intProperty(RichText::ListHangingProperty), 100);
        // The extra depth comes from the margin alone; the paragraph's own indent level would add
        // to it.
        EXPECT_EQ(c.blockFormat().indent(), 0);
        // Written as RTF: 300 twips further in than the list's own 600, hanging by 100.
        EXPECT_TRUE(RichText::saveBytes(doc).contains("\\fi-100\\li900"));
    }
}

TEST(ListNumbering, EnterCountsTheCaretParagraphFromOneAndLeavesTheOthers)
{
    // A list starting at 4: 4, 5, 6; Enter on the last gives 4, 5, 1 (not 1, 2, 3).
    QTextDocument doc;
    QTextCursor c = listParagraph(doc, RichText::ListType::LowerRoman, 4);
    c.insertBlock();
    c.insertText(QStringLiteral("five"));
    c.insertBlock();
    c.insertText(QStringLiteral("six"));
    ASSERT_EQ(RichText::listItemText(c.block()), QStringLiteral("vi."));
    ASSERT_TRUE(applyListKey(c, ListKey::Enter, false));
    // Only the counting begins again; the paragraph keeps its numbering type.
    EXPECT_EQ(RichText::listType(c.currentList()->format()), RichText::ListType::LowerRoman);
    EXPECT_EQ(RichText::listItemText(doc.findBlockByNumber(0)), QStringLiteral("iv."));
    EXPECT_EQ(RichText::listItemText(doc.findBlockByNumber(1)), QStringLiteral("v."));
    EXPECT_EQ(RichText::listItemText(c.block()), QStringLiteral("i."));
    EXPECT_FALSE(applyListKey(c, ListKey::Enter, false)); // already counting from 1
}

TEST(ListNumbering, OtherKeysAndPlainParagraphsStayAsTheyAre)
{
    QTextDocument doc;
    QTextCursor plain(&doc);
    plain.insertText(QStringLiteral("text"));
    EXPECT_FALSE(applyListKey(plain, ListKey::Tab, false));
    EXPECT_EQ(plain.currentList(), nullptr);
    // "item" lands in front of "text", so the paragraph that was plain above is the one that now
    // becomes a bullet.
    QTextCursor item = listParagraph(doc, RichText::ListType::Bullet);
    EXPECT_FALSE(applyListKey(item, ListKey::Other, false));
    EXPECT_EQ(RichText::listType(item.currentList()->format()), RichText::ListType::Bullet);
}

TEST(ListNumbering, NextTypeWrapsToArabic)
{
    // Type 1 leads into the cycle but is not returned to: after 6 comes 2, the same wrap that Tab
    // makes.
    EXPECT_EQ(nextListType(1), 2);
    EXPECT_EQ(nextListType(5), 6);
    EXPECT_EQ(nextListType(6), 2);
}
