/*
 * Writes a list of diary entries to a device as one HTML page, plain text or one RTF document.
 * exportDiary() picks the writer; each writer goes through the entries in the given order, gets a
 * document from loadEntry(), counts those that give none as skipped, and sends its output through
 * a Sink. HTML and text need one pass. RTF needs two, because the font, colour and list tables of
 * the whole export stand before the first paragraph: the first pass gathers them, the second
 * renumbers each entry's references to match.
 */
#include "views/DiaryExport.h"

#include "entries/EntryBody.h"
#include "entries/EntryStore.h"
#include "richtext/RtfWriter.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace lrvzq {

namespace {

// One entry read for the export; no document when it failed a check or could not be read.
struct LoadedEntry
{
    QString title;
    QColor page;
    std::unique_ptr<QTextDocument> doc;
};

LoadedEntry loadEntry(const EntryStore &store, const diaryResult &r)
{
    // Each early return leaves doc null, which is the one sign of failure the writers look at.
    LoadedEntry loaded;
    EntryReadResult read = store.readEntry(r.datum, r.entry);
    if (!read.ok())
        return loaded;
    auto doc = std::make_unique<QTextDocument>();
    QString error;
    if (!entrybody::loadInto(doc.get(), read.body, read.info.bg_color, &error))
        return loaded;
    read.body.fill('\0');
    loaded.title = read.info.hasTitleAndTimes() ? read.info.title : QString();
    loaded.page = colorFromWindowsColor(read.info.bg_color);
    loaded.doc = std::move(doc);
    return loaded;
}

// Writes to the device until the first failure, which it keeps.
class Sink
{
public:
    explicit Sink(QIODevice &out)
        : m_out(out)
    {
    }
    void write(const QByteArray &bytes)
    {
        // A short write counts as a failure too. The message doubles as the failure flag;
        // QIODevice supplies "Unknown error" when it has nothing more exact, so the flag does get
        // set. Later writes are then ignored, which lets the writers run on without testing each
        // call.
        if (m_error.isEmpty() && m_out.write(bytes) != bytes.size())
            m_error = m_out.errorString();
    }
    void write(const QString &text) { write(text.toUtf8()); }
    bool failed(QString *error) const
    {
        // On success this empties the caller's string.
        if (error)
            *error = m_error;
        return !m_error.isEmpty();
    }

private:
    QIODevice &m_out;
    QString m_error;
};

// --- HTML ---

QString dataUri(const QTextDocument &doc, const QString &name)
{
    // A name without an image resource gives a null image, which saves nothing, and so a URI
    // without data.
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The body of the document's HTML with every picture inside it.
QString bodyHtml(const QTextDocument &doc)
{
    // A set, so that a picture used several times is encoded once; the replacement below then
    // changes all its uses together.
    QSet<QString> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat())
                pictures.insert(f.toImageFormat().name());
    QString html = doc.toHtml();
    // toHtml() returns a complete page, but the entries share one, so only what lies between the
    // body tags is kept. The tag can carry attributes, hence the search for its closing bracket.
    // Without an opening tag the text is kept from its start, and without a closing one up to its
    // end.
    const qsizetype open = html.indexOf(QLatin1String("<body"));
    const qsizetype start = open < 0 ? 0 : html.indexOf(QLatin1Char('>'), open) + 1;
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    html = html.mid(start, end < start ? -1 : end - start);
    // The name is escaped because toHtml() writes it so in the src attribute; a plain name with an
    // ampersand or a quote would not match and its picture would stay outside the file.
    for (const QString &name : std::as_const(pictures))
        html.replace(QStringLiteral("src=\"%1\"").arg(name.toHtmlEscaped()),
                     QStringLiteral("src=\"%1\"").arg(dataUri(doc, name)));
    return html;
}

void writeHtml(const EntryStore &store, const diaryResults &entries, Sink &sink,
               ExportSummary &summary)
{
    // arg() leaves "100%;" alone because no digit follows the percent sign. A percent sign with a
    // digit added to this style text would be taken for a place marker.
    sink.write(QStringLiteral(
                   "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\" /><title>%1</title>\n"
                   "<style>body { font-family: sans-serif; max-width: 60em; margin: auto; } "
                   "article { padding: 0.5em 1em; margin: 1em 0; border-bottom: 1px solid #bbb; } "
                   "img { max-width: 100%; height: auto; }</style></head>\n<body>\n")
                   .arg(store.user().username.toHtmlEscaped()));
    for (const diaryResult &r : entries) {
        const LoadedEntry e = loadEntry(store, r);
        if (!e.doc) {
            ++summary.skipped;
            continue;
        }
        // White is what the page shows anyway, so neither it nor an invalid colour gets a style.
        const bool coloured = e.page.isValid() && e.page != QColor(Qt::white);
        // Both values go into one arg() call: with two chained calls, a "%2" inside the first
        // value would be filled by the second.
        sink.write(
            QStringLiteral("<article%1>\n<h2>%2</h2>\n")
                .arg(coloured ? QStringLiteral(" style=\"background-color:%1\"").arg(e.page.name())
                              : QString(),
                     EntryStore::entryCaption(r.datum, r.entry).toHtmlEscaped()));
        if (!e.title.isEmpty())
            sink.write(QStringLiteral("<h3>%1</h3>\n").arg(e.title.toHtmlEscaped()));
        sink.write(bodyHtml(*e.doc));
        sink.write(QByteArrayLiteral("</article>\n"));
        ++summary.exported;
    }
    sink.write(QByteArrayLiteral("</body></html>\n"));
}

// --- text ---

void writeText(const EntryStore &store, const diaryResults &entries, Sink &sink,
               ExportSummary &summary)
{
    for (const diaryResult &r : entries) {
        const LoadedEntry e = loadEntry(store, r);
        if (!e.doc) {
            ++summary.skipped;
            continue;
        }
        const QString caption = EntryStore::entryCaption(r.datum, r.entry);
        // The underline is as long as the caption: 12 characters get 12 equals signs.
        QString text = caption + QLatin1Char('\n') + QString(caption.size(), QLatin1Char('='))
                       + QLatin1Char('\n');
        if (!e.title.isEmpty())
            text += e.title + QLatin1Char('\n');
        text += QLatin1Char('\n') + e.doc->toPlainText() + QStringLiteral("\n\n");
        sink.write(text);
        ++summary.exported;
    }
}

// --- RTF ---

// The RTF writer's output of one entry taken apart: its tables and its paragraphs.
struct RtfParts
{
    QList<QByteArray> fonts;  // names as written (escaped)
    QList<QByteArray> colors; // "\redR\greenG\blueB"
    QList<QByteArray> lists;  // "{\list...}" in \ls order
    QByteArray body;
};

// Cuts the text at fixed marks of RtfWriter's output, line breaks included; it is no general RTF
// parser. A change to how the writer lays out its tables has to be followed here.
RtfParts splitRtf(const QByteArray &rtf)
{
    RtfParts parts;
    // Latin-1 turns each byte into exactly one character, so positions found in text are also
    // valid in rtf, from which the body is cut at the end.
    const QString text = QString::fromLatin1(rtf);
    static const QRegularExpression font(QStringLiteral(R"(\{\\f\d+\\fnil\\fcharset0 (.*?);\})"));
    static const QRegularExpression color(QStringLiteral(R"(\\red\d+\\green\d+\\blue\d+)"));
    const qsizetype fontEnd
        = text.indexOf(QLatin1String("}\n"), text.indexOf(QLatin1String("{\\fonttbl")));
    const qsizetype colorStart = text.indexOf(QLatin1String("{\\colortbl"));
    const qsizetype colorEnd = text.indexOf(QLatin1String("}\n"), colorStart);
    for (auto it = font.globalMatch(text.left(fontEnd)); it.hasNext();)
        parts.fonts.append(it.next().captured(1).toLatin1());
    // Only entries with red, green and blue values match. An empty default entry takes no place in
    // the list, which is why remapBody() counts colours from 1.
    for (auto it = color.globalMatch(text.mid(colorStart, colorEnd - colorStart)); it.hasNext();)
        parts.colors.append(it.next().captured(0).toLatin1());
    const qsizetype listStart = text.indexOf(QLatin1String("{\\*\\listtable"));
    const qsizetype view = text.indexOf(QLatin1String("\\viewkind4"));
    if (listStart >= 0 && listStart < view) {
        const qsizetype listEnd = text.indexOf(QLatin1String("}\n{\\*\\listoverridetable"));
        // The split eats the start of each definition, and the loop puts it back. The first piece
        // is the head of the list table, so the loop begins at 1. Nested \listlevel groups do not
        // split, because the mark demands a backslash right after \list.
        const QStringList defs = text.mid(listStart, listEnd - listStart)
                                     .split(QStringLiteral("\n{\\list\\"), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < defs.size(); ++i)
            parts.lists.append("{\\list\\" + defs[i].toLatin1());
    }
    // The body begins on the line after \viewkind4 and ends before the brace that closes the
    // entry's document; writeRtf() closes the joint document itself.
    const qsizetype bodyStart = text.indexOf(QLatin1Char('\n'), view) + 1;
    const qsizetype bodyEnd = text.lastIndexOf(QLatin1String("}\n"));
    parts.body = rtf.mid(bodyStart, bodyEnd - bodyStart);
    return parts;
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u >= 0x20 && u < 0x80)
            out += char(u);
        else if (u >= 0x80)
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

// Fonts, colours and lists of all entries, each once.
class RtfTables
{
public:
    RtfTables() { m_fonts.append("Arial"); } // the headings' font, \f0

    // The global indices of one entry's tables: fonts from 0, colours and lists from 1.
    struct Map
    {
        QList<int> fonts, colors, lists;
    };
    // Returns, for each local table position, the index in the joint table. Right after
    // construction, an entry with the fonts Times and Arial gets the map 1, 0, because Arial
    // already holds place 0.
    Map add(const RtfParts &parts)
    {
        Map map;
        for (const QByteArray &f : parts.fonts)
            map.fonts.append(indexOf(m_fonts, f, 0));
        for (const QByteArray &c : parts.colors)
            map.colors.append(indexOf(m_colors, c, 1));
        for (const QByteArray &l : parts.lists) {
            // Lists are not merged even when their definitions are equal: with a shared \ls
            // number, the list of a later entry would go on counting where the earlier one
            // stopped.
            m_lists.append(l);
            map.lists.append(int(m_lists.size()));
        }
        return map;
    }
    QByteArray header() const
    {
        QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            h += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + m_fonts[i] + ";}";
        // The lone semicolon is colour 0, the reader's default, so the gathered colours start at
        // 1, as add() numbers them.
        h += "}\n{\\colortbl ;";
        for (const QByteArray &c : m_colors)
            h += c + ';';
        h += "}\n";
        if (!m_lists.isEmpty()) {
            static const QRegularExpression ids(QStringLiteral(R"(\\(listtemplateid|listid)\d+)"));
            h += "{\\*\\listtable";
            for (qsizetype i = 0; i < m_lists.size(); ++i) {
                QString def = QString::fromLatin1(m_lists[i]);
                // Ids from different entries may be equal, so each list gets its own: the third
                // one \listid1003 and \listtemplateid1003. The pattern has a single group, so Qt
                // reads \1 as the reference and the digits after it as plain text.
                def.replace(ids, QStringLiteral("\\\\1%1").arg(1001 + i));
                h += '\n' + def.toLatin1();
            }
            h += "}\n{\\*\\listoverridetable";
            // Ties \ls number i + 1, the one add() handed out, to the list with id 1001 + i.
            for (qsizetype i = 0; i < m_lists.size(); ++i)
                h += "{\\listoverride\\listid" + QByteArray::number(1001 + i)
                     + "\\listoverridecount0\\ls" + QByteArray::number(i + 1) + '}';
            h += "}\n";
        }
        return h + "\\viewkind4\n";
    }

private:
    QList<QByteArray> m_fonts, m_colors, m_lists;

    // base is the index of the first stored value: 0 for fonts, 1 for colours.
    static int indexOf(QList<QByteArray> &table, const QByteArray &value, int base)
    {
        const qsizetype at = table.indexOf(value);
        if (at >= 0)
            return int(at) + base;
        table.append(value);
        return int(table.size()) - 1 + base;
    }
};

// The entry's paragraphs with its table indices turned into the global ones. A control word is
// one only after an even number of backslashes (an escaped "\\f1" is text).
QByteArray remapBody(const QByteArray &body, const RtfTables::Map &map)
{
    // The first group takes pairs of backslashes, which are escaped text, and is written back
    // unchanged. Digits have to follow the word directly, so \fs32 is not taken for \f.
    static const QRegularExpression word(
        QStringLiteral(R"((?<!\\)((?:\\\\)*)\\(f|pnf|cf|highlight|chcbpat|ls)(\d+)(?![0-9]))"));
    const QString text = QString::fromLatin1(body);
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(2);
        const int local = m.captured(3).toInt();
        const QList<int> &table = kind == QLatin1String("f") || kind == QLatin1String("pnf")
                                      ? map.fonts
                                  : kind == QLatin1String("ls") ? map.lists
                                                                : map.colors;
        // Fonts count from 0, colours and lists from 1. With the colour map 3, 1, \cf2 looks at
        // position 1 and becomes \cf1, while \cf0 gives -1 and stays 0, the default. A number
        // outside the table also becomes 0.
        const int index
            = kind == QLatin1String("f") || kind == QLatin1String("pnf") ? local : local - 1;
        const int global = index >= 0 && index < table.size() ? table[index] : 0;
        out += QStringView(text).sliced(at, m.capturedStart(0) - at);
        out += m.captured(1) + QLatin1Char('\\') + kind + QString::number(global);
        at = m.capturedEnd(0);
    }
    out += QStringView(text).sliced(at);
    return out.toLatin1();
}

void writeRtf(const EntryStore &store, const diaryResults &entries, Sink &sink,
              ExportSummary &summary)
{
    // First pass: the tables of every entry, so that the header can come first.
    RtfTables tables;
    // Unreadable entries are passed over without counting; the second pass counts them, so none is
    // counted twice.
    for (const diaryResult &r : entries)
        if (const LoadedEntry e = loadEntry(store, r); e.doc)
            (void)tables.add(splitRtf(RtfWriter::write(*e.doc)));
    sink.write(tables.header());
    // The indices agree with the header only if both passes add the same parts in the same order,
    // so a filter or sort in one loop must be in the other too.
    RtfTables again; // the same order of entries gives the same indices
    for (const diaryResult &r : entries) {
        const LoadedEntry e = loadEntry(store, r);
        if (!e.doc) {
            ++summary.skipped;
            continue;
        }
        const RtfParts parts = splitRtf(RtfWriter::write(*e.doc));
        const RtfTables::Map map = again.add(parts);
        // \fs counts half points, so the caption is 16 pt and the title below 14 pt; \sb360 is in
        // twips and leaves 18 pt above.
        QByteArray head = "\\pard\\sb360\\sa120\\plain\\f0\\fs32\\b "
                          + rtfText(EntryStore::entryCaption(r.datum, r.entry)) + "\\par\n";
        if (!e.title.isEmpty())
            head += "\\pard\\sa120\\plain\\f0\\fs28\\i " + rtfText(e.title) + "\\par\n";
        sink.write(head);
        sink.write(remapBody(parts.body, map));
        ++summary.exported;
    }
    // Closes the group that header() opened.
    sink.write(QByteArrayLiteral("}\n"));
}

} // namespace

// The device has to be open for writing already; it is neither opened nor closed here.
bool exportDiary(const EntryStore &store, const diaryResults &entries, ExportFormat format,
                 QIODevice &out, ExportSummary *summary, QString *error)
{
    ExportSummary counted;
    Sink sink(out);
    switch (format) {
    case ExportFormat::Html:
        writeHtml(store, entries, sink, counted);
        break;
    case ExportFormat::Text:
        writeText(store, entries, sink, counted);
        break;
    case ExportFormat::Rtf:
        writeRtf(store, entries, sink, counted);
        break;
    }
    // Handed over after a failed write as well. The counts tell how many entries were formatted,
    // so they describe the output only together with a true result.
    if (summary)
        *summary = counted;
    return !sink.failed(error);
}

} // namespace lrvzq
