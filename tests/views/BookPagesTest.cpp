#include "views/BookPages.h"

#include "richtext/DisplayLines.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace lrvzq {
namespace {

const QSize kPage(430, 300);

QString words(int count, int seed)
{
    static const QStringList pool{
        "Heute", "war",  "ein",   "schöner",  "Tag",     "am",  "See,", "wir", "haben", "gegrillt",
        "und",   "über", "alles", "Mögliche", "geredet", "bis", "spät", "in",  "die",   "Nacht."};
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(pool.at((i * 7 + seed * 3) % pool.size()));
    return out.join(QLatin1Char(' '));
}

// A text of paragraphs of changing length; style shapes each paragraph and its characters.
QByteArray text(int paragraphs, const std::function<void(QTextCursor &, int)> &style = {})
{
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            c.insertBlock();
        if (style)
            style(c, i);
        c.insertText(words((i * 13) % 60, i));
    }
    return RichText::saveBytes(doc);
}

QString plain(const QByteArray &rtf)
{
    QTextDocument doc;
    (void)RichText::loadBytes(&doc, rtf);
    return doc.toPlainText();
}

// The rest of the text after the first `skip` display lines, cut after `keep` lines.
QByteArray cutLines(const QByteArray &rtf, int width, int skip, int keep)
{
    QTextDocument memo;
    (void)RichText::loadBytes(&memo, rtf);
    RichText::deleteDisplayLines(&memo, width, 0, skip);
    const int total = RichText::displayLineCount(&memo, width);
    if (total > keep)
        RichText::deleteDisplayLines(&memo, width, keep, total - keep);
    return RichText::saveBytes(memo);
}

// The pages by the slow rule: reload, cut, measure, one more line at a time.
QStringList referencePages(const QByteArray &rtf, QSize page)
{
    QTextDocument doc;
    (void)RichText::loadBytes(&doc, rtf);
    const int total = RichText::displayLineCount(&doc, page.width());
    QStringList pages;
    for (int consumed = 0; consumed < total;) {
        int n = 1;
        while (consumed + n < total
               && RichText::measureRtfHeight(cutLines(rtf, page.width(), consumed, n + 1),
                                             page.width())
                      <= page.height())
            ++n;
        pages.append(plain(cutLines(rtf, page.width(), consumed, n)));
        consumed += n;
    }
    return pages;
}

QStringList pageTexts(const QList<QByteArray> &pages)
{
    QStringList texts;
    for (const QByteArray &p : pages)
        texts.append(plain(p));
    return texts;
}

struct TextCase
{
    const char *name;
    std::function<QByteArray()> make;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageBreaksTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(PageBreaksTest, EqualTheSlowRuleAndFitThePage)
{
    const QByteArray rtf = GetParam().make();
    const QList<QByteArray> pages = paginateEntry(rtf, kPage);
    ASSERT_GT(pages.size(), 2);
    EXPECT_EQ(pageTexts(pages), referencePages(rtf, kPage));
    for (const QByteArray &p : pages)
        EXPECT_LE(RichText::measureRtfHeight(p, kPage.width()), kPage.height());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageBreaksTest,
    ::testing::Values(TextCase{"plain", [] { return text(40); }},
                      TextCase{"sizes",
                               [] {
                                   return text(40, [](QTextCursor &c, int i) {
                                       QTextCharFormat f;
                                       f.setFontPointSize(8 + (i * 5) % 22);
                                       f.setFontWeight(i % 3 ? QFont::Normal : QFont::Bold);
                                       c.setCharFormat(f);
                                   });
                               }},
                      TextCase{"spacing",
                               [] {
                                   return text(40, [](QTextCursor &c, int) {
                                       QTextBlockFormat f;
                                       f.setTopMargin(6);
                                       f.setBottomMargin(10);
                                       f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                                       c.setBlockFormat(f);
                                   });
                               }},
                      TextCase{"empty paragraphs",
                               [] {
                                   return text(60, [](QTextCursor &c, int i) {
                                       if (i % 4 == 0)
                                           c.insertText(QStringLiteral(" "));
                                   });
                               }}),
    [](const auto &info) {
        QString name = QString::fromLatin1(info.param.name);
        name.remove(QLatin1Char(' '));
        return name.toStdString();
    });

TEST(BookPagesTest, ShortOrEmptyTextIsOnePage)
{
    const QByteArray rtf = text(2);
    const QList<QByteArray> pages = paginateEntry(rtf, kPage);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(plain(pages.first()), plain(rtf));

    const QList<QByteArray> empty = paginateEntry(QByteArray("{\\rtf1 }"), kPage);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(plain(empty.first()).isEmpty());
}

TEST(BookPagesTest, LineTallerThanAPageStandsAloneAndTheRestGoesOn)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before"));
    c.insertBlock();
    QImage picture(200, kPage.height() + 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    ASSERT_TRUE(RichText::insertImage(c, png, true));
    c.insertBlock();
    c.insertText(QStringLiteral("after"));

    const QList<QByteArray> pages = paginateEntry(RichText::saveBytes(doc), kPage);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(plain(pages[0]), QStringLiteral("before"));
    EXPECT_EQ(plain(pages[1]), QString(QChar::ObjectReplacementCharacter));
    EXPECT_GT(RichText::measureRtfHeight(pages[1], kPage.width()), kPage.height());
    EXPECT_EQ(plain(pages[2]), QStringLiteral("after"));
}

TEST(BookPagesTest, PageBeginningInsideAParagraphKeepsItsFormat)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(words(400, 1));
    const QList<QByteArray> pages = paginateEntry(RichText::saveBytes(doc), kPage);
    ASSERT_GE(pages.size(), 2);
    QTextDocument second;
    (void)RichText::loadBytes(&second, pages[1]);
    EXPECT_EQ(second.begin().blockFormat().alignment(), Qt::AlignHCenter);
}

} // namespace
} // namespace lrvzq
