/*
 * Turns a QTextDocument, or a fragment first pasted into a temporary document, into RTF bytes. The
 * document is walked twice: the first pass numbers its fonts, colours and lists, because the
 * header tables built from those numbers must precede the text, and the second writes paragraphs
 * and tables that refer to them by index. Both passes share the lookup maps of one Writer, and all
 * output is appended to a single byte array, so the order of calls is the order in the file.
 * Groups are opened and closed by hand, so each early exit or new branch must leave the braces
 * balanced.
 */
#include "richtext/RtfWriter.h"

#include "richtext/RichText.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace lrvzq {
namespace {

// 1440 twips to the inch at 96 pixels to the inch gives 15, so a margin of 20 px becomes 300.
constexpr double TwipsPerPixel = 15.0;
constexpr int ListIndentTwips = 600; // QTextDocument's default indent width of 40 px

// Rounds to the nearest twip; 0.5 px is 7.5 twips and becomes 8.
int twips(qreal px)
{
    return qRound(px * TwipsPerPixel);
}

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

// Number format code for \levelnfc. Types without a case of their own come out as 0, decimal, in
// step with the \pndec default of pnKeyword().
int levelNfc(RichText::ListType type)
{
    switch (type) {
    case RichText::ListType::UpperRoman:
        return 1;
    case RichText::ListType::LowerRoman:
        return 2;
    case RichText::ListType::UpperLetter:
        return 3;
    case RichText::ListType::LowerLetter:
        return 4;
    case RichText::ListType::Bullet:
        return 23;
    default:
        return 0;
    }
}

// The older \pn counterpart of levelNfc(). Bullets have no case here because writeListParagraph()
// writes them as \pnlvlblt without calling this.
const char *pnKeyword(RichText::ListType type)
{
    switch (type) {
    case RichText::ListType::UpperRoman:
        return "\\pnucrm";
    case RichText::ListType::LowerRoman:
        return "\\pnlcrm";
    case RichText::ListType::UpperLetter:
        return "\\pnucltr";
    case RichText::ListType::LowerLetter:
        return "\\pnlcltr";
    default:
        return "\\pndec";
    }
}

// Serves one document and one run(): the output and the index maps are never reset, so a second
// run() would append to the first result.
class Writer
{
public:
    explicit Writer(const QTextDocument &doc)
        : m_doc(doc)
    {
        // pointSizeF() is not positive when the font's size was set in pixels; 12 points then
        // stand in as the size of text that has none of its own.
        const QFont base = doc.defaultFont();
        m_defaultFamily = base.family();
        m_defaultSize = base.pointSizeF() > 0 ? base.pointSizeF() : 12.0;
    }

    QByteArray run()
    {
        // Must come before the header. An index first handed out while the body is written would
        // point past the end of a table that is already in the output.
        collectTables();
        m_out.reserve(m_doc.characterCount() * 2 + 1024);
        m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
        writeFontTable();
        writeColorTable();
        writeListTables();
        m_out += "\\viewkind4";
        writeBackground();
        m_out += '\n';
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            if (QTextTable *table = QTextCursor(b).currentTable()) {
                writeTable(table);
                // Jumps to the last block inside the table, so that the loop's own b.next() lands
                // on the first block after it and no cell is written a second time as body text.
                b = m_doc.findBlock(table->lastPosition());
                continue;
            }
            writeBlock(b);
        }
        m_out += "}\n";
        return m_out;
    }

private:
    // Only the first family of the format's list is used. A missing or empty name falls back to
    // the document's default family, so the font table gets no nameless entry from a format.
    QString family(const QTextCharFormat &f) const
    {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() || families.first().isEmpty() ? m_defaultFamily
                                                                : families.first();
    }

    // Returns the family's \f number, adding it on first use. Numbers count from 0 in order of
    // arrival and equal the position in m_fonts.
    int fontIndex(const QString &family)
    {
        const auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return *it;
        m_fonts.append(family);
        return m_fontIndex[family] = int(m_fonts.size()) - 1;
    }

    // Colour table index; 0 is "automatic".
    int colorIndex(const QColor &c)
    {
        // Alpha is masked off, as the table holds only red, green and blue; colours that differ in
        // transparency alone share an entry.
        const QRgb rgb = c.rgb() & 0xffffff;
        const auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return *it;
        m_colors.append(rgb);
        // The size is taken after the append, so the first colour gets 1. Entry 0 is the empty one
        // that writeColorTable() puts in front.
        return m_colorIndex[rgb] = int(m_colors.size());
    }

    // First pass: gives an index to what the body will refer to. It has to visit the same formats
    // as writeBlock() and choose family and colours as writeCharFormat() does.
    void collectTables()
    {
        // First of all, so that the default family becomes \f0, which \deff0, \pntext and \pnf0
        // name directly.
        fontIndex(m_defaultFamily);
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            // Lists are numbered from 1 in document order, and several blocks of one list share
            // its number. The number becomes the list's \ls.
            if (QTextList *list = b.textList(); list && !m_lists.contains(list))
                m_lists.insert(list, int(m_lists.size()) + 1);
            for (auto it = b.begin(); !it.atEnd(); ++it)
                collectFormat(it.fragment().charFormat());
            // A block without fragments is written with its block character format, so that
            // format's font and colours are needed in the tables too.
            collectFormat(b.charFormat());
        }
        if (const QColor page = RichText::pageColor(&m_doc); page.isValid())
            colorIndex(page);
    }

    void collectFormat(const QTextCharFormat &f)
    {
        fontIndex(family(f));
        if (f.foreground().style() != Qt::NoBrush)
            colorIndex(f.foreground().color());
        if (f.background().style() != Qt::NoBrush)
            colorIndex(f.background().color());
    }

    void writeFontTable()
    {
        m_out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            m_out += "{\\f" + num(i) + "\\fnil\\fcharset0 ";
            writeText(m_fonts.at(i));
            m_out += ";}";
        }
        m_out += "}\n";
    }

    void writeColorTable()
    {
        // The lone semicolon is entry 0, the automatic colour; the indexes from colorIndex() count
        // on it being there.
        m_out += "{\\colortbl ;";
        for (QRgb c : std::as_const(m_colors))
            m_out += "\\red" + num(qRed(c)) + "\\green" + num(qGreen(c)) + "\\blue" + num(qBlue(c))
                     + ';';
        m_out += "}\n";
    }

    // Writes one list definition and one override for each list. The second list, for example,
    // gets \listid1002 and \ls2, and its paragraphs name only the \ls number.
    void writeListTables()
    {
        if (m_lists.isEmpty())
            return;
        // A QHash has no useful order, so the map is turned round: the list numbered n goes to
        // position n - 1, and the loops below can derive both ids from the position.
        QList<QTextList *> ordered(m_lists.size());
        for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
            ordered[it.value() - 1] = it.key();
        m_out += "{\\*\\listtable";
        for (int i = 0; i < ordered.size(); ++i) {
            const QTextListFormat f = ordered[i]->format();
            const RichText::ListType type = RichText::listType(f);
            const QByteArray nfc = num(levelNfc(type));
            // Nine equal levels so that \\ilvl can carry the paragraph's indent level.
            m_out += "\n{\\list\\listtemplateid" + num(1000 + i + 1) + "\\listhybrid";
            for (int level = 0; level < 9; ++level) {
                m_out += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc
                         + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat"
                         + num(RichText::listStart(f)) + "\\levelspace0\\levelindent0";
                // \'01 counts the single bullet character that follows. A bullet has no number to
                // place, hence the empty \levelnumbers.
                if (type == RichText::ListType::Bullet)
                    m_out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    writeLevelText(f, level);
                const QByteArray li = num(ListIndentTwips * (level + 1));
                m_out += "\\fi-360\\li" + li + "\\lin" + li + " }";
            }
            m_out += "{\\listname ;}\\listid" + num(1000 + i + 1) + '}';
        }
        m_out += "}\n{\\*\\listoverridetable";
        for (int i = 0; i < ordered.size(); ++i)
            m_out += "{\\listoverride\\listid" + num(1000 + i + 1) + "\\listoverridecount0\\ls"
                     + num(i + 1) + '}';
        m_out += "}\n";
    }

    // The number's place and the text around it ("(" and ")" of "(a)"); the first byte counts
    // the characters that follow.
    void writeLevelText(const QTextListFormat &f, int level)
    {
        // With at most 8 characters on either side the length is at most 17, or 11 in hex, which
        // fits the two digits of the count. For "(a)" at level 0 this gives \'03, "(", \'00, ")",
        // and \levelnumbers holds \'01, as the number is the first character.
        const QString before = f.numberPrefix().left(8);
        const QString after = suffix(f).left(8);
        const qsizetype length = before.size() + 1 + after.size();
        m_out += "{\\leveltext\\'" + QByteArray::number(length, 16).rightJustified(2, '0');
        writeText(before);
        // The placeholder is the level number itself as a byte; one digit is enough because levels
        // run from 0 to 8.
        m_out += "\\'0" + num(level);
        writeText(after);
        m_out += ";}{\\levelnumbers\\'"
                 + QByteArray::number(before.size() + 1, 16).rightJustified(2, '0') + ";}";
    }

    // Tells an unset suffix, which gives ".", from one set to empty, which stays empty. The list
    // table and the \pn group both use it, so they agree.
    static QString suffix(const QTextListFormat &f)
    {
        return f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix()
                                                            : QStringLiteral(".");
    }

    void writeBackground()
    {
        const QColor page = RichText::pageColor(&m_doc);
        if (!page.isValid())
            return;
        // The shape's fillColor is a decimal number with red in the lowest byte. Red 255, green
        // 128, blue 0 gives 255 + 128 * 256 = 33023. The colour table is not used for it.
        const quint32 bgr
            = quint32(page.red()) | quint32(page.green()) << 8 | quint32(page.blue()) << 16;
        m_out += "\\viewbksp1{\\*\\background{\\shp{\\*"
                 "\\shpinst\\shpleft0\\shptop0\\shpright0\\shpbottom0"
                 "\\shpfhdr0\\shpbxmargin\\shpbymargin\\shpwr0\\shpwrk0\\shpfblwtxt1\\shpz0\\shplid"
                 "1025"
                 "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv "
                 + num(bgr)
                 + "}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}"
                   "{\\sp{\\sn fBackground}{\\sv 1}}}}}";
    }

    // A row as Word and LibreOffice read it: \trowd with each cell's right edge, the cells'
    // paragraphs marked \intbl, each cell closed by \cell and the row by \row.
    void writeTable(QTextTable *table)
    {
        const QTextTableFormat f = table->format();
        const QList<int> rights = cellRights(f, table->columns());
        // The row definition is the same for each row, so it is built once and repeated in front
        // of the cells of each.
        QByteArray row = "\\trowd\\trgaph" + num(twips(f.cellPadding())) + "\\trleft0";
        const bool bordered
            = f.border() > 0 && f.borderStyle() != QTextFrameFormat::BorderStyle_None;
        QByteArray border;
        if (bordered) {
            // At least 1 twip, so that a very thin border does not vanish by rounding, and at most
            // 255.
            const QByteArray width = "\\brdrs\\brdrw" + num(qBound(1, twips(f.border()), 255));
            border = "\\clbrdrt" + width + "\\clbrdrl" + width + "\\clbrdrb" + width + "\\clbrdrr"
                     + width;
        }
        // Cell borders apply to the next \cellx, so they are repeated before each edge.
        for (int right : rights)
            row += border + "\\cellx" + num(right);
        for (int r = 0; r < table->rows(); ++r) {
            m_out += row + '\n';
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // For a position covered by a span, cellAt() returns the merged cell, whose own
                // row or column differs. An empty cell is still written, because the row must hold
                // as many \cell marks as it has \cellx edges.
                if (cell.row() != r || cell.column() != c) {
                    m_out += "\\pard\\intbl\\cell\n"; // covered by a merged cell
                    continue;
                }
                QTextBlock b = m_doc.findBlock(cell.firstPosition());
                const int last = cell.lastPosition();
                for (;;) {
                    const QTextBlock next = b.next();
                    // Position decides whether the next block still belongs to the cell. The
                    // cell's last paragraph ends with \cell in place of \par; using both would add
                    // an empty paragraph. An empty cell has one block, so it gets its \cell too.
                    const bool end = !next.isValid() || next.position() > last;
                    writeBlock(b, true, end ? "\\cell\n" : "\\par\n");
                    if (end)
                        break;
                    b = next;
                }
            }
            m_out += "\\row\n";
        }
    }

    // Right edges of the columns in twips: fixed widths as they are, percentages of a page's
    // text width, the rest shared out equally.
    static QList<int> cellRights(const QTextTableFormat &f, int columns)
    {
        constexpr int TextWidth = 9000;
        const QList<QTextLength> widths = f.columnWidthConstraints();
        QList<int> rights;
        int right = 0;
        // The equal share is the text width divided by the number of all columns, whatever the
        // others take. Three columns of 100 px, 50 % and no width are 1500, 4500 and 3000 wide,
        // with edges at 1500, 6000 and 9000.
        for (int c = 0; c < columns; ++c) {
            const QTextLength w = widths.value(c);
            int twipsWide = TextWidth / qMax(1, columns);
            if (w.type() == QTextLength::FixedLength)
                twipsWide = twips(w.rawValue());
            else if (w.type() == QTextLength::PercentageLength)
                twipsWide = qRound(TextWidth * w.rawValue() / 100.0);
            // Each column is at least 1 twip wide, so the edges keep rising even for a zero or
            // negative width.
            right += qMax(1, twipsWide);
            rights << right;
        }
        return rights;
    }

    // Writes one paragraph, with end as its closing mark. \pard drops the previous paragraph's
    // settings, which is why margins and indents of zero can be left out.
    void writeBlock(const QTextBlock &b, bool inTable = false, const char *end = "\\par\n")
    {
        m_out += inTable ? "\\pard\\intbl" : "\\pard";
        const QTextBlockFormat bf = b.blockFormat();
        // List paragraphs get their \li and \fi from writeListParagraph(), which works out indent
        // and margin together; the block's text indent plays no part there.
        if (const QTextList *list = b.textList())
            writeListParagraph(b, list);
        else {
            if (bf.leftMargin() != 0)
                m_out += "\\li" + num(twips(bf.leftMargin()));
            if (bf.textIndent() != 0)
                m_out += "\\fi" + num(twips(bf.textIndent()));
        }
        if (bf.rightMargin() != 0)
            m_out += "\\ri" + num(twips(bf.rightMargin()));
        if (bf.topMargin() != 0)
            m_out += "\\sb" + num(twips(bf.topMargin()));
        if (bf.bottomMargin() != 0)
            m_out += "\\sa" + num(twips(bf.bottomMargin()));
        writeLineHeight(bf);
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            m_out += "\\qc";
        else if (a & Qt::AlignJustify)
            m_out += "\\qj";
        else if ((a & Qt::AlignRight) || ((a & Qt::AlignTrailing) && !(a & Qt::AlignAbsolute)))
            m_out += "\\qr";
        else
            m_out += "\\ql";
        bool empty = true;
        QString link; // the address of the HYPERLINK field being written
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            const QString href = f.isAnchor() ? f.anchorHref() : QString();
            // Neighbouring fragments with the same address stay in one field, so a link that is
            // partly bold is not split. A change of address closes the old field before a new one
            // opens.
            if (href != link) {
                // Closes the three groups that openLink() leaves open: the inner result group,
                // \fldrslt and \field.
                if (!link.isEmpty())
                    m_out += "}}}";
                if (!href.isEmpty())
                    openLink(href);
                link = href;
            }
            if (f.isImageFormat()) {
                // Equal images side by side are merged into one fragment with one object character
                // each, so the picture is written once per character.
                for (int i = 0; i < frag.length(); ++i)
                    writeImage(f.toImageFormat());
            } else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript
                       || f.verticalAlignment() == QTextCharFormat::AlignSubScript) {
                // In a group closed by \nosupersub: LibreOffice 7.4 drops the text after a
                // \super that only a later \plain ends.
                m_out += '{';
                writeCharFormat(f);
                writeText(frag.text());
                m_out += "\\nosupersub}";
            } else {
                writeCharFormat(f);
                writeText(frag.text());
            }
            empty = false;
        }
        // A link that runs to the end of the block must be closed before the paragraph mark, or
        // the mark would fall inside the field.
        if (!link.isEmpty())
            m_out += "}}}";
        // Without this an empty paragraph would not carry its own font and size, and so could take
        // on another height.
        if (empty)
            writeCharFormat(b.charFormat());
        m_out += end;
    }

    // Word's and LibreOffice's form of a link; the field result follows.
    void openLink(const QString &href)
    {
        QString address = href;
        // The address is written between quotes, so a quote inside it would end it early.
        address.replace(u'"', QLatin1String("%22"));
        m_out += "{\\field{\\*\\fldinst{HYPERLINK ";
        // "#top" becomes \l "top". The backslash of this field switch is doubled in the output
        // because it is text, not an RTF control word.
        if (address.startsWith(u'#')) { // a place in the document itself
            m_out += "\\\\l ";
            address.remove(0, 1);
        }
        m_out += '"';
        writeText(address);
        m_out += "\"}}{\\fldrslt{";
    }

    // With \slmult1 the unit is 1/240 of a line, so 150 % becomes 360. With \slmult0 the value is
    // in twips, where a negative number means an exact height and a positive one a minimum: 20 px
    // gives \sl-300 or \sl300. Other height types write nothing and keep the \pard default.
    void writeLineHeight(const QTextBlockFormat &bf)
    {
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (bf.lineHeight() != 100)
                m_out += "\\sl" + num(qRound(bf.lineHeight() * 2.4)) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            m_out += "\\sl-" + num(twips(bf.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            m_out += "\\sl" + num(twips(bf.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
        }
    }

    // Numbers the paragraph in two ways: the \pntext and \pn groups carry the marker and its style
    // for readers of the older form, while \ls and \ilvl point into the list tables.
    void writeListParagraph(const QTextBlock &b, const QTextList *list)
    {
        const QTextListFormat f = list->format();
        const RichText::ListType type = RichText::listType(f);
        const int start = RichText::listStart(f);
        // Indent 1 is level 0. The clamp keeps \ilvl within the nine levels that writeListTables()
        // defines.
        const int level = qBound(0, f.indent() - 1, 8);
        // The block's own margin is added to the level's indent: indent 2 with a margin of 10 px
        // gives 1200 + 150 = 1350. A negative margin counts as 0.
        const int li
            = ListIndentTwips * (level + 1) + twips(qMax<qreal>(0, b.blockFormat().leftMargin()));
        m_out += "{\\pntext\\f0 ";
        writeText(RichText::listItemText(b));
        m_out += "\\tab}{\\*\\pn";
        if (type == RichText::ListType::Bullet)
            m_out += "\\pnlvlblt\\pnf0\\pnindent360{\\pntxtb\\u8226 ?}}";
        else {
            m_out += QByteArray("\\pnlvlbody\\pnf0\\pnindent360\\pnstart") + num(start)
                     + pnKeyword(type);
            if (!f.numberPrefix().isEmpty()) {
                m_out += "{\\pntxtb ";
                writeText(f.numberPrefix());
                m_out += '}';
            }
            m_out += "{\\pntxta ";
            writeText(suffix(f));
            m_out += "}}";
        }
        // Without the property the hanging indent is 360, the same as in the list levels and
        // \pnindent. The value goes out after "\fi-", so it must not be negative.
        const int hanging = f.hasProperty(RichText::ListHangingProperty)
                                ? qBound(0, f.intProperty(RichText::ListHangingProperty), 31680)
                                : 360;
        // The cast only matches the map's key type; the list is not changed. The number exists
        // because the first pass saw the same blocks.
        m_out += "\\ls" + num(m_lists.value(const_cast<QTextList *>(list))) + "\\ilvl" + num(level)
                 + "\\fi-" + num(hanging) + "\\li" + num(li);
    }

    // Writes a full character format. \plain clears what went before, so only attributes that are
    // set need a keyword and no fragment inherits from the last one.
    void writeCharFormat(const QTextCharFormat &f)
    {
        const qreal size
            = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : m_defaultSize;
        // \fs counts half points, so 10.5 points become 21; the lower limit avoids a size of 0.
        m_out += "\\plain\\f" + num(fontIndex(family(f))) + "\\fs" + num(qMax(1, qRound(size * 2)));
        // RTF has only bold on or off, so weights from DemiBold upwards count as bold.
        if (f.fontWeight() >= QFont::DemiBold)
            m_out += "\\b";
        if (f.fontItalic())
            m_out += "\\i";
        if (f.fontUnderline())
            m_out += "\\ul";
        if (f.fontStrikeOut())
            m_out += "\\strike";
        if (f.foreground().style() != Qt::NoBrush)
            m_out += "\\cf" + num(colorIndex(f.foreground().color()));
        if (f.background().style() != Qt::NoBrush) {
            const QByteArray i = num(colorIndex(f.background().color()));
            // The same colour is given in both forms, so a reader that knows just one of them
            // still finds it.
            m_out += "\\highlight" + i + "\\chcbpat" + i;
        }
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            m_out += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            m_out += "\\sub";
        // Ends the last keyword and is not part of the text. Without it, text starting with "5"
        // after \fs24 would be read as \fs245.
        m_out += ' ';
    }

    // Writes text as pure ASCII. Backslash and braces are escaped; left bare they would start a
    // keyword or upset the grouping.
    void writeText(QStringView text)
    {
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= 0x20 && c < 0x80) {
                if (c == '\\' || c == '{' || c == '}')
                    m_out += '\\';
                m_out += char(c);
                continue;
            }
            switch (c) {
            case u'\t':
                m_out += "\\tab ";
                break;
            // Line breaks within a block stay in the paragraph as \line; paragraph ends come from
            // writeBlock() or writeTable().
            case 0x2028:
            case u'\n':
            case u'\r':
                m_out += "\\line ";
                break;
            case 0x00A0:
                m_out += "\\~";
                break;
            case 0x00AD:
                m_out += "\\-";
                break;
            case 0x2011:
                m_out += "\\_";
                break;
            // The object character stands for a picture, which writeBlock() writes by way of
            // writeImage(), so it leaves nothing in the text.
            case 0xFFFC:
                break;
            default:
                // Remaining control characters are dropped.
                if (c < 0x20)
                    break;
                m_out += "\\u" + num(qint16(c)) + '?';
            }
        }
    }

    void writeImage(const QTextImageFormat &f)
    {
        // Picture bytes kept in the format are written as they are, without encoding them again.
        // Only when there are none is the document's resource fetched and saved as PNG; if that
        // yields no image, nothing is written and no group has been opened.
        QByteArray data = f.property(RichText::ImageDataProperty).toByteArray();
        QByteArray kind = f.property(RichText::ImageKindProperty).toString().toLatin1();
        QImage image;
        if (data.isEmpty()) {
            const QVariant res = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
            image = res.value<QImage>();
            if (image.isNull() && res.canConvert<QPixmap>())
                image = res.value<QPixmap>().toImage();
            if (image.isNull())
                return;
            QBuffer out(&data);
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
            kind = "pngblip";
        }
        QSize source = f.property(RichText::ImageSourceSizeProperty).toSize();
        // For PNG and JPEG the size is read from the data and replaces the stored one; other kinds
        // rely on the stored size.
        if (kind == "pngblip" || kind == "jpegblip") {
            QBuffer in(&data);
            in.open(QIODevice::ReadOnly);
            source = QImageReader(&in).size();
        }
        QSizeF shown(f.width(), f.height());
        // Unless both width and height are positive, the picture is shown at its source size. One
        // of 200 x 100 px then gets \picwgoal3000 and \pichgoal1500.
        if (shown.width() <= 0 || shown.height() <= 0)
            shown = source;
        m_out += "{\\pict\\picscalex100\\picscaley100\\picw" + num(source.width()) + "\\pich"
                 + num(source.height()) + "\\picwgoal" + num(twips(shown.width())) + "\\pichgoal"
                 + num(twips(shown.height())) + '\\' + kind;
        // Marks only pictures whose property is present and false; a missing property writes no
        // mark. The \* lets readers that do not know the keyword skip the group.
        if (!f.property(RichText::ImageResizableProperty).toBool()
            && f.hasProperty(RichText::ImageResizableProperty))
            m_out += "{\\*\\lrvzqfixed}";
        const QByteArray hex = data.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            // The line break before the first digits also ends the keyword: PNG data starts with
            // 89, which would otherwise be read as the number of \pngblip. Each line holds 128
            // digits, or 64 bytes.
            m_out += '\n';
            m_out += QByteArrayView(hex).sliced(i, qMin<qsizetype>(128, hex.size() - i));
        }
        m_out += "}";
    }

    // Held by reference, so the document must outlive the Writer and keep its content between the
    // two passes.
    const QTextDocument &m_doc;
    QString m_defaultFamily;
    qreal m_defaultSize;
    QByteArray m_out;
    // The position in this list is the \f number; m_fontIndex is the reverse lookup, and both must
    // grow together.
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    // Position plus 1 is the colour number, as stored in m_colorIndex.
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QHash<QTextList *, int> m_lists;
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument &doc)
{
    return Writer(doc).run();
}

// The Writer needs blocks, lists and tables to walk, so the fragment is put into a temporary
// document. Text without a font of its own then takes that document's default font, not that of
// the document it came from.
QByteArray RtfWriter::write(const QTextDocumentFragment &fragment)
{
    QTextDocument doc;
    QTextCursor(&doc).insertFragment(fragment);
    return Writer(doc).run();
}

} // namespace lrvzq
