/*
 * Turns a stored body or a QTextDocument into plain text or an HTML page and hands it to a
 * callback piece by piece, in output order. Plain text takes one of two ways: RTF goes through the
 * parser into a sink that writes as events arrive, anything else is decoded and split at its line
 * breaks. HTML is a walk over the document's blocks in which writeBlocks and writeTable call each
 * other for cells and nested tables. The callback gets views that may point into temporary
 * strings, so it must use or copy the text before it returns.
 */
#include "richtext/StreamedOutput.h"

#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"
#include "richtext/RtfParser.h"
#include "richtext/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace lrvzq::RichText {
namespace {

// Counted in UTF-16 units before conversion. Escaping can make a written piece up to six times
// longer, as one double quote becomes six characters.
constexpr qsizetype Chunk = 16 * 1024; // characters converted and written at a time

// The length of the piece of text that starts at `at`, never ending between the two halves of a
// surrogate pair.
qsizetype pieceLength(QStringView text, qsizetype at)
{
    qsizetype n = qMin(Chunk, text.size() - at);
    // With 20000 units left and a high surrogate as the 16384th, the piece shrinks to 16383 and
    // the pair opens the next one. At the end of the text nothing is taken off, so a lone high
    // surrogate there still gives length 1 and the calling loops always advance.
    if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
        --n;
    return n;
}

// Text as plainText() shows it, written out as it comes. The break after a paragraph is owed until
// more follows, as plainText() drops the break after the last paragraph.
class PlainTextWriter : public rtf::Sink
{
public:
    explicit PlainTextWriter(const WriteText &write)
        : m_write(write)
    {
    }

    void text(QStringView s, const rtf::CharProps &) override
    {
        // An empty run must neither release the owed break nor reach out(), which reads the last
        // character of what it is given.
        if (s.isEmpty())
            return;
        payBreak();
        for (qsizetype at = 0, n = 0; at < s.size(); at += n) {
            n = pieceLength(s, at);
            QString piece = s.sliced(at, n).toString();
            // Both replacements swap one character for one, on a copy, so n still counts the
            // source characters and the parser's text is untouched.
            piece.replace(QChar(0x2028), u'\n');
            piece.replace(QChar(0x00A0), u' ');
            out(piece);
        }
    }
    void paragraphEnd(const rtf::ParaProps &, const rtf::CharProps &) override
    {
        // Pays for the paragraph before, then owes a break for this one. "a", end, end, "b" writes
        // "a", then a break at the second end, then a break and "b": the empty paragraph in
        // between survives.
        payBreak();
        m_breakOwed = true;
    }
    void tableRowStart(const rtf::TableRow &) override
    {
        // As the document, which keeps an empty paragraph before a table at its start.
        if (m_last.isNull() && !m_breakOwed)
            out(u"\n");
    }
    void finish(const rtf::ParaProps &, const rtf::CharProps &) override
    {
        // The owed break is dropped, not paid. "a" with one paragraph end gets its single break
        // here; with two ends the first break is already out and nothing is added. An empty body
        // gives one break.
        if (m_last != u'\n')
            out(u"\n");
    }

private:
    void payBreak()
    {
        if (m_breakOwed)
            out(u"\n");
        m_breakOwed = false;
    }
    // Every write goes through here so that m_last stays right. The text must not be empty.
    void out(QStringView s)
    {
        m_write(s);
        m_last = s.back();
    }

    // Only a reference: the callback has to outlive the writer.
    const WriteText &m_write;
    bool m_breakOwed = false;
    // Null until something has been written, which is how tableRowStart tells that a table comes
    // first.
    QChar m_last;
};

// Serves element text and double-quoted attribute values alike, which is why the double quote is
// replaced too.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case 0x2028:
            out += QLatin1String("<br />");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString px(qreal v)
{
    return QString::number(qRound(v)) + QLatin1String("px");
}

// Lists just the properties that differ from an unset format, joined by semicolons. An empty
// result tells writeBlockContent to leave out the span.
QString charStyle(const QTextCharFormat &f)
{
    QStringList s;
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty())
            s << QStringLiteral("font-family:'%1'").arg(escaped(families.first()));
    }
    if (f.hasProperty(QTextFormat::FontPointSize))
        s << QStringLiteral("font-size:%1pt").arg(f.fontPointSize());
    if (f.fontWeight() >= QFont::Bold)
        s << QStringLiteral("font-weight:700");
    if (f.fontItalic())
        s << QStringLiteral("font-style:italic");
    // Both lines share one declaration, since a second text-decoration would replace the first.
    // Underline with strike-out gives "text-decoration: underline line-through".
    if (f.fontUnderline() || f.fontStrikeOut())
        s << QStringLiteral("text-decoration:%1%2")
                 .arg(f.fontUnderline() ? QStringLiteral(" underline") : QString(),
                      f.fontStrikeOut() ? QStringLiteral(" line-through") : QString());
    // An unset foreground comes back as a brush without style whose colour is black, so the style
    // is tested first; otherwise plain text would be forced to black.
    if (f.foreground().style() != Qt::NoBrush)
        s << QStringLiteral("color:%1").arg(f.foreground().color().name());
    if (f.background().style() != Qt::NoBrush)
        s << QStringLiteral("background-color:%1").arg(f.background().color().name());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s << QStringLiteral("vertical-align:super");
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s << QStringLiteral("vertical-align:sub");
    return s.join(QLatin1Char(';'));
}

QString blockStyle(const QTextBlockFormat &f)
{
    // The four margins are written even when they are 0, because browsers give paragraphs vertical
    // margins of their own.
    QStringList s{QStringLiteral("margin-top:%1").arg(px(f.topMargin())),
                  QStringLiteral("margin-bottom:%1").arg(px(f.bottomMargin())),
                  QStringLiteral("margin-left:%1").arg(px(f.leftMargin())),
                  QStringLiteral("margin-right:%1").arg(px(f.rightMargin()))};
    if (f.textIndent() != 0)
        s << QStringLiteral("text-indent:%1").arg(px(f.textIndent()));
    // Tested bit by bit, as the value can carry further flags such as AlignAbsolute. Left
    // alignment writes nothing.
    const Qt::Alignment a = f.alignment();
    if (a & Qt::AlignHCenter)
        s << QStringLiteral("text-align:center");
    else if (a & Qt::AlignRight)
        s << QStringLiteral("text-align:right");
    else if (a & Qt::AlignJustify)
        s << QStringLiteral("text-align:justify");
    return s.join(QLatin1Char(';'));
}

QString listOpening(const QTextList *list)
{
    const QTextListFormat f = list->format();
    // Each indent level adds 40 pixels, so level 2 gives margin-left:80px.
    const QString margin = QStringLiteral(" style=\"margin-left:%1\"").arg(px(40.0 * f.indent()));
    const char *type = nullptr;
    switch (listType(f)) {
    case ListType::Bullet:
        // Leaves early because a bullet list needs neither a number type nor a start value.
        return QStringLiteral("<ul%1>").arg(margin);
    case ListType::LowerLetter:
        type = "a";
        break;
    case ListType::UpperLetter:
        type = "A";
        break;
    case ListType::LowerRoman:
        type = "i";
        break;
    case ListType::UpperRoman:
        type = "I";
        break;
    default:
        type = "1";
        break;
    }
    return QStringLiteral("<ol type=\"%1\" start=\"%2\"%3>")
        .arg(QLatin1String(type))
        .arg(listStart(f))
        .arg(margin);
}

// Only addresses a browser opens without running anything, and marks in the text.
bool isSafeLink(const QString &href)
{
    // A mark in the text has no scheme, so it must be accepted before the scheme test. Relative
    // addresses have none either and are refused; their words are then written without a link.
    if (href.startsWith(u'#'))
        return true;
    const QString scheme = QUrl(href).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"ftp";
}

// The picture as its page shows it: PNG and JPEG as they are stored, anything else (metafiles
// drawn for display, bitmaps, placeholders) as the PNG of the shown image. Written in pieces.
void writeDataUri(const QTextDocument &doc, const QTextImageFormat &img, const WriteText &write)
{
    const QString kind = img.property(ImageKindProperty).toString();
    QByteArray bytes;
    QString mime = QStringLiteral("image/png");
    if (kind == u"pngblip" || kind == u"jpegblip") {
        bytes = img.property(ImageDataProperty).toByteArray();
        if (kind == u"jpegblip")
            mime = QStringLiteral("image/jpeg");
    }
    // Kinds other than PNG and JPEG arrive here without bytes, and the image registered under the
    // picture's name is encoded into the same array.
    if (bytes.isEmpty()) {
        const QImage shown
            = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        shown.save(&out, "PNG");
    }
    write(QStringLiteral("data:%1;base64,").arg(mime));
    // A slice of 49152 bytes becomes exactly 65536 Base64 characters. Only the last slice can have
    // a length that is no multiple of three, so padding never appears in the middle of the
    // address.
    constexpr qsizetype Slice = 3 * 16 * 1024; // whole groups of three bytes
    for (qsizetype at = 0; at < bytes.size(); at += Slice)
        write(QString::fromLatin1(QByteArrayView(bytes)
                                      .sliced(at, qMin(Slice, bytes.size() - at))
                                      .toByteArray()
                                      .toBase64()));
}

// Fragment by fragment, long text in pieces: one paragraph can hold the whole body.
void writeBlockContent(const QTextBlock &block, const WriteText &write)
{
    bool empty = true;
    QString link; // the address of the <a> being written
    const auto closeLink = [&] {
        if (!link.isEmpty())
            write(u"</a>");
        link.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        empty = false;
        const QString href
            = f.isAnchor() && isSafeLink(f.anchorHref()) ? f.anchorHref() : QString();
        // Neighbouring fragments with the same address share one link even if their formats
        // differ. The old link is closed before a new one opens, and spans open and close inside
        // it, so the tags stay nested.
        if (href != link) {
            closeLink();
            if (!href.isEmpty())
                write(QStringLiteral("<a href=\"%1\">").arg(escaped(href)));
            link = href;
        }
        if (f.isImageFormat()) {
            const QTextImageFormat img = f.toImageFormat();
            // Starts with the quote that ends the src attribute, since writeDataUri writes the
            // bare address.
            const QString size = QStringLiteral("\" width=\"%1\" height=\"%2\" />")
                                     .arg(qRound(img.width()))
                                     .arg(qRound(img.height()));
            // One picture character each: a run of the same picture repeats it.
            for (int i = 0; i < fragment.length(); ++i) {
                write(u"<img src=\"");
                writeDataUri(*block.document(), img, write);
                write(size);
            }
            continue;
        }
        const QString style = charStyle(f);
        if (!style.isEmpty())
            write(QStringLiteral("<span style=\"%1\">").arg(style));
        const QString text = fragment.text();
        for (qsizetype at = 0, n = 0; at < text.size(); at += n) {
            // The text is cut before it is escaped, so an entity such as "&amp;" is never split
            // between two writes.
            n = pieceLength(text, at);
            write(escaped(QStringView(text).sliced(at, n)));
        }
        if (!style.isEmpty())
            write(u"</span>");
    }
    closeLink();
    // Gives a paragraph without fragments the height of a line, which browsers would otherwise
    // collapse.
    if (empty)
        write(u"<br />");
}

// Declared ahead because table cells are written by the same function that finds the tables.
void writeBlocks(QTextBlock block, int end, const WriteText &write);

// A table with its column widths, borders and padding; cells hold their paragraphs.
void writeTable(const QTextTable *table, const WriteText &write)
{
    const QTextTableFormat f = table->format();
    const bool bordered = f.border() > 0 && f.borderStyle() != QTextFrameFormat::BorderStyle_None;
    // A border of 0.4 is raised to 1 first, as px() would round it to 0px and hide it.
    const QString cellStyle
        = QStringLiteral("vertical-align:top;padding:%1%2")
              .arg(px(f.cellPadding()), bordered ? QStringLiteral(";border:%1 solid %2")
                                                       .arg(px(qMax<qreal>(1, f.border())),
                                                            f.borderBrush().color().name())
                                                 : QString());
    write(QStringLiteral("<table style=\"border-collapse:collapse\">\n"));
    const QList<QTextLength> widths = f.columnWidthConstraints();
    for (int r = 0; r < table->rows(); ++r) {
        write(u"<tr>");
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the merged cell for each grid place it covers. A cell spanning
            // columns 0 and 1 is written at column 0 and skipped at column 1, leaving the space to
            // colspan.
            if (cell.row() != r || cell.column() != c)
                continue; // covered by a merged cell
            QString style = cellStyle;
            // The list of constraints may be shorter than the row, and percentage or variable
            // widths are left to the browser.
            if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
                style += QStringLiteral(";width:%1").arg(px(widths[c].rawValue()));
            write(QStringLiteral("<td style=\"%1\"").arg(style));
            if (cell.rowSpan() > 1)
                write(QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan()));
            if (cell.columnSpan() > 1)
                write(QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan()));
            write(u">\n");
            writeBlocks(table->document()->findBlock(cell.firstPosition()), cell.lastPosition(),
                        write);
            write(u"</td>");
        }
        write(u"</tr>\n");
    }
    write(u"</table>\n");
}

// Paragraphs from block up to position end (-1: the document's end), lists and tables included.
void writeBlocks(QTextBlock block, int end, const WriteText &write)
{
    // The list whose tag is open at the moment, or null. Paragraphs belong together when they
    // share the same QTextList object.
    const QTextList *open = nullptr;
    const auto closeList = [&] {
        if (open)
            write(listType(open->format()) == ListType::Bullet ? u"</ul>\n" : u"</ol>\n");
        open = nullptr;
    };
    // The table the walk starts in, null at the top level. Without it, the paragraphs of a cell
    // would be taken for a new table and writeTable would call itself without end.
    const QTextTable *outer = QTextCursor(block).currentTable();
    for (; block.isValid() && (end < 0 || block.position() <= end); block = block.next()) {
        if (const QTextTable *table = QTextCursor(block).currentTable(); table && table != outer) {
            closeList();
            writeTable(table, write);
            // Moves to the table's last paragraph, so that the loop's next() goes on with the
            // first one after the table.
            block = table->document()->findBlock(table->lastPosition());
            continue;
        }
        const QTextList *list = block.textList();
        if (list != open) {
            closeList();
            if (list)
                write(listOpening(list) + QLatin1Char('\n'));
            open = list;
        }
        const QString tag = list ? QStringLiteral("li") : QStringLiteral("p");
        write(QStringLiteral("<%1 style=\"%2\">").arg(tag, blockStyle(block.blockFormat())));
        writeBlockContent(block, write);
        write(QStringLiteral("</%1>\n").arg(tag));
    }
    // A list that runs up to the end of the range has no following paragraph to close it.
    closeList();
}

} // namespace

void writePlainText(const QByteArray &bytes, const QString &codePage, const WriteText &write,
                    ReadReport *report)
{
    if (report)
        *report = {};
    if (!RtfReader::isRtf(bytes)) {
        QString text = decodePlainBody(bytes, codePage);
        const bool cut = cutToParagraphLimit(text);
        if (report)
            report->cut = cut;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype end = text.indexOf(u'\n', at);
            // Each piece keeps its own line break: "a", break, "b" is written as "a" with its
            // break and then "b", and the missing last break follows after the loop. Empty text
            // skips the loop and gives a single break.
            const qsizetype next = end < 0 ? text.size() : end + 1;
            write(QStringView(text).sliced(at, next - at));
            at = next;
        }
        if (!text.endsWith(u'\n'))
            write(u"\n");
        return;
    }
    PlainTextWriter writer(write);
    rtf::Parser parser(bytes, &writer);
    parser.run();
    if (report)
        report->cut = parser.cut();
}

void writeHtml(const QTextDocument &doc, const WriteText &write)
{
    // pre-wrap keeps runs of spaces and tabs, which HTML would fold into one space. As the head
    // declares UTF-8, the receiver of the pieces has to encode them that way.
    QString head = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\" />"
                                  "<style type=\"text/css\">p, li { white-space: pre-wrap; }"
                                  "</style>");
    if (const QString title = doc.metaInformation(QTextDocument::DocumentTitle); !title.isEmpty())
        head += QStringLiteral("<title>%1</title>").arg(escaped(title));
    head += QStringLiteral("</head>\n<body");
    if (const QColor page = pageColor(&doc); page.isValid())
        head += QStringLiteral(" style=\"background-color:%1\"").arg(page.name());
    write(head + QStringLiteral(">\n"));
    writeBlocks(doc.begin(), -1, write);
    write(u"</body></html>\n");
}

} // namespace lrvzq::RichText
