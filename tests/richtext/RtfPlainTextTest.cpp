// The lean text reader against the full one: every body must give the same characters, the same
// paragraph breaks and the same report, whether the lean reader handles it or hands it over.
#include "richtext/RtfPlainText.h"
#include "richtext/BodyLimits.h"
#include "richtext/RichTextIo.h"
#include "richtext/RtfReader.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <random>

using namespace lrvzq;

namespace {

// The full reader's answer beside the lean one's; fast tells whether the lean reader kept it.
struct Both
{
    // expected comes from the full reader. actual comes from plainTextFast, which may have used
    // either reader, so equal texts alone do not show that the lean one was tested.
    QString expected, actual;
    RichText::ReadReport expectedReport, actualReport;
    bool fast = false;
};

// Reads the body three times: with the full reader, with plainTextFast, and with extractPlainText
// directly, whose return value is the only sign of which path was taken. The code page goes to the
// first two alone. Callers compare the results themselves, because some of them expect a hand-over
// and others do not.
Both readBoth(const QByteArray &bytes)
{
    Both b;
    b.expected = RichText::plainText(bytes, QStringLiteral("windows-1252"), &b.expectedReport);
    // A report left untouched would keep this true and differ from the full reader's for a body
    // that is not cut.
    b.actualReport.cut = true; // must be overwritten
    b.actual = RichText::plainTextFast(bytes, QStringLiteral("windows-1252"), &b.actualReport);
    QString direct;
    b.fast = rtf::extractPlainText(bytes, direct);
    // When the lean reader keeps the body, plainTextFast must return its text unchanged. When it
    // does not, direct is no result and is left out of the comparison.
    if (b.fast) {
        EXPECT_EQ(direct, b.actual);
    }
    return b;
}

// Picks files by their first 64 bytes and not by their suffix, so a new RTF fixture is tested as
// soon as it lies anywhere below the directory. A file that cannot be opened is passed over here
// without a failure.
QList<QString> rtfFixtures()
{
    QList<QString> paths;
    QDirIterator it(QStringLiteral(LRVZQ_FIXTURES_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && RtfReader::isRtf(f.read(64)))
            paths.append(path);
    }
    // QDirIterator promises no order; sorting keeps the order of tests and failures the same from
    // run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. On failure the test is marked as failed and goes on with what
// readAll() gives.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

TEST(RtfPlainTextFixtures, EveryFixtureGivesTheSameTextAndMostTakeTheLeanPath)
{
    const QList<QString> paths = rtfFixtures();
    // Without this, a wrong or empty fixtures directory would leave the loop below with nothing to
    // do and the test would pass.
    ASSERT_GE(paths.size(), 10);
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const Both b = readBoth(readFile(path));
        EXPECT_EQ(b.actual, b.expected);
        // Equal texts could both be empty; this rules that out for whole fixtures.
        EXPECT_FALSE(b.actual.isEmpty());
        // Footnotes are the one construct in the fixtures the lean reader hands over.
        EXPECT_EQ(b.fast, !path.contains(QLatin1String("footnote")));
    }
}

// Cut anywhere: inside a \u, a \'hh, a double-byte pair, a table row, a field, the font table.
TEST(RtfPlainTextFixtures, EveryPrefixOfEveryFixtureGivesTheSameText)
{
    for (const QString &path : rtfFixtures()) {
        const QByteArray bytes = readFile(path);
        // Starts at 5 because "{\rtf" is five characters long, and stops one byte short of the
        // whole file, which the test above reads. Each prefix is read afresh by readBoth, so the
        // work grows with the square of a fixture's size: a large new fixture makes this test
        // slow.
        for (qsizetype n = 5; n < bytes.size(); ++n) {
            const QByteArray prefix = bytes.first(n);
            const Both b = readBoth(prefix);
            // ASSERT ends the test at the first bad cut, since the cuts after it would often fail
            // for the same reason. b.fast is not checked, so prefixes of footnote fixtures may
            // take either path.
            ASSERT_EQ(b.actual, b.expected) << path.toStdString() << " cut at " << n;
        }
    }
}

// A row holds no expected text: the full reader's answer is the measure. A fault that both readers
// share therefore does not show up here.
struct Case
{
    const char *name;
    // A body given as a plain literal ends at its first NUL. A raw byte such as \x82 must be
    // followed by a character that is not a hex digit, or C++ reads that digit as part of the
    // escape.
    QByteArray rtf;
    bool fast; // the lean reader is expected to keep it
};

// gtest finds this by argument type, so it must stay in the same namespace as Case. Without it a
// failure would show the struct's raw bytes and not the row's name.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Builds the bodies that reach a limit. The full size is reserved first, so appending many
// thousand pieces does not reallocate again and again.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The outer group is left open on purpose: the four fonts and the font table are closed, and the
// rows append their text and mostly the last brace. Fonts 1, 2 and 40 bring Japanese, Chinese and
// Korean double-byte code pages, while font 0 names no charset.
const QByteArray kCjkFonts = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 "
                             "MS Mincho;}{\\f2\\fcharset134 SimSun;}{\\f40\\fcharset129 Gulim;}}";

class RtfPlainTextEdges : public testing::TestWithParam<Case>
{
};

TEST_P(RtfPlainTextEdges, SameTextAsTheFullReader)
{
    const Case &c = GetParam();
    const Both b = readBoth(c.rtf);
    EXPECT_EQ(b.actual, b.expected);
    // The report counts as part of the answer: a caller must learn about a cut body or hidden
    // pictures whichever reader ran.
    EXPECT_EQ(b.actualReport.cut, b.expectedReport.cut);
    EXPECT_EQ(b.actualReport.picturesHidden, b.expectedReport.picturesHidden);
    // Checked in both directions. A row that silently moved to the full reader would compare that
    // reader with itself and pass the lines above, and a row meant to be handed over must not stay
    // with the lean one.
    EXPECT_EQ(b.fast, c.fast);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RtfPlainTextEdges,
    testing::Values(
        Case{"unbalanced_open", "{\\rtf1 a{\\b b{\\i c\\par d", true},
        Case{"unbalanced_close", "{\\rtf1 a}}} b\\par c}", true},
        Case{"text_after_outer_group", "{\\rtf1 a\\par}\\par tail", true},
        Case{"truncated_u", "{\\rtf1 x\\u", true}, Case{"truncated_u_minus", "{\\rtf1 x\\u-", true},
        Case{"u_negative_and_skip", "{\\rtf1\\uc2 \\u-3913\\'3f\\'3fA\\u8364 ?B\\uc0\\u8364 C}",
             true},
        Case{"u_skip_ends_at_group", "{\\rtf1\\uc3 \\u228{}xyzw\\u246 ab}", true},
        Case{"u_skip_ends_at_format_word", "{\\rtf1\\uc3 \\u228\\b xyz\\u246\\par abcd}", true},
        Case{"u_skip_over_escapes", "{\\rtf1\\uc2 \\u228\\{\\}x\\u246\\'e4\\~y}", true},
        Case{"u_surrogates_and_huge", "{\\rtf1 \\u-10179?\\u-8704?\\u999999?\\u-999999?}", true},
        Case{"u_no_param", "{\\rtf1\\uc1 \\u x\\u1 y}", true},
        Case{"truncated_hex", "{\\rtf1 a\\'e", true},
        Case{"bad_hex", "{\\rtf1 a\\'zz b\\'4g c}", true},
        Case{"control_chars_and_markers",
             QByteArray("{\\rtf1 a\x01\x7f\tb\\u65532?\\u64976?\\u8233?\\u160?c\\~d}"), true},
        Case{"line_at_end_is_kept", "{\\rtf1 a\\par b\\line}", true},
        Case{"par_at_end_is_dropped", "{\\rtf1 a\\par b\\par\\par}", true},
        Case{"escaped_newline", "{\\rtf1 a\\\nb\\\rc}", true},
        Case{"specials",
             "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote"
             "\\emspace\\enspace\\-\\_\\tab\\page\\sect x\\nestcell y}",
             true},
        Case{"bin_huge_length", "{\\rtf1 a\\bin999999999 xyz}", true},
        Case{"bin_in_skipped_group", "{\\rtf1 a{\\*\\foo \\bin3 }}}b}c}", true},
        Case{"bin_negative", "{\\rtf1 a\\bin-5 b}", true},
        Case{"bin_in_pict", "{\\rtf1 a{\\pict\\pngblip\\bin4 \x89PNG}b}", true},
        Case{"nested_destinations",
             "{\\rtf1 a{\\*\\x{\\*\\y{\\fonttbl{\\f0 q;}}z}w}b{\\info{\\title "
             "t}{\\author u}}c{\\stylesheet{\\s1 h;}}d}",
             true},
        Case{"star_on_known_words", "{\\rtf1 a{\\*\\b bold}b{\\*\\pict 00}c{\\*\\par}d}", true},
        Case{"star_pending_over_symbol", "{\\rtf1 a\\*\\'41\\b x}", true},
        Case{"unknown_words",
             "{\\rtf1 \\zzz a\\abcdefghijklmnopqrstuvwxyz b\\x-12 c\\y99999999999 d}", true},
        Case{"word_length_limit",
             "{\\rtf1\\uc1 \\u228\\aaaaaaaaaaaaaaaaaaaaaaa xy\\u228"
             "\\aaaaaaaaaaaaaaaaaaaaaaaa zw}",
             true},
        Case{"hidden_text", "{\\rtf1 a{\\v hidden\\'e4\\u228?}b\\v c\\v0 d}", true},
        Case{"fields",
             "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}"
             " and {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}{\\fldinst raw}}",
             true},
        Case{"pictures_and_shapes",
             "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw10 89504e47}}{\\nonshppict{\\pict 00}}b"
             "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}}}c}",
             true},
        Case{"pn_lists",
             "{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}"
             "{\\pntxtb (}}\\pard one\\par{\\pntext\\'b7\\tab}two\\par}",
             true},
        Case{"word_lists",
             "{\\rtf1{\\*\\listtable{\\list\\listid5{\\listlevel\\levelnfc0"
             "{\\leveltext \\'02\\'00.;}{\\levelnumbers\\'01;}}}}{\\*\\listoverridetable"
             "{\\listoverride\\listid5\\ls1}}{\\listtext 1.\\tab}\\ls1 item\\par}",
             true},
        Case{"table_at_start",
             "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
             "\\intbl c\\cell\\cell\\row\\pard after\\par}",
             true},
        Case{"table_at_end", "{\\rtf1 before\\par\\trowd\\cellx1000\\intbl a\\cell\\row}", true},
        Case{"cell_and_row_outside_table", "{\\rtf1 a\\cell b\\row c}", true},
        Case{"nested_table",
             "{\\rtf1\\intbl a\\cell{\\itap2 x\\nestcell y\\nestcell{\\*"
             "\\nesttableprops\\trowd\\nestrow}}b\\cell\\row\\pard z}",
             true},
        Case{"intbl_in_group", "{\\rtf1 a{\\intbl b\\cell}c\\par}", true},
        Case{"empty_table_paragraphs", "{\\rtf1\\intbl\\cell\\cell\\row\\intbl\\row\\pard}", true},
        Case{"code_pages",
             "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 A;}{\\f1"
             "\\fcharset204 B;}{\\f2\\fcharset161 C;}{\\f3\\fcharset77 D;}}\\f0 "
             "\\'9a\\'e8 \\f1\\'c0\\'e0 \\f2\\'c1 \\f3\\'8a \\f99\\'e4 \x9a\xe8}",
             true},
        Case{"ansicpg_unknown_and_mac",
             "{\\rtf1\\ansicpg77777 \\'e4{\\mac \\'8a}\\pc\\'81\\pca\\'81}", true},
        Case{"font_after_use", "{\\rtf1\\f1 \\'e4{\\fonttbl{\\f1\\fcharset204 B;}}\\'e4\\b\\'e4}",
             true},
        Case{"deff_without_recompute",
             "{\\rtf1{\\fonttbl{\\f3\\fcharset204 B;}}\\deff3\\'e4\\plain\\'e4\\f0\\'e4}", true},
        Case{"east_asian_dbch",
             kCjkFonts
                 + "\\f0\\loch\\af1\\dbch\\af1 \\'82\\'a0\\'93\\'fa{\\hich\\'e4}"
                   "\\dbch\\af2 \\'c4\\'e3 \\af40\\'b0\\'a1\\loch\\'e4}",
             true},
        Case{"east_asian_raw_bytes", kCjkFonts + "\\f1 \x82\xa0\x93\xfa\xb1 abc\\f2 \xc4\xe3z}",
             true},
        Case{"lead_byte_then_escape", kCjkFonts + "\\f1 \\'81\\\\x\\'81\\{\\'81}y}", true},
        Case{"lead_byte_across_words", kCjkFonts + "\\f1 \\'82\\b\\'a0\\'82\\u228?\\'a0\\'82}",
             true},
        Case{"lead_byte_across_group", kCjkFonts + "{\\f1 \\'82}\\'a0{\\f1 \\'82}a}", true},
        Case{"lead_byte_in_hidden", kCjkFonts + "\\f1{\\v \\'82}\\'a0{\\v \x82}\\'a0}", true},
        Case{"lead_byte_truncated", kCjkFonts + "\\f1 \\'82", true},
        Case{"east_asian_font_names",
             "{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 \x82;}}"
             "\\f0 \\'82\\'a0}",
             true},
        Case{"east_asian_ansi_only", "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\xba\xc3}", true},
        Case{"uc_with_double_byte", kCjkFonts + "\\f1\\uc2 \\u12354\\'82\\'a0x}", true},
        Case{"footnote_hands_over", "{\\rtf1 a\\chftn{\\footnote\\pard\\chftn note}b}", false},
        Case{"chftn_hands_over", "{\\rtf1 a\\chftn b}", false},
        Case{"footnote_in_skip_is_kept", "{\\rtf1 a{\\*\\x{\\footnote n}}{\\fonttbl\\chftn}b}",
             true},
        Case{"group_depth_limit",
             QByteArray("{\\rtf1 ") + repeated("{", 1200) + "deep\\par" + repeated("}", 1200)
                 + "after}",
             true},
        Case{"paragraph_limit_hands_over",
             QByteArray("{\\rtf1 ") + repeated("p\\par ", RichText::MaxParagraphs + 1) + "}",
             false},
        Case{"paragraph_limit_exactly",
             QByteArray("{\\rtf1 ") + repeated("p\\par ", RichText::MaxParagraphs) + "}", true},
        Case{"table_row_limit_hands_over",
             QByteArray("{\\rtf1\\intbl ") + repeated("c\\cell\\row ", RichText::MaxTableRows + 1)
                 + "}",
             false},
        Case{"color_table_limit_hands_over",
             QByteArray("{\\rtf1{\\colortbl ") + repeated(";", RichText::MaxColorTableEntries + 1)
                 + "}text}",
             false},
        Case{"picture_limit_hands_over",
             QByteArray("{\\rtf1 ") + repeated("{\\pict 00}", RichText::MaxPictures + 1) + "x}",
             false},
        Case{"font_code_page_limit_hands_over",
             QByteArray("{\\rtf1{\\fonttbl") +
                 [] {
                     QByteArray b;
                     // The <= gives one entry more than MaxFontTableEntries, the smallest number
                     // that goes over the limit. The entries need no groups of their own, since
                     // each \f starts the next font.
                     for (int i = 0; i <= RichText::MaxFontTableEntries; ++i)
                         b += "\\f" + QByteArray::number(i) + "\\fcharset0 ";
                     return b;
                 }()
                 + "}x}",
             false},
        Case{"not_rtf", "plain\r\ntext", false},
        Case{"bom_and_space", "\xEF\xBB\xBF \r\n{\\rtf1 a}", true}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Bodies as the diary writes them and the benchmark generates them.
QByteArray generatedBody(std::mt19937 &rng)
{
    static const char *const words[]
        = {"morning", "walk", "rain", "K\\'f6ln", "Gr\\'fc\\'dfe", "\\u8364?", "river", "caf\\'e9"};
    // Plain remainders and not a standard distribution: the standard fixes the numbers mt19937
    // yields for a seed, but not how a distribution uses them. n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Gives 4 to 13 words. pick(8) formats about half of them, and each format is closed again
    // right after its word, by a brace or by the opposite control word, so nothing carries over
    // into the next block.
    auto sentence = [&] {
        QByteArray s;
        for (int i = 0, n = 4 + pick(10); i < n; ++i) {
            const QByteArray w = words[pick(int(std::size(words)))];
            switch (pick(8)) {
            case 0:
                s += "\\b " + w + "\\b0 ";
                break;
            case 1:
                s += "{\\i " + w + "}";
                break;
            case 2:
                s += "\\cf2 " + w + "\\cf0 ";
                break;
            case 3:
                // Fonts 0 and 1 both have charset 0, so a \'hh escape means the same character in
                // either of them.
                s += "\\f1\\fs24 " + w + "\\f0\\fs20 ";
                break;
            default:
                s += w;
                break;
            }
            s += ' ';
        }
        return s + ".";
    };
    // Font 2 is the Symbol font, which the list blocks below use for their bullets. The outer
    // group stays open until the return statement.
    QByteArray rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss"
          "\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil"
          "\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112"
          "\\blue192;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    // Gives 1 to 12 blocks. Of the seven values of pick(7), 0 to 2 choose a list item, a table row
    // or a link, and the other four a plain paragraph.
    for (int i = 0, n = 1 + pick(12); i < n; ++i) {
        switch (pick(7)) {
        case 0:
            // The bullet comes twice, as old-style lists write it: \pntext holds the ready text
            // for readers that do not know lists, and the \pn group describes the list itself.
            // Both readers must treat the pair alike.
            rtf += "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                   "\\pard\\fi-360\\li720 "
                   + sentence() + "\\par\r\n\\pard ";
            break;
        case 1:
            // The closing \pard takes the text after the row out of the table; without it a link
            // block that follows would still count as table text.
            rtf += "\\trowd\\cellx2000\\cellx4000\\intbl " + sentence() + "\\cell " + sentence()
                   + "\\cell\\row\\pard ";
            break;
        case 2:
            // Ends with \line and not \par, so the next block goes on in the same paragraph. As
            // the last block it leaves a line break at the end of the body.
            rtf += "{\\field{\\*\\fldinst HYPERLINK \"https://x.test\"}{\\fldrslt " + sentence()
                   + "}}\\line ";
            break;
        default:
            rtf += "\\pard " + sentence() + "\\par\r\n";
            break;
        }
    }
    return rtf + "}\r\n";
}

TEST(RtfPlainTextGenerated, DiaryLikeBodiesTakeTheLeanPathAndGiveTheSameText)
{
    // A fixed seed keeps a failure repeatable. Changes to generatedBody that draw more or fewer
    // numbers change the bodies that come after.
    std::mt19937 rng(20261215);
    for (int i = 0; i < 400; ++i) {
        const QByteArray body = generatedBody(rng);
        const Both b = readBoth(body);
        // Stronger than in the soup test below: not one of the 400 bodies may be handed over,
        // because these are the everyday case the lean reader is there for.
        ASSERT_TRUE(b.fast) << body.toStdString();
        ASSERT_EQ(b.actual, b.expected) << body.toStdString();
    }
}

// Token soup over every construct the readers treat specially, double-byte fonts included.
TEST(RtfPlainTextGenerated, RandomTokenSoupGivesTheSameText)
{
    static const char *const tokens[] = {"{",
                                         "}",
                                         "}",
                                         "\\par ",
                                         "\\line ",
                                         "\\tab ",
                                         "\\cell ",
                                         "\\row ",
                                         "\\intbl ",
                                         "\\pard ",
                                         "\\itap2 ",
                                         "\\nestcell ",
                                         "\\nestrow ",
                                         "{\\*\\nesttableprops\\nestrow}",
                                         "\\u228",
                                         "\\u-3913 ",
                                         "\\uc0 ",
                                         "\\uc2 ",
                                         "\\'e4",
                                         "\\'82",
                                         "\\'a0",
                                         "\\'8",
                                         "\\bin2 ",
                                         "\\*",
                                         "\\*\\foo ",
                                         "\\v ",
                                         "\\v0 ",
                                         "\\b ",
                                         "\\plain ",
                                         "\\f1 ",
                                         "\\f2 ",
                                         "\\f0 ",
                                         "\\dbch ",
                                         "\\loch ",
                                         "\\hich ",
                                         "\\af1 ",
                                         "\\af2 ",
                                         "\\rtlch ",
                                         "abc",
                                         "x",
                                         " ",
                                         "\x82\xa0",
                                         "\xe4",
                                         "\x81",
                                         "\r\n",
                                         "\\\r\n",
                                         "\\\\",
                                         "\\{",
                                         "\\}",
                                         "\\~",
                                         ";",
                                         "{\\fonttbl{\\f1\\fcharset128 M;}",
                                         "{\\colortbl;",
                                         "{\\pict ",
                                         "89ab",
                                         "{\\*\\fldinst ",
                                         "HYPERLINK \"u\" ",
                                         "{\\fldrslt ",
                                         "{\\pntext ",
                                         "{\\*\\pn ",
                                         "{\\pntxta ",
                                         "\\ansicpg932 ",
                                         "\\ansicpg1251 ",
                                         "\\deff1 ",
                                         "\\fs30 ",
                                         "\\unknownword ",
                                         "\\-",
                                         "\\_",
                                         "{\\*\\listtable{\\list\\listid1}}",
                                         "{\\*\\listoverridetable{\\listoverride\\ls1}}",
                                         "{\\*\\background{\\sn x}{\\sv 1}}",
                                         "{\\*\\shppict ",
                                         "{\\*\\lrvzqfixed}",
                                         "\\sn ",
                                         "\\sv "};
    std::mt19937 rng(4711);
    int fast = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray body = "{\\rtf1 ";
        // Adds 5 to 64 tokens and no final brace, so a body may end inside open groups, or close
        // the outer group early and go on after it.
        for (int t = 0, n = 5 + int(rng() % 60); t < n; ++t)
            body += tokens[rng() % std::size(tokens)];
        const Both b = readBoth(body);
        // A bool adds 0 or 1, so this counts the bodies the lean reader kept.
        fast += b.fast;
        // The body is printed with the failure, so it can be copied into the table above as a row
        // of its own.
        ASSERT_EQ(b.actual, b.expected) << body.toStdString();
        ASSERT_EQ(b.actualReport.cut, b.expectedReport.cut) << body.toStdString();
    }
    // Fewer than 100 of the 3000 bodies may be handed over. If more were, much of this test would
    // compare the full reader with itself.
    EXPECT_GT(fast, 2900); // the soup has no footnotes and stays within the limits
}

TEST(RtfPlainTextOutput, ReusedBufferDoesNotLeakIntoTheNextBody)
{
    QString first, second;
    // The long body goes first: if its characters stayed in a shared buffer, the one-letter result
    // that follows would come out too long or hold the wrong letter.
    ASSERT_TRUE(rtf::extractPlainText(QByteArray("{\\rtf1 ") + QByteArray(5000, 'a') + "}", first));
    ASSERT_TRUE(rtf::extractPlainText("{\\rtf1 b}", second));
    EXPECT_EQ(first.size(), 5000);
    EXPECT_EQ(second, QStringLiteral("b"));
    // The result owns its characters: reading another body leaves it as it was.
    ASSERT_TRUE(rtf::extractPlainText("{\\rtf1 c}", second));
    // Checked only after two more reads, because a result that merely pointed into a reused buffer
    // would look right until the next read overwrote it.
    EXPECT_EQ(first, QString(5000, u'a'));
}

TEST(RtfPlainTextOutput, PlainBodiesGoThroughTheFullReaderWithTheirCodePage)
{
    // Not RTF, so the given code page decides what the bytes mean: e4 is ä in windows-1252 but the
    // Cyrillic letter U+0434 in windows-1251.
    const QByteArray body = "Zeile \xe4\r\nnext";
    EXPECT_EQ(RichText::plainTextFast(body, QStringLiteral("windows-1251")),
              RichText::plainText(body, QStringLiteral("windows-1251")));
    // The comparison above would also pass if both calls ignored the code page. The written-out
    // text rules that out, and shows that \r\n becomes a single \n.
    EXPECT_EQ(RichText::plainTextFast(body, QStringLiteral("windows-1251")),
              QStringLiteral("Zeile \u0434\nnext"));
}

} // namespace
