/*
 * Checks that Utf8Matcher, which searches the UTF-8 bytes of a text directly, gives the same
 * answer as searching the decoded string. expectSameAsDecoded is the centre: it gets the wanted
 * result from matchPosition and excerptAround, runs the matcher on the same text as bytes, and
 * compares whether there was a match and which excerpt came out. A table of chosen cases and a
 * loop over random texts both feed it. Two short tests at the end cover title matching and which
 * strings are storable.
 */
#include "search/EntryMatch.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

namespace lrvzq::test {
namespace {

// What the search does with a decoded text: the reference for the UTF-8 matcher.
struct Reference
{
    bool matched;
    // Empty when there is neither a text match nor a title hit.
    QString excerpt;
};

Reference reference(const QString &text, const QString &needle, bool caseSensitive, bool title)
{
    const qsizetype at = matchPosition(text, needle, caseSensitive);
    // A title hit needs an excerpt even if the text has no match; at is then -1 and the excerpt
    // shows the beginning of the text.
    return {at >= 0, at >= 0 || title ? excerptAround(text, at, needle.size()) : QString()};
}

void expectSameAsDecoded(const QString &text, const QString &needle, bool caseSensitive,
                         bool title = false)
{
    const Reference want = reference(text, needle, caseSensitive, title);
    const Utf8Matcher::Match got = Utf8Matcher(needle, caseSensitive).find(text.toUtf8(), title);
    // Only the fact of a match is compared, not its place: byteAt counts bytes, while
    // matchPosition counts characters of the string. A wrong place would show in the excerpt,
    // compared next.
    EXPECT_EQ(got.byteAt != Utf8Matcher::NoMatch, want.matched)
        << "text \"" << text.toStdString() << "\" needle \"" << needle.toStdString() << "\" case "
        << caseSensitive;
    EXPECT_EQ(got.excerpt, want.excerpt)
        << "text \"" << text.toStdString() << "\" needle \"" << needle.toStdString() << "\"";
}

struct Utf8Case
{
    const char *text;
    const char *needle;
    bool caseSensitive;
};

class Utf8MatcherTest : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8MatcherTest, AgreesWithTheDecodedText)
{
    const Utf8Case &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    expectSameAsDecoded(text, QString::fromUtf8(c.needle), c.caseSensitive);
    // With the title flag set, cases without a text match also have to produce the same excerpt.
    expectSameAsDecoded(text, QString::fromUtf8(c.needle), c.caseSensitive, true);
}

// Characters whose lower case lies elsewhere in the code table, or whose lowering needs the whole
// text, before, inside and after the match; long texts where the excerpt is cut on both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8MatcherTest,
    ::testing::Values(
        Utf8Case{"The Garden was green", "garden", false},
        Utf8Case{"The Garden was green", "garden", true},
        Utf8Case{"viele GÄRTEN und Grüße", "gärten", false},
        Utf8Case{"viele GÄRTEN und Grüße", "grüsse", false}, // ß is not ss
        Utf8Case{"the \u212Aelvin sign", "kelvin", false},   // lowers to k
        Utf8Case{"the \u212Aelvin sign", "Kelvin", true},
        Utf8Case{"\u0130stanbul and then istanbul", "istanbul", false}, // whole-text lowering
        Utf8Case{"before \u0130 after", "i", false},
        Utf8Case{"garden then \u0130", "garden", false},
        Utf8Case{"emoji \xF0\x9F\x98\x80 then GARDEN", "garden", false},
        Utf8Case{"\xF0\x90\x90\x80 Deseret capital", "\xF0\x90\x90\xA8", false},
        Utf8Case{"ΣΊΣΥΦΟΣ and σ", "σ", false}, Utf8Case{"nothing here", "garden", false},
        Utf8Case{"", "garden", false}, Utf8Case{"some text", "", false},
        Utf8Case{"some text", "", true},
        Utf8Case{
            "Alpha beta gamma delta epsilon zeta eta theta iota kappa lambda my ny xi omikron "
            "pi rho sigma tau ypsilon phi chi psi omega. Alpha beta gamma delta epsilon zeta "
            "eta theta iota kappa lambda my ny xi omikron pi rho sigma tau ypsilon phi chi psi",
            "OMEGA", false},
        Utf8Case{
            "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ word "
            "€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€",
            "word", false},
        Utf8Case{"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀 word 😀😀😀😀😀😀😀😀😀😀😀"
                 "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀",
                 "word", true}));

// Random texts over the characters that make lowering hard, long enough for the excerpt to be
// cut, with needles taken from them and made up.
TEST(Utf8MatcherPropertyTest, AgreesWithTheDecodedTextOnRandomTexts)
{
    // Several of these change their length when lowered. The Kelvin sign U+212A takes three bytes
    // and becomes the one-byte k, and U+0130 becomes i followed by U+0307, which is listed on its
    // own too. The last two lie outside the basic plane and take two QString units each.
    const QStringList alphabet{QStringLiteral("a"),      QStringLiteral("A"),
                               QStringLiteral("k"),      QStringLiteral("K"),
                               QStringLiteral("\u212A"), QStringLiteral("i"),
                               QStringLiteral("I"),      QStringLiteral("\u0130"),
                               QStringLiteral("\u0307"), QStringLiteral("ß"),
                               QStringLiteral("\u1E9E"), QStringLiteral("ü"),
                               QStringLiteral("Ü"),      QStringLiteral("Σ"),
                               QStringLiteral("σ"),      QStringLiteral("ς"),
                               QStringLiteral("\u01C5"), QStringLiteral(" "),
                               QStringLiteral("."),      QStringLiteral("\n"),
                               QString::fromUtf8("😀"),   QString::fromUtf8("\xF0\x90\x90\x80")};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(16);
    // Yields 0 to n - 1; n must not be 0, as it is the divisor.
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const auto randomText = [&](int maxLength) {
        QString t;
        // The length is drawn once, from 0 to maxLength, so empty texts occur. It counts alphabet
        // entries, and size() can be larger.
        for (int i = pick(maxLength + 1); i > 0; --i)
            t += alphabet[pick(int(alphabet.size()))];
        return t;
    };
    for (int round = 0; round < 1500; ++round) {
        // Mostly plain characters, so that texts without the hard ones occur too.
        QString text = randomText(pick(4) == 0 ? 400 : 60);
        // In about half the rounds everything but a, k, i, space and full stop becomes x, which
        // leaves pure ASCII.
        if (pick(2))
            text.replace(QRegularExpression(QStringLiteral("[^aAkKiI .]")), QStringLiteral("x"));
        // An empty text has no position to draw, and pick(0) would divide by zero.
        const qsizetype from = text.isEmpty() ? 0 : pick(int(text.size()));
        QString inside = text.mid(from, 1 + pick(4));
        // mid counts QString units and can cut a pair in half. A lone half has no UTF-8 form, so
        // it is removed at either end. If only one half was taken, the needle becomes empty, which
        // is a valid case; hence the second check for emptiness.
        if (!inside.isEmpty() && inside.back().isHighSurrogate())
            inside.chop(1);
        if (!inside.isEmpty() && inside.front().isLowSurrogate())
            inside.remove(0, 1);
        // toUpper can change more than case: ß turns into SS, so that needle need not occur in the
        // text, even ignoring case.
        for (const QString &needle : {inside, inside.toUpper(), randomText(3)}) {
            expectSameAsDecoded(text, needle, false, round % 3 == 0);
            expectSameAsDecoded(text, needle, true);
        }
        // Failed EXPECTs do not stop the loop; without this, one fault could be reported in
        // hundreds of rounds.
        if (HasFailure())
            return;
    }
}

TEST(Utf8MatcherRulesTest, TitlesMatchWholeAndIgnoringCase)
{
    // Case-sensitive on purpose: the setting applies to the text, and the title is still compared
    // without regard to case.
    const Utf8Matcher m(QStringLiteral("holiday"), true);
    EXPECT_TRUE(m.titleMatches(QStringLiteral("Holiday")));
    EXPECT_FALSE(m.titleMatches(QStringLiteral("Holidays")));
}

TEST(Utf8MatcherRulesTest, OnlyTextsWithoutLoneSurrogatesAreStorable)
{
    EXPECT_TRUE(Utf8Matcher::storable(QString::fromUtf8("Grüße 😀")));
    // A high half followed by x, then a low half with nothing fitting before it. The emoji above
    // is a complete pair and passes.
    EXPECT_FALSE(Utf8Matcher::storable(QString(QChar(0xD800)) + QStringLiteral("x")));
    EXPECT_FALSE(Utf8Matcher::storable(QStringLiteral("x") + QChar(0xDC00)));
}

} // namespace
} // namespace lrvzq::test
