/*
 * Exports a small diary to HTML, plain text and RTF in memory and checks what comes out. The
 * fixture fills a new diary for each test with three readable entries on two days and one entry
 * under another password. The format tests run exportDiary over the chronicle's entries through
 * exported() and look for the expected pieces in order. HTML is searched as text and its picture
 * decoded, while RTF is loaded back into a QTextDocument. The last test hands over a device that
 * is not open and expects an error text.
 */
#include "views/DiaryExport.h"

#include "entries/EntryBody.h"
#include "views/Chronicle.h"

#include "tests/views/ChronicleDiary.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

class DiaryExportTest : public ::testing::Test
{
protected:
    test::ChronicleDiary diary;

    void SetUp() override
    {
        addRichEntry();
        diary.add(QDate(2013, 5, 3), "Third, first", "text of 3 May, first");
        // The text is {\} once C++ has read the literal. These three characters are control
        // characters in RTF, so they come back as text only if they are escaped on the way out.
        diary.add(QDate(2013, 5, 3), "Third, second", "text of 3 May, second {\\} braces");
        // Lies between the two readable days. Its text must be missing from all three formats, and
        // the summary counts it as skipped.
        diary.addWithOtherPassword(QDate(2013, 5, 2), "secret of another password");
    }
    // 1 May: a picture, red words in a serif font and a bullet list.
    void addRichEntry()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("Before the picture ");
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The image format below refers to the picture by name alone, so the resource must be
        // registered under the same "pic1" to be found.
        doc.addResource(QTextDocument::ImageResource, QUrl("pic1"), picture);
        QTextImageFormat image;
        image.setName("pic1");
        image.setWidth(12);
        image.setHeight(8);
        c.insertImage(image);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        red.setFontFamilies({"DejaVu Serif"});
        c.insertText(" red words", red);
        c.insertBlock();
        // insertList() starts a block of its own, so the block inserted before it stays behind as
        // an empty paragraph.
        c.insertList(QTextListFormat::ListDisc);
        // The explicit empty format is needed because the cursor would otherwise carry the red
        // serif format on into the list.
        c.insertText("first point", QTextCharFormat());
        OpenedDiary state;
        state.title = "Käse & more";
        // ASSERT_TRUE leaves only this helper, which must return void for it; SetUp() then goes on
        // with the other entries.
        ASSERT_TRUE(diary.store.addEntry(QDate(2013, 5, 1), entrybody::fromDocument(doc),
                                         EntryInfo::DefaultBackground, -1, state));
    }
    // Runs one export into a byte array and returns it. Failure is recorded with EXPECT_TRUE,
    // since ASSERT_TRUE cannot be used in a function that returns a value.
    QByteArray exported(ExportFormat format, ExportSummary *summary = nullptr)
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_TRUE(exportDiary(diary.store, chronicleEntries(diary.store, {}), format, out,
                                summary, &error))
            << error.toStdString();
        return bytes;
    }
    // Each text appears, in this order.
    static void expectInOrder(const QString &text, const QStringList &parts)
    {
        qsizetype at = 0;
        for (const QString &p : parts) {
            // The search starts at the previous hit. A missing part gives -1 and fails, and qMax
            // then keeps the last good position so that the remaining parts are still checked.
            const qsizetype found = text.indexOf(p, at);
            EXPECT_GE(found, at) << p.toStdString();
            at = qMax(at, found);
        }
    }
    // Taken from the store's own function so that the tests do not fix the wording. The number is
    // the entry's index within its day, from 0.
    static QStringList captions()
    {
        return {EntryStore::entryCaption(QDate(2013, 5, 1), 0),
                EntryStore::entryCaption(QDate(2013, 5, 3), 0),
                EntryStore::entryCaption(QDate(2013, 5, 3), 1)};
    }
};

TEST_F(DiaryExportTest, HtmlHasHeadingsInOrderAndPicturesInside)
{
    ExportSummary summary;
    const QString html = QString::fromUtf8(exported(ExportFormat::Html, &summary));
    EXPECT_EQ(summary.exported, 3);
    EXPECT_EQ(summary.skipped, 1);
    expectInOrder(html, {"<h2>" + captions()[0], "<h3>Käse &amp; more</h3>", "Before the picture",
                         "red words", "first point", "<h2>" + captions()[1], "Third, first",
                         "<h2>" + captions()[2], "braces"});
    EXPECT_FALSE(html.contains("secret"));
    // The delimiter "re" is needed because the pattern itself contains a bracket followed by a
    // quote, which would end a plain raw string.
    static const QRegularExpression src(R"re(<img[^>]* src="([^"]*)")re");
    int pictures = 0;
    for (auto it = src.globalMatch(html); it.hasNext(); ++pictures) {
        const QString uri = it.next().captured(1);
        ASSERT_TRUE(uri.startsWith("data:image/png;base64,")) << uri.left(60).toStdString();
        // The prefix checked above is 22 characters long, so the base64 data starts at index 22.
        const QImage image = QImage::fromData(QByteArray::fromBase64(uri.mid(22).toLatin1()));
        EXPECT_EQ(image.size(), QSize(12, 8));
        EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::blue));
    }
    EXPECT_EQ(pictures, 1);
}

TEST_F(DiaryExportTest, TextHasCaptionsTitlesAndTexts)
{
    const QString text = QString::fromUtf8(exported(ExportFormat::Text));
    expectInOrder(text,
                  {captions()[0], "Käse & more", "Before the picture", "first point", captions()[1],
                   "text of 3 May, first", captions()[2], "second {\\} braces"});
    EXPECT_FALSE(text.contains("secret"));
}

TEST_F(DiaryExportTest, RtfReadsBackWithFontsColoursListsAndPictures)
{
    const QByteArray rtf = exported(ExportFormat::Rtf);
    QTextDocument doc;
    QString error;
    // The same loader that reads entry bodies reads the export, so the checks below see what
    // survives a round trip.
    ASSERT_TRUE(entrybody::loadInto(&doc, rtf, EntryInfo::DefaultBackground, &error))
        << error.toStdString();
    expectInOrder(doc.toPlainText(),
                  {captions()[0], "Käse & more", "Before the picture", "red words", "first point",
                   captions()[1], "text of 3 May, first", captions()[2], "second {\\} braces"});
    EXPECT_FALSE(doc.toPlainText().contains("secret"));
    bool redSerif = false, picture = false, list = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        list |= b.textList() && b.text().contains("first point");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            picture |= f.isImageFormat();
            // Both properties must sit on the fragment holding the words. value(0) gives an empty
            // string when no family is set, so a lost font fails the comparison instead of reading
            // out of range.
            if (it.fragment().text().contains("red words"))
                redSerif = f.foreground().color() == QColor(Qt::red)
                           && f.fontFamilies().toStringList().value(0) == "DejaVu Serif";
        }
    }
    EXPECT_TRUE(redSerif);
    EXPECT_TRUE(picture);
    EXPECT_TRUE(list);
}

TEST_F(DiaryExportTest, FullDeviceIsReported)
{
    QBuffer closed; // not open: every write fails
    QString error;
    EXPECT_FALSE(exportDiary(diary.store, chronicleEntries(diary.store, {}), ExportFormat::Text,
                             closed, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace lrvzq
