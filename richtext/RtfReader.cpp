#include "richtext/RtfReader.h"

#include "richtext/BodyLimits.h"
#include "richtext/Metafile.h"
#include "richtext/RichText.h"
#include "richtext/RtfParser.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace lrvzq {
namespace {

using rtf::CharProps;
using rtf::ListKind;
using rtf::ParaProps;

RichText::ListType typeOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Bullet:
        return RichText::ListType::Bullet;
    case ListKind::Decimal:
        return RichText::ListType::Arabic;
    case ListKind::LowerAlpha:
        return RichText::ListType::LowerLetter;
    case ListKind::UpperAlpha:
        return RichText::ListType::UpperLetter;
    case ListKind::LowerRoman:
        return RichText::ListType::LowerRoman;
    case ListKind::UpperRoman:
        return RichText::ListType::UpperRoman;
    case ListKind::None:
        break;
    }
    return RichText::ListType::None;
}

constexpr double TwipsPerPixel = 15.0; // 1440 twips per inch at 96 pixels per inch
constexpr int MaxListItems = 500;
constexpr int ListIndentTwips = 600; // one list level: QTextDocument's indent width of 40 px

// A device-independent bitmap inside \dibitmap has no file header; QImage needs one.
QByteArray bmpFromDib(const QByteArray &dib)
{
    if (dib.size() < 40)
        return {};
    const auto u32 = [&](int at) {
        return quint32(uchar(dib[at])) | quint32(uchar(dib[at + 1])) << 8
               | quint32(uchar(dib[at + 2])) << 16 | quint32(uchar(dib[at + 3])) << 24;
    };
    const quint32 headerSize = u32(0);
    const quint32 bitCount = quint32(uchar(dib[14])) | quint32(uchar(dib[15])) << 8;
    quint32 colors = u32(32);
    if (colors == 0 && bitCount <= 8)
        colors = 1u << bitCount;
    quint32 masks = 0; // BI_BITFIELDS after a 40-byte header: three colour masks
    if (headerSize == 40 && u32(16) == 3)
        masks = 12;
    const quint32 offset
        = 14 + qMin<quint32>(headerSize, 1024) + masks + qMin<quint32>(colors, 256) * 4;
    // File header: "BM", file size, two reserved words (one 4-byte zero), offset of the bits.
    QByteArray bmp("BM");
    const quint32 fields[] = {quint32(14 + dib.size()), 0, offset};
    for (quint32 v : fields)
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xff));
    return bmp + dib;
}

class DocumentBuilder : public rtf::Sink
{
public:
    DocumentBuilder(QTextCursor &cursor, bool insertMode)
        : m_cursor(cursor)
        , m_doc(m_cursor.document())
        , m_insertMode(insertMode)
    {
    }
    void setParser(const rtf::Parser *parser) { m_parser = parser; }
    bool picturesHidden() const { return m_picturesHidden; }

    void text(QStringView s, const CharProps &props) override
    {
        if (!m_run.isEmpty() && !(props == m_runProps))
            flushRun();
        ensureBlock();
        m_runProps = props;
        m_run.append(s);
    }

    void paragraphEnd(const ParaProps &para, const CharProps &props) override
    {
        flushRun();
        ensureBlock();
        applyParagraph(para, props);
        m_pending = true;
    }

    void picture(const rtf::Picture &pict, const CharProps &props) override
    {
        if (pict.data.isEmpty())
            return;
        flushRun();
        ensureBlock();
        QTextImageFormat f = imageFormat(pict);
        if (props.vertical != 0)
            f.setVerticalAlignment(props.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                      : QTextCharFormat::AlignSubScript);
        m_cursor.insertImage(f);
        m_contentInBlock = true;
    }

    void tableRowStart(const rtf::TableRow &row) override
    {
        flushRun();
        const int columns = qBound(1, int(row.cellRight.size()), RichText::MaxTableColumns);
        if (!m_table) {
            // After a finished paragraph the table follows it; otherwise it splits the paragraph.
            m_table = m_cursor.insertTable(1, columns, tableFormat(row, columns));
            m_tableRow = 0;
        } else {
            // Qt rebuilds a table's cell grid after each change of its rows: rows are added in
            // growing steps and those left over removed at the table's end.
            if (++m_tableRow >= m_table->rows())
                m_table->appendRows(qBound(1, m_table->rows(), 1024));
            if (columns > m_table->columns())
                m_table->appendColumns(columns - m_table->columns());
        }
        m_tableColumn = 0;
        enterCell();
    }

    void tableCellEnd(const ParaProps &para, const CharProps &props) override
    {
        flushRun();
        ensureBlock();
        if (!m_table)
            return paragraphEnd(para, props);
        applyParagraph(para, props);
        m_pending = false;
        if (++m_tableColumn < m_table->columns())
            enterCell();
        // else: a column is added when a further cell of this row has content
    }

    void tableRowEnd(const rtf::TableRow &row) override
    {
        flushRun();
        // Setting a table's format lays the whole table out again: only when it changes.
        if (!m_table || row.cellRight.isEmpty())
            return;
        const QTextTableFormat f = tableFormat(row, m_table->columns());
        if (f != m_table->format())
            m_table->setFormat(f);
    }

    void tableEnd() override
    {
        flushRun();
        if (!m_table)
            return;
        if (m_tableRow + 1 < m_table->rows())
            m_table->removeRows(m_tableRow + 1, m_table->rows() - m_tableRow - 1);
        m_cursor.setPosition(m_table->lastPosition() + 1); // the paragraph after the table
        m_table = nullptr;
        m_pending = false;
        m_contentInBlock = false;
        m_lastList = nullptr;
    }

    void finish(const ParaProps &para, const CharProps &props) override
    {
        flushRun();
        if (!m_pending && m_contentInBlock)
            applyParagraph(para, props);
        if (!m_insertMode && m_parser->background().isValid())
            RichText::setPageColor(m_doc, m_parser->background());
    }

private:
    void enterCell()
    {
        m_cursor.setPosition(m_table->cellAt(m_tableRow, m_tableColumn).firstPosition());
        m_pending = false;
        m_contentInBlock = false;
        m_lastList = nullptr;
    }

    // Column widths from the \cellx edges, borders and the space between cells.
    static QTextTableFormat tableFormat(const rtf::TableRow &row, int columns)
    {
        QTextTableFormat f;
        f.setCellSpacing(0);
        f.setCellPadding(row.gap / TwipsPerPixel);
        f.setBorderCollapse(true);
        f.setBorder(row.borderTwips > 0 ? qMax(1.0, row.borderTwips / TwipsPerPixel) : 0);
        f.setBorderStyle(row.borderTwips > 0 ? QTextFrameFormat::BorderStyle_Solid
                                             : QTextFrameFormat::BorderStyle_None);
        f.setBorderBrush(QColor(Qt::black));
        QList<QTextLength> widths;
        int left = row.left;
        for (int i = 0; i < columns; ++i) {
            if (i < row.cellRight.size()) {
                const int right = row.cellRight.at(i);
                widths << QTextLength(QTextLength::FixedLength,
                                      qMax(1, right - left) / TwipsPerPixel);
                left = right;
            } else {
                widths << QTextLength();
            }
        }
        f.setColumnWidthConstraints(widths);
        f.setAlignment(Qt::AlignLeft);
        return f;
    }

    void ensureBlock()
    {
        if (m_table && m_tableColumn >= m_table->columns()) {
            if (m_table->columns() < RichText::MaxTableColumns) {
                m_table->appendColumns(1);
                enterCell();
            } else {
                // Past the last column the text goes on in the last cell.
                m_tableColumn = m_table->columns() - 1;
                m_cursor.setPosition(m_table->cellAt(m_tableRow, m_tableColumn).lastPosition());
                m_pending = true;
            }
        }
        if (!m_pending)
            return;
        m_pending = false;
        m_contentInBlock = false;
        m_cursor.insertBlock(QTextBlockFormat(), charFormat(m_runProps));
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, charFormat(m_runProps));
        m_run.clear();
        m_contentInBlock = true;
    }

    // A body repeats a handful of formats; building a QTextCharFormat costs more than inserting
    // the run, and handing Qt the same format object again lets it reuse the format's hash.
    QTextCharFormat charFormat(const CharProps &p)
    {
        if (m_formatsVersion != m_parser->tablesVersion()) {
            m_formats.clear();
            m_formatsVersion = m_parser->tablesVersion();
        }
        for (const auto &[props, format] : std::as_const(m_formats))
            if (props == p)
                return format;
        if (m_formats.size() >= MaxCachedFormats)
            m_formats.clear();
        m_formats.append({p, makeCharFormat(p)});
        return m_formats.last().second;
    }

    QTextCharFormat makeCharFormat(const CharProps &p) const
    {
        QTextCharFormat f;
        const QString family = m_parser->fontNames().value(p.font);
        if (!family.isEmpty())
            f.setFontFamilies({family});
        f.setFontPointSize(p.halfPoints / 2.0);
        f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(p.italic);
        f.setFontUnderline(p.underline);
        f.setFontStrikeOut(p.strike);
        if (const QColor fg = m_parser->color(p.fg); fg.isValid())
            f.setForeground(fg);
        if (const QColor bg = m_parser->color(p.bg); bg.isValid())
            f.setBackground(bg);
        if (p.vertical != 0)
            f.setVerticalAlignment(p.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
        if (p.link > 0) {
            f.setAnchor(true);
            f.setAnchorHref(m_parser->link(p.link));
        }
        return f;
    }

    void applyParagraph(const ParaProps &para, const CharProps &props)
    {
        QTextBlockFormat bf;
        static const Qt::Alignment aligns[]
            = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
               Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
        bf.setAlignment(aligns[qBound(0, int(para.align), 3)]);
        bf.setRightMargin(para.ri / TwipsPerPixel);
        bf.setTopMargin(para.sb / TwipsPerPixel);
        bf.setBottomMargin(para.sa / TwipsPerPixel);
        if (para.sl > 0 && para.slMultiple)
            bf.setLineHeight(para.sl * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
        else if (para.sl > 0)
            bf.setLineHeight(para.sl / TwipsPerPixel, QTextBlockFormat::MinimumHeight);
        else if (para.sl < 0)
            bf.setLineHeight(-para.sl / TwipsPerPixel, QTextBlockFormat::FixedHeight);
        ListKind kind = ListKind::None;
        int start = 1;
        int level = 0;
        if (para.ls > 0 && m_parser->resolveList(para.ls, para.ilvl, &kind, &start)) {
            level = para.ilvl;
        } else if (para.pnKind != ListKind::None) {
            kind = para.pnKind;
            start = para.pnStart;
            level = para.pnLevel;
        }
        if (kind == ListKind::None) {
            bf.setLeftMargin(para.li / TwipsPerPixel);
            bf.setTextIndent(para.fi / TwipsPerPixel);
        } else if (const int extra = para.li - ListIndentTwips * (level + 1); extra > 0) {
            bf.setLeftMargin(extra / TwipsPerPixel); // the list level gives the rest
        }
        QTextBlock block = m_cursor.block();
        if (QTextList *old = block.textList())
            old->remove(block);
        m_cursor.setBlockFormat(bf); // after leaving a list: drops the indent Qt leaves behind
        if (block.length() <= 1)
            m_cursor.setBlockCharFormat(charFormat(props));
        if (kind != ListKind::None)
            addToList(para, kind, start, level);
        else
            m_lastList = nullptr;
    }

    void addToList(const ParaProps &para, ListKind kind, int start, int level)
    {
        // Word numbers all paragraphs of one \ls and level in one sequence; the legacy \pn
        // numbering continues while consecutive paragraphs keep the same kind and start.
        const qint64 key = para.ls > 0
                               ? (qint64(para.ls) << 8 | level)
                               : -(qint64(int(kind)) << 40 | qint64(level) << 32 | quint32(start));
        const QString affixes = para.pnBefore + u'\0' + para.pnAfter;
        QTextList *list = para.ls > 0                                      ? m_wordLists.value(key)
                          : (m_lastKey == key && m_lastAffixes == affixes) ? m_lastList
                                                                           : nullptr;
        if (list && list->count() >= MaxListItems) {
            // Qt renumbers a whole list on every change; very long lists go on in a new list
            // that starts where the full one stopped.
            start = RichText::listStart(list->format()) + list->count();
            list = nullptr;
        }
        if (list) {
            list->add(m_cursor.block());
        } else {
            QTextListFormat f = RichText::makeListFormat(typeOf(kind), start, level + 1);
            // WordPad's "a)" and "(1)": the text around the number.
            if (!para.pnAfter.isEmpty())
                f.setNumberSuffix(para.pnAfter);
            if (!para.pnBefore.isEmpty())
                f.setNumberPrefix(para.pnBefore);
            if (para.fi < 0 && para.fi != -360)
                f.setProperty(RichText::ListHangingProperty, int(qMin(-qint64(para.fi), 31680LL)));
            list = m_cursor.createList(f);
            if (para.ls > 0)
                m_wordLists.insert(key, list);
        }
        m_lastKey = key;
        m_lastAffixes = affixes;
        m_lastList = list;
    }

    QTextImageFormat imageFormat(const rtf::Picture &pict)
    {
        QSizeF size;
        if (pict.goalw > 0 && pict.goalh > 0)
            size = QSizeF(pict.goalw / TwipsPerPixel, pict.goalh / TwipsPerPixel);
        QTextImageFormat f;
        const bool drawable = pict.kind == "pngblip" || pict.kind == "jpegblip";
        if (drawable) {
            QBuffer buffer;
            buffer.setData(pict.data);
            buffer.open(QIODevice::ReadOnly);
            const QSize own = QImageReader(&buffer).size();
            if (size.isEmpty())
                size = own;
            // A small file can unpack to a huge bitmap: past the budget a placeholder is shown,
            // the bytes are kept all the same.
            // What the header claims is charged even when unpacking then fails: a flood of
            // pictures that only pretend to be large would otherwise be unpacked every time.
            if (affordable(own)) {
                f = RichText::makeImageFormat(m_doc, pict.data, !pict.fixed, scaled(size, pict));
                m_pixelBudget -= own.isValid() || f.name().isEmpty() ? pixelsOf(own)
                                                                     : pixelsOf(decodedSize(f));
            }
        } else if (pict.kind.startsWith("dibitmap")) {
            QBuffer buffer;
            buffer.setData(bmpFromDib(pict.data));
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "BMP");
            const QSize own = reader.size();
            const QImage image = affordable(own) ? reader.read() : QImage();
            if (size.isEmpty())
                size = image.isNull() ? QSizeF(own) : QSizeF(image.size());
            if (!image.isNull()) {
                m_pixelBudget -= pixelsOf(image.size());
                QByteArray png;
                QBuffer out(&png);
                out.open(QIODevice::WriteOnly);
                image.save(&out, "PNG");
                f = RichText::makeImageFormat(m_doc, png, !pict.fixed, scaled(size, pict));
            }
        } else if (RichText::isMetafileKind(pict.kind)) {
            if (size.isEmpty())
                size = metafileSize(pict);
            f = drawnMetafile(pict, scaled(size, pict));
        }
        if (!f.name().isEmpty())
            return f;
        if (size.isEmpty() && RichText::isMetafileKind(pict.kind))
            size = metafileSize(pict);
        if (size.isEmpty())
            size = QSizeF(qMin(pict.picw, 2000), qMin(pict.pich, 2000));
        // Placeholders draw from the same budget; past it they are only a few pixels each.
        QSize bitmap = RichText::placeholderBitmapSize(scaled(size, pict));
        if (pixelsOf(bitmap) <= m_pixelBudget)
            m_pixelBudget -= pixelsOf(bitmap);
        else
            bitmap = QSize(8, 8);
        return RichText::makePlaceholderImageFormat(
            m_doc, pict.data, QString::fromLatin1(pict.kind), scaled(size, pict),
            QSize(pict.picw, pict.pich), bitmap);
    }

    // \picw/\pich of a metafile are in hundredths of a millimetre.
    static QSizeF metafileSize(const rtf::Picture &pict)
    {
        return QSizeF(pict.picw * 96.0 / 2540.0, pict.pich * 96.0 / 2540.0);
    }

    // The metafile drawn at its display size (at most MaxMetafileSide a side, within the pixel
    // budget); an empty format when it cannot be drawn.
    QTextImageFormat drawnMetafile(const rtf::Picture &pict, QSizeF display)
    {
        if (display.isEmpty())
            return {};
        const qreal side = RichText::MaxMetafileSide;
        QSizeF drawn = display;
        if (drawn.width() > side || drawn.height() > side)
            drawn = drawn.scaled(side, side, Qt::KeepAspectRatio);
        const QSize bitmap = drawn.toSize().expandedTo(QSize(1, 1));
        if (!affordable(bitmap))
            return {};
        const QImage image = RichText::renderMetafile(pict.data, pict.kind, bitmap);
        if (image.isNull())
            return {};
        m_pixelBudget -= pixelsOf(bitmap);
        return RichText::makeDrawnImageFormat(m_doc, image, pict.data,
                                              QString::fromLatin1(pict.kind), display,
                                              QSize(pict.picw, pict.pich), !pict.fixed);
    }

    QSize decodedSize(const QTextImageFormat &f) const
    {
        return m_doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size();
    }

    static qint64 pixelsOf(QSize size)
    {
        return qint64(qMax(0, size.width())) * qMax(0, size.height());
    }

    // Whether a picture of this size may be unpacked; counts the one that may not.
    bool affordable(QSize size)
    {
        const qint64 pixels = pixelsOf(size);
        const bool ok = pixels <= RichText::MaxPicturePixels && pixels <= m_pixelBudget;
        m_picturesHidden |= !ok;
        return ok;
    }

    static QSizeF scaled(QSizeF size, const rtf::Picture &pict)
    {
        size = QSizeF(size.width() * pict.scalex / 100.0, size.height() * pict.scaley / 100.0);
        return size.boundedTo(QSizeF(10000, 10000));
    }

    QTextCursor &m_cursor;
    QTextDocument *m_doc;
    const rtf::Parser *m_parser = nullptr;
    bool m_insertMode;
    bool m_pending = false;
    bool m_contentInBlock = false;
    QString m_run;
    CharProps m_runProps;
    static constexpr qsizetype MaxCachedFormats = 64;
    QList<std::pair<CharProps, QTextCharFormat>> m_formats;
    int m_formatsVersion = -1;
    QHash<qint64, QTextList *> m_wordLists;
    QTextTable *m_table = nullptr;
    int m_tableRow = 0;
    int m_tableColumn = 0;
    QTextList *m_lastList = nullptr;
    qint64 m_lastKey = 0;
    QString m_lastAffixes;
    qint64 m_pixelBudget = RichText::MaxTotalPicturePixels;
    bool m_picturesHidden = false;
};

bool parseInto(QTextCursor &cursor, const QByteArray &rtf, bool insertMode,
               RichText::ReadReport *report)
{
    DocumentBuilder builder(cursor, insertMode);
    rtf::Parser parser(rtf, &builder);
    builder.setParser(&parser);
    parser.run();
    if (report)
        *report = {parser.cut(), builder.picturesHidden()};
    return true;
}

bool notRtf(QString *error)
{
    if (error)
        *error = QStringLiteral("not RTF");
    return false;
}

} // namespace

bool RtfReader::isRtf(const QByteArray &bytes)
{
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size()
           && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf");
}

bool RtfReader::read(QTextDocument *doc, const QByteArray &rtf, QString *error,
                     RichText::ReadReport *report)
{
    if (!isRtf(rtf))
        return notRtf(error);
    doc->clear();
    RichText::setPageColor(doc, QColor());
    QTextCursor cursor(doc);
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // Inside an edit block the cursor does not lay out the block after every insertion to keep
    // its x position, and the document reports its change once.
    cursor.beginEditBlock();
    const bool ok = parseInto(cursor, rtf, false, report);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return ok;
}

bool RtfReader::insert(QTextCursor &cursor, const QByteArray &rtf, QString *error,
                       RichText::ReadReport *report)
{
    if (!isRtf(rtf))
        return notRtf(error);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const bool ok = parseInto(cursor, rtf, true, report);
    cursor.endEditBlock();
    return ok;
}

QString RtfReader::plainText(const QByteArray &rtf, RichText::ReadReport *report)
{
    if (!isRtf(rtf))
        return {};
    rtf::Parser parser(rtf, nullptr);
    QString &out = parser.text();
    out.reserve(rtf.size() / 2);
    parser.run();
    if (report)
        *report = {parser.cut(), false};
    if (out.endsWith(u'\n'))
        out.chop(1);
    // As QTextDocument::toPlainText() shows them.
    out.replace(QChar(0x2028), u'\n');
    out.replace(QChar(0x00A0), u' ');
    return std::move(out);
}

} // namespace lrvzq
