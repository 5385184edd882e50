/*
 * Replaces %name% placeholders in an RTF header with the values of a diary entry and compares the
 * resulting bytes. One set of sample values feeds the tests, which change a field where they need
 * a special case. A table covers the expansion itself; single tests cover escaping, missing dates,
 * writing to a stream and the locale, and the shipped headers are expanded last. The placeholders
 * are matched in the raw RTF bytes, so one that is interrupted by markup stays as it is.
 */
#include "richtext/HeaderTemplate.h"

#include "tests/support/TempWorkdir.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace lrvzq;

namespace {

// The three dates fall on different days, so a placeholder that picks the wrong one shows up. 12
// May 2013 is a Sunday, which the German test spells out.
HeaderValues sampleValues()
{
    HeaderValues v;
    v.title = "Trip";
    v.entryNumber = 2;
    v.entryTotal = 3;
    v.day = QDate(2013, 5, 12);
    v.created = QDateTime(QDate(2013, 5, 10), QTime(8, 30));
    v.lastSaved = QDateTime(QDate(2013, 5, 11), QTime(9, 0));
    return v;
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedKingdom);

// Expected dates come from QLocale itself, so the table does not depend on how a Qt release writes
// English dates.
QByteArray loc(const QDate &d, QLocale::FormatType f)
{
    return kEnglish.toString(d, f).toLatin1();
}

struct ExpandCase
{
    const char *name;
    QByteArray source;
    QByteArray expected;
};

// GoogleTest finds this overload by argument type and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ExpandCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeaderExpansion : public ::testing::TestWithParam<ExpandCase>
{
};

TEST_P(HeaderExpansion, ExpandsTheSource)
{
    EXPECT_EQ(expandHeaderSource(GetParam().source, sampleValues(), kEnglish), GetParam().expected);
}

// Besides plain replacements the table holds sources that must come back unchanged: placeholders
// split by a control word or a group, unknown names, names in another case and a lone percent
// sign.
std::vector<ExpandCase> expandCases()
{
    const QDate day(2013, 5, 12), created(2013, 5, 10), saved(2013, 5, 11);
    return {
        {"none", "{\\rtf1 plain text\\par}", "{\\rtf1 plain text\\par}"},
        {"caption", "{\\rtf1 %caption%}", "{\\rtf1 Trip}"},
        {"numbers", "%entry_number%/%entry_total%", "2/3"},
        {"creation", "%date_creation_long%|%date_creation_short%",
         loc(created, QLocale::LongFormat) + "|" + loc(created, QLocale::ShortFormat)},
        {"lastchange", "%date_lastchange_long%|%date_lastchange_short%",
         loc(saved, QLocale::LongFormat) + "|" + loc(saved, QLocale::ShortFormat)},
        {"day", "%date_dayofentry_long%|%date_dayofentry_short%",
         loc(day, QLocale::LongFormat) + "|" + loc(day, QLocale::ShortFormat)},
        {"repeated", "%caption% %caption%", "Trip Trip"},
        {"split by control word", "{\\rtf1 %cap\\b tion%}", "{\\rtf1 %cap\\b tion%}"},
        {"split by group", "{\\rtf1 %entry_{\\i number}%}", "{\\rtf1 %entry_{\\i number}%}"},
        {"unknown and case", "%Caption% %title% %", "%Caption% %title% %"},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderExpansion, ::testing::ValuesIn(expandCases()));

TEST(HeaderTemplate, TitleIsRtfEscaped)
{
    HeaderValues v = sampleValues();
    v.title = QString::fromUtf8("a{b}c\\d Grüße €");
    EXPECT_EQ(expandHeaderSource("{\\rtf1 %caption%}", v, kEnglish),
              "{\\rtf1 a\\{b\\}c\\\\d Gr\\u252?\\u223?e \\u8364?}");
}

TEST(HeaderTemplate, ValuesAreNotScannedForPlaceholdersAgain)
{
    HeaderValues v = sampleValues();
    v.title = "%entry_total%";
    EXPECT_EQ(expandHeaderSource("%caption%", v, kEnglish), "%entry_total%");
}

TEST(HeaderTemplate, EntryWithoutTimesGivesTheZeroDate)
{
    HeaderValues v = sampleValues();
    v.created = QDateTime();
    // An invalid time is printed as 30 December 1899 rather than as an empty string.
    EXPECT_EQ(headerPlaceholderValue("%date_creation_short%", v, kEnglish),
              kEnglish.toString(QDate(1899, 12, 30), QLocale::ShortFormat));
}

TEST(HeaderTemplate, WritesNothingWithoutStreamOrTemplate)
{
    test::TempWorkdir dir;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(
        expandHeaderTemplate(&buffer, dir.path() + "missing.rtf", sampleValues(), kEnglish));
    EXPECT_TRUE(buffer.data().isEmpty());
    const QString tpl = dir.writeFile("h.rtf", "{\\rtf1 %caption% %entry_number%}");
    EXPECT_FALSE(expandHeaderTemplate(nullptr, tpl, sampleValues(), kEnglish));
    // The two failed calls left the buffer empty, so its content is exactly what this call writes.
    EXPECT_TRUE(expandHeaderTemplate(&buffer, tpl, sampleValues(), kEnglish));
    EXPECT_EQ(buffer.data(), "{\\rtf1 Trip 2}");
}

// The dates follow the locale handed in, not the process's: a German interface on a C locale prints
// German month and weekday names.
TEST(HeaderTemplate, DatesFollowTheGivenLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The expected text goes through rtfEscape() because inserted values are escaped as well.
    EXPECT_EQ(expandHeaderSource("%date_dayofentry_long%", sampleValues(), german),
              rtfEscape("Sonntag, 12. Mai 2013"));
    EXPECT_EQ(expandHeaderSource("%date_creation_short%", sampleValues(), german), "10.05.13");
}

class ShippedHeader : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ShippedHeader, UsesPlaceholdersAndExpandsToPlainRtf)
{
    QFile f(QStringLiteral(LRVZQ_DATA_DIR) + QLatin1String(GetParam()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray source = f.readAll();
    EXPECT_TRUE(source.startsWith("{\\rtf1"));
    EXPECT_TRUE(source.contains("%caption%"));
    const QByteArray expanded = expandHeaderSource(source, sampleValues(), kEnglish);
    // The sample values contain no percent sign, so one left over would be a placeholder that was
    // not recognised.
    EXPECT_FALSE(expanded.contains('%'));
    // Inserted values must not open or close an RTF group, so the braces still have to balance.
    EXPECT_EQ(expanded.count('{'), expanded.count('}'));
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedHeader,
                         ::testing::Values("default_printheader.rtf",
                                           "default_printheader_de_DE.rtf"));

} // namespace
