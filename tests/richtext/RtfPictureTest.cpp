// Pictures as WordPad (\dibitmap, \wmetafile8) and Word (\emfblip) embed them: drawn for display,
// their bytes written back as they came.
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include "tests/richtext/MetafileSamples.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextDocument>
#include <QUrl>

using namespace lrvzq;

namespace {

struct PictureCase
{
    // Also the suffix of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    const char *kind;     // keyword in the RTF
    QByteArray bytes;     // the picture's data
    const char *sizes;    // \picw.. \pichgoal as the program writes them
    const char *keptKind; // the kind written back
    QColor centre;        // colour in the middle of the shown bitmap
    QSizeF shown;         // display size in pixels
};

// The picture stands between an x and a y, so it is character 1 of the loaded text. The space
// after the sizes ends the last control word: without it, \pichgoal30 followed by data starting
// with 28 would read as \pichgoal3028.
QByteArray rtfWith(const PictureCase &c)
{
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard x{\\pict\\") + c.kind
           + c.sizes + ' ' + c.bytes.toHex() + "}y\\par}";
}

// The format refers to the bitmap by name and the document holds it as a resource. If no image is
// found under that name, the result is a null QImage.
QImage shownImage(const QTextDocument &doc, const QTextImageFormat &f)
{
    return doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
}

class RtfPicture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(RtfPicture, IsDrawnAndItsBytesAreWrittenBack)
{
    const PictureCase &c = GetParam();
    QTextDocument doc;
    RichText::ReadReport report;
    ASSERT_TRUE(
        RichText::loadBytes(&doc, rtfWith(c), nullptr, QStringLiteral("windows-1252"), &report));
    EXPECT_TRUE(report.complete());
    // U+FFFC is the one character Qt keeps in the text for an inline image, so this also proves
    // that position 1, read next, is the picture.
    ASSERT_EQ(doc.toPlainText(), QStringLiteral("x\uFFFCy"));
    const QTextImageFormat img = RichText::charFormatAt(&doc, 1).toImageFormat();
    EXPECT_EQ(img.property(RichText::ImageKindProperty).toString(), QLatin1String(c.keptKind));
    // Goal sizes are twips, 15 to a pixel at 96 dpi: \picwgoal3000 gives 200 pixels and
    // \picwgoal60 gives 4. The row without goal sizes expects the bitmap's own 4 by 2 pixels.
    EXPECT_NEAR(img.width(), c.shown.width(), 0.5);
    EXPECT_NEAR(img.height(), c.shown.height(), 0.5);
    const QImage shown = shownImage(doc, img);
    ASSERT_FALSE(shown.isNull());
    // The middle comes from the bitmap's own size, which may differ from the display size.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb(), c.centre.rgb())
        << "drawn, not a grey placeholder";

    const QByteArray saved = RichText::saveBytes(doc);
    EXPECT_TRUE(saved.contains(QByteArray("\\") + c.keptKind)) << saved.constData();
    // The view compares characters, where == on two const char pointers would compare addresses.
    // The dibitmap rows skip this check, because they are written back as pngblip and not as the
    // DIB they came as.
    if (QByteArrayView(c.keptKind) == c.kind) {
        // 128 hex digits are the picture's first 64 bytes. toHex() gives lower case, so the saved
        // text must too, with no line break inside that run.
        EXPECT_TRUE(saved.contains(c.bytes.toHex().left(128))) << "the original bytes";
    }
    QTextDocument again;
    ASSERT_TRUE(RichText::loadBytes(&again, saved));
    const QTextImageFormat reread = RichText::charFormatAt(&again, 1).toImageFormat();
    // Compared with the first load and not with c.bytes, so the check also holds for rows whose
    // kind changes.
    EXPECT_EQ(reread.property(RichText::ImageDataProperty).toByteArray(),
              img.property(RichText::ImageDataProperty).toByteArray());
    // Saving the reloaded document must give the same bytes, or a document would drift each time
    // it is opened and saved.
    EXPECT_EQ(RichText::saveBytes(again), saved);
}

// The metafile samples take their colour as Windows stores it, red in the lowest byte: 0x0000ff is
// expected as QColor(255, 0, 0). For these rows \picw counts hundredths of a millimetre: 5292 is
// 52.92 mm, or 200 pixels at 96 dpi, the same width as \picwgoal3000.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RtfPicture,
    ::testing::Values(PictureCase{"wordpadDib24", "dibitmap0", test::dibOneColour(0, 0, 255, 24),
                                  "\\picw4\\pich2\\picwgoal60\\pichgoal30", "pngblip",
                                  QColor(0, 0, 255), QSizeF(4, 2)},
                      PictureCase{"wordpadDib8", "dibitmap0", test::dibOneColour(0, 160, 0, 8),
                                  "\\picw4\\pich2", "pngblip", QColor(0, 160, 0), QSizeF(4, 2)},
                      PictureCase{"wordpadWmf", "wmetafile8", test::wmfRectangle(0x0000ff),
                                  "\\picw5292\\pich2646\\picwgoal3000\\pichgoal1500", "wmetafile8",
                                  QColor(255, 0, 0), QSizeF(200, 100)},
                      PictureCase{"wordEmf", "emfblip", test::emfRectangle(0x00ff00),
                                  "\\picw2646\\pich1323\\picwgoal1500\\pichgoal750", "emfblip",
                                  QColor(0, 255, 0), QSizeF(100, 50)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtfPicture, MetafileWithoutGoalSizeIsDrawnAtItsOwnSize)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\pict\\wmetafile8\\picw5292\\pich2646 "
                           + test::wmfRectangle(0xff0000).toHex() + "}\\par}";
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, rtf));
    // Nothing precedes the picture here, so it is character 0.
    const QTextImageFormat img = RichText::charFormatAt(&doc, 0).toImageFormat();
    EXPECT_NEAR(img.width(), 200, 0.5);
    EXPECT_EQ(shownImage(doc, img).pixelColor(100, 50).rgb(), QColor(0, 0, 255).rgb());
}

TEST(RtfPicture, HugeMetafileIsDrawnAtABoundedSizeAndShownAtItsOwn)
{
    // 20000 x 10000 pixels shown: drawn at most 2048 wide, scaled up for display.
    const QByteArray rtf = "{\\rtf1\\ansi{\\pict\\emfblip\\picwgoal300000\\pichgoal150000 "
                           + test::emfRectangle(0x00ff00).toHex() + "}\\par}";
    QTextDocument doc;
    ASSERT_TRUE(RichText::loadBytes(&doc, rtf));
    const QTextImageFormat img = RichText::charFormatAt(&doc, 0).toImageFormat();
    EXPECT_NEAR(img.width(), 10000, 0.5) << "display sizes are capped at 10000 as before";
    const QImage shown = shownImage(doc, img);
    EXPECT_LE(shown.width(), 2048);
    EXPECT_LE(shown.height(), 2048);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb(),
              QColor(0, 255, 0).rgb());
}

TEST(RtfPicture, MetafilesThatDoNotDrawStayPlaceholdersWithTheirBytes)
{
    QByteArray emf = test::emfRectangle(0x00ff00);
    emf[40] = 'X'; // no EMF signature
    // Each broken input goes in under both kinds, so the altered EMF is also tried as a WMF. The
    // five bytes of the first are too few for the header of either format.
    for (const QByteArray &bytes : {QByteArray::fromHex("0100090000"), emf}) {
        const QByteArray rtf = "{\\rtf1\\ansi{\\pict\\emfblip\\picwgoal600\\pichgoal300 "
                               + bytes.toHex() + "}{\\pict\\wmetafile8\\picwgoal600\\pichgoal300 "
                               + bytes.toHex() + "}\\par}";
        QTextDocument doc;
        ASSERT_TRUE(RichText::loadBytes(&doc, rtf));
        // No text stands between the two pictures, so they are characters 0 and 1.
        for (int pos : {0, 1}) {
            const QTextImageFormat img = RichText::charFormatAt(&doc, pos).toImageFormat();
            EXPECT_EQ(img.property(RichText::ImageDataProperty).toByteArray(), bytes);
            EXPECT_EQ(shownImage(doc, img).pixelColor(4, 4), QColor(235, 235, 235))
                << "the grey placeholder";
        }
    }
}

} // namespace
