// Renders a richly formatted entry under the Formatting page into
// $LRVZQ_SCREENSHOT_DIR/formatted_entry.png (skipped when the variable is not set).
#include "tests/editing/EditingFixture.h"

#include "editing/ui/OtherPages.h"

#include <QBuffer>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextList>
#include <QVBoxLayout>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Builds a sample entry through the editor and its commands, then saves a picture of the whole
// window as a PNG. The single test rearranges the fixture's widgets into a ribbon, a smiley side
// bar and the editor, and then fills in the text with the two helpers of the test class. Both
// helpers insert at the member cursor, which is separate from the editor's own, so the position is
// handed back and forth around steps that work on the editor itself. The picture in the entry is
// drawn in memory here, so no image file is needed.
QByteArray landscape()
{
    // A new QImage has uninitialised pixels; the sky gradient covers the full 220 x 130 rectangle,
    // so none of them show.
    QImage image(220, 130, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 130);
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(1, QColor(220, 240, 255));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(250, 210, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(170, 35), 18, 18);
    p.setBrush(QColor(70, 140, 80));
    p.drawPolygon(QPolygonF({QPointF(0, 130), QPointF(60, 60), QPointF(110, 100), QPointF(150, 70),
                             QPointF(220, 130)}));
    p.setBrush(QColor(60, 120, 200));
    p.drawRect(0, 112, 220, 18);
    // Painting ends before the image is read for encoding.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, because a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return bytes;
}

class Screenshot : public EditingTest
{
protected:
    // Builds the format afresh for each call, so bold or a colour from one piece of text does not
    // carry over into the next. The style runs after the defaults and may override them: the title
    // replaces 11 points with 22. It is a plain function pointer, so only lambdas without captures
    // fit.
    void write(const QString &text, void (*style)(QTextCharFormat &) = nullptr)
    {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("DejaVu Sans")});
        f.setFontPointSize(11);
        if (style)
            style(f);
        cursor.insertText(text, f);
    }
    // The fresh block format carries no list membership, so calling this after a list item also
    // ends the list.
    void paragraph(Qt::Alignment alignment = Qt::AlignLeft)
    {
        QTextBlockFormat b;
        b.setAlignment(alignment);
        b.setBottomMargin(4);
        cursor.insertBlock(b);
    }
    // Null until the test ties it to the editor's document; inserting through a null cursor does
    // nothing.
    QTextCursor cursor;
};

TEST_F(Screenshot, FormattedEntry)
{
    const QByteArray folder = qgetenv("LRVZQ_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "LRVZQ_SCREENSHOT_DIR not set";

    // A ribbon of the editing pages above the editor.
    auto *ribbon = new QTabWidget;
    for (const QString &caption : {QStringLiteral("Entries")})
        ribbon->addTab(new QWidget, caption);
    ribbon->addTab(page, editing::EditingCommands::formattingPageCaption());
    ribbon->addTab(commands->importExportPage(),
                   editing::EditingCommands::importExportPageCaption());
    ribbon->addTab(commands->aboutPage(), editing::EditingCommands::aboutPageCaption());
    // Index 1 is the formatting page, because the empty Entries tab took index 0.
    ribbon->setCurrentIndex(1);
    // QLayout has no insertWidget. The cast is unchecked, so the fixture's window must really have
    // a QVBoxLayout.
    static_cast<QVBoxLayout *>(window->layout())->insertWidget(0, ribbon);
    commands->loadSmileys();
    auto *side = commands->smileyPage();
    side->setFixedWidth(200);
    auto *row = new QHBoxLayout;
    // The editor leaves the window's layout before it joins the row, as a widget belongs to one
    // layout at a time.
    window->layout()->removeWidget(editor);
    row->addWidget(side);
    row->addWidget(editor, 1);
    static_cast<QVBoxLayout *>(window->layout())->addLayout(row, 1);
    window->resize(1024, 640);

    cursor = QTextCursor(editor->document());
    QTextBlockFormat title;
    title.setAlignment(Qt::AlignHCenter);
    // Formats the block that is already there; inserting one would leave an empty line above the
    // title.
    cursor.setBlockFormat(title);
    write(QStringLiteral("A day at the lake"), [](QTextCharFormat &f) {
        f.setFontFamilies({QStringLiteral("DejaVu Serif")});
        f.setFontPointSize(22);
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(30, 70, 140));
    });
    paragraph();
    write(QStringLiteral("We left early in the morning. The water was "));
    write(QStringLiteral("perfectly calm"), [](QTextCharFormat &f) { f.setFontItalic(true); });
    write(QStringLiteral(" and the sun was already "));
    write(QStringLiteral("warm"), [](QTextCharFormat &f) {
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(200, 60, 20));
    });
    write(QStringLiteral(". Anna found a "));
    write(QStringLiteral("four-leaf clover"),
          [](QTextCharFormat &f) { f.setBackground(QColor(255, 240, 120)); });
    write(QStringLiteral(" "));
    // Gives the editor the writing position before the smiley is clicked; afterwards the cursor is
    // fetched back, so that the text continues from wherever the editor left it.
    editor->setTextCursor(cursor);
    commands->smileyList()->setCurrentRow(1);
    // Selecting a row does not emit itemClicked, so the signal is sent by hand.
    emit commands->smileyList()->itemClicked(commands->smileyList()->item(1));
    cursor = editor->textCursor();
    paragraph();
    write(QStringLiteral("Things we did:"), [](QTextCharFormat &f) { f.setFontUnderline(true); });
    paragraph();
    write(QStringLiteral("Swimming to the small island"));
    RichText::setListFormat(cursor, RichText::ListType::Bullet);
    // Without a format argument the new block copies the current one, list membership included, so
    // this item and the next join the bullet list.
    cursor.insertBlock();
    write(QStringLiteral("A picnic under the old willow"));
    cursor.insertBlock();
    write(QStringLiteral("Sailing, "));
    write(QStringLiteral("almost"), [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    write(QStringLiteral(" without capsizing"));
    paragraph();
    write(QStringLiteral("Next time:"), [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    paragraph();
    write(QStringLiteral("Bring the camera"));
    RichText::setListFormat(cursor, RichText::ListType::Arabic);
    cursor.insertBlock();
    write(QStringLiteral("Leave before 7 o'clock"));
    paragraph(Qt::AlignHCenter);
    editor->setTextCursor(cursor);
    ASSERT_TRUE(editor->insertPicture(landscape(), true));
    editor->setPageColor(QColor(255, 252, 240));
    // Selects exactly the title: "A day at the lake" is 17 characters long and starts at position
    // 0.
    editor->setSelection(0, 17);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Keeps the event loop running a little longer, so that pending layout and paint events are
    // handled before the grab.
    QTest::qWait(50);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // QImage::save does not create folders, so the one named by the variable must exist already.
    ASSERT_TRUE(shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/formatted_entry.png")));
}

} // namespace
