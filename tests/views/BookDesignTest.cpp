/*
 * Checks how book designs are read from XML files and looked up by name. The tests write small
 * design files into a temporary folder, then load one directly or search the whole folder. They
 * pin down the defaults for missing keys, the conversion of backslashes, the order and naming of
 * listed designs, and the refusal of picture paths that lead out of the designs folder. The path
 * rule is tested on plain strings first and then through a loaded design.
 */
#include "views/BookDesign.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

// Wraps the given idents in the bookinfo section; more takes complete further sections, placed
// after it. Neither is escaped, so the callers pass ready XML.
QByteArray designXml(const QString &bookinfo, const QString &more = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini>\n"
                          "<section name=\"bookinfo\">%1</section>%2\n</ini>\n")
        .arg(bookinfo, more)
        .toUtf8();
}

QString ident(const QString &key, const QString &value)
{
    return QStringLiteral("<ident name=\"%1\">%2</ident>").arg(key, value);
}

class BookDesignTest : public ::testing::Test
{
protected:
    test::TempWorkdir work;
    // Initialized after work, which it needs, so the order of these two members matters. The
    // ending slash is kept, and the tests append file names to it directly.
    QString dir = work.mkdir(QStringLiteral("dBooks/"));

    void write(const QString &file, const QByteArray &xml)
    {
        work.writeFile(QStringLiteral("dBooks/") + file, xml);
    }
};

TEST_F(BookDesignTest, MissingKeysGiveTheDefaultsWithForwardSlashes)
{
    write(QStringLiteral("plain.xml"),
          designXml(ident(QStringLiteral("name"), QStringLiteral("Plain"))));
    // The number is used only when the design has no name: here the name Plain wins over 0, while
    // the missing file below becomes "Unknown Design 4".
    const BookDesign d = loadDesign(dir + QStringLiteral("plain.xml"), 0);
    EXPECT_EQ(d.name, QStringLiteral("Plain"));
    EXPECT_EQ(d.background, QStringLiteral("book_1.png"));
    EXPECT_EQ(d.picture(BookButton::Next), QStringLiteral("default/default_nextpage.png"));
    EXPECT_EQ(d.picture(BookButton::PrevEntry), QStringLiteral("default/default_preventry.png"));
    EXPECT_EQ(d.picture(BookButton::Quit), QStringLiteral("default/default_quit.png"));
    EXPECT_EQ(d.picture(BookButton::MainIcon), QStringLiteral("book_1_mainicon.png"));
    // A missing section gives zero positions and an empty rectangle, not an error.
    EXPECT_EQ(d.position(BookButton::NextDay), QPoint(0, 0));
    EXPECT_EQ(d.leftPage, QRect());
    EXPECT_EQ(d.titleLineWidth, 0);

    // A file that does not exist loads like one without any keys, so callers get a usable design
    // either way.
    const BookDesign missing = loadDesign(dir + QStringLiteral("gone.xml"), 4);
    EXPECT_EQ(missing.name, QStringLiteral("Unknown Design 4"));
    EXPECT_EQ(missing.background, QStringLiteral("book_1.png"));
}

TEST_F(BookDesignTest, ReadsPicturesPositionsAndSizes)
{
    // The same key, nextday, serves twice: as an ident in bookinfo it names the picture, as a
    // section it holds the position. The placeholders are filled in order, so %1 and %2 are the
    // button's left and top, %3 to %6 the left page's rectangle, and %7 to %9 the title line's
    // left, top and width.
    write(QStringLiteral("a.xml"),
          designXml(ident(QStringLiteral("name"), QStringLiteral("A"))
                        + ident(QStringLiteral("background"), QStringLiteral("a\\back.png"))
                        + ident(QStringLiteral("nextday"), QStringLiteral("a\\day.png")),
                    QStringLiteral("<section name=\"nextday\">%1%2</section>"
                                   "<section name=\"labelLeft\">%3%4%5%6</section>"
                                   "<section name=\"paneltitle\">%7%8%9</section>")
                        .arg(ident(QStringLiteral("left"), QStringLiteral("12")),
                             ident(QStringLiteral("top"), QStringLiteral("34")),
                             ident(QStringLiteral("left"), QStringLiteral("60")),
                             ident(QStringLiteral("top"), QStringLiteral("110")),
                             ident(QStringLiteral("width"), QStringLiteral("430")),
                             ident(QStringLiteral("height"), QStringLiteral("520")),
                             ident(QStringLiteral("left"), QStringLiteral("70")),
                             ident(QStringLiteral("top"), QStringLiteral("90")),
                             ident(QStringLiteral("width"), QStringLiteral("880")))));
    const BookDesign d = loadDesign(dir + QStringLiteral("a.xml"), 0);
    EXPECT_EQ(d.background, QStringLiteral("a/back.png"));
    EXPECT_EQ(d.picture(BookButton::NextDay), QStringLiteral("a/day.png"));
    EXPECT_EQ(d.position(BookButton::NextDay), QPoint(12, 34));
    EXPECT_EQ(d.leftPage, QRect(60, 110, 430, 520));
    EXPECT_EQ(d.titleLinePos, QPoint(70, 90));
    EXPECT_EQ(d.titleLineWidth, 880);
}

TEST_F(BookDesignTest, NamesFollowTheListingAndUnnamedOnesAreCounted)
{
    // Written out of order on purpose: the listing must come back as A, b, c whatever order the
    // files were created in.
    write(QStringLiteral("b.xml"),
          designXml(ident(QStringLiteral("name"), QStringLiteral("Blue"))));
    write(QStringLiteral("A.xml"),
          designXml(ident(QStringLiteral("background"), QStringLiteral("x.png"))));
    write(QStringLiteral("c.xml"),
          designXml(ident(QStringLiteral("name"), QStringLiteral("Blue"))
                    + ident(QStringLiteral("background"), QStringLiteral("second.png"))));
    // Has no .xml ending and must not show up in the listing.
    write(QStringLiteral("notes.txt"), "not a design");

    // A.xml has no name and is listed first, so it gets number 0. Equal names are both kept.
    EXPECT_EQ(listDesignNames(dir), QStringList({QStringLiteral("Unknown Design 0"),
                                                 QStringLiteral("Blue"), QStringLiteral("Blue")}));
    // The first of two equal names wins; names compare exactly.
    EXPECT_EQ(findDesignFile(dir, QStringLiteral("Blue")), dir + QStringLiteral("b.xml"));
    EXPECT_EQ(findDesignFile(dir, QStringLiteral("blue")), QString());
    // A made-up name can be looked up like a real one, so it has to be formed the same way in the
    // listing and in the search.
    EXPECT_EQ(findDesignFile(dir, QStringLiteral("Unknown Design 0")),
              dir + QStringLiteral("A.xml"));
    // b.xml is the first Blue and names no background, so the default is returned; second.png from
    // c.xml would mean that the search went past the first match.
    EXPECT_EQ(findDesignBackground(dir, QStringLiteral("Blue")), QStringLiteral("book_1.png"));
    EXPECT_EQ(findDesignBackground(dir, QStringLiteral("Unknown Design 0")),
              QStringLiteral("x.png"));
    // An unknown name gives an empty string rather than the default background, which keeps "no
    // such design" apart from "design without a background".
    EXPECT_EQ(findDesignBackground(dir, QStringLiteral("Red")), QString());
}

struct PathCase
{
    const char *written;
    const char *expected;
};

// Needs no temporary folder, because the function under test is given only the text of the path.
class DesignPathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(DesignPathTest, StaysInsideTheDesignsFolder)
{
    EXPECT_EQ(designRelativePath(QString::fromUtf8(GetParam().written)),
              QString::fromUtf8(GetParam().expected));
}

// Backslashes count as separators, so "..\\..\\secret.png" is refused just like its slash form.
// "default/../../x.png" starts inside the folder but climbs one level above it. Absolute paths,
// network shares and drive letters are refused as well. A single dot is harmless and stays as
// written. Refusal is an empty string, the same result as for empty input.
INSTANTIATE_TEST_SUITE_P(
    Names, DesignPathTest,
    ::testing::Values(PathCase{"default\\default_quit.png", "default/default_quit.png"},
                      PathCase{"book.png", "book.png"}, PathCase{"a/./b.png", "a/./b.png"},
                      PathCase{"..\\..\\secret.png", ""}, PathCase{"default/../../x.png", ""},
                      PathCase{"/etc/passwd", ""}, PathCase{"\\\\server\\share\\x.png", ""},
                      PathCase{"C:\\Windows\\x.png", ""}, PathCase{"", ""}));

TEST_F(BookDesignTest, EscapingPictureIsNotUsed)
{
    write(QStringLiteral("evil.xml"),
          designXml(ident(QStringLiteral("name"), QStringLiteral("Evil"))
                    + ident(QStringLiteral("background"), QStringLiteral("..\\..\\etc\\passwd"))
                    + ident(QStringLiteral("quit"), QStringLiteral("/etc/shadow"))));
    const BookDesign d = loadDesign(dir + QStringLiteral("evil.xml"), 0);
    // A refused path stays empty and does not fall back to book_1.png, the default that a missing
    // key would get.
    EXPECT_EQ(d.background, QString());
    EXPECT_EQ(d.picture(BookButton::Quit), QString());
    EXPECT_EQ(findDesignBackground(dir, QStringLiteral("Evil")), QString());
}

} // namespace
} // namespace lrvzq
