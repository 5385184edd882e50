/*
 * Turns diary entries into one text document and paints that document page by page on a paged
 * device. An entry is read into a PrintableEntry, then appended to the builder's document, with a
 * header block expanded from an RTF template when captions are on. The caller works out the text
 * rectangle from sheet size and margins and passes it with the document to paintDocumentPages. No
 * job is started or ended here, so the painter must be active before the pages are painted.
 */
#include "views/EntryPrinting.h"

#include "entries/EntryStore.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "richtext/PagedPrinter.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace lrvzq {

namespace {

const QString kSection = QStringLiteral("printing");
const QString kTemplate = QStringLiteral("default_printheader");
const QString kAppTitle = QStringLiteral("Lorvenda ZQ");

} // namespace

PrintOptions PrintOptions::fromUserIni(const QString &userdir)
{
    const UserSettings s(userdir);
    PrintOptions o;
    o.printCaptions = s.printCaptions();
    o.emptyLine = s.emptyLine();
    o.newPageNewEntry = s.newPageNewEntry();
    o.margins = s.printMargins();
    return o;
}

QString printHeaderTemplatePath(const QString &userdir, const QString &curdir,
                                const QString &langCode)
{
    // Both directories are joined to the file name without a separator, so they must already end
    // in one. With langCode "de_DE" the second candidate is curdir +
    // "default_printheader_de_DE.rtf".
    const QString own = userdir + kTemplate + QStringLiteral(".rtf");
    const QString translated
        = curdir + kTemplate + QLatin1Char('_') + langCode + QStringLiteral(".rtf");
    const QString shipped = curdir + kTemplate + QStringLiteral(".rtf");
    // The first file that exists wins. Its content is not looked at, so a user's own template
    // hides the shipped ones even when it cannot be read as RTF.
    for (const QString &path : {own, translated, shipped})
        if (QFile::exists(path))
            return path;
    return {};
}

QString entryJobTitle(int n, const QDate &day, const QLocale &locale)
{
    // n counts from 0 while the title counts from 1: n = 1 gives the ordinal of 2.
    return kAppTitle + QStringLiteral(" - ") + ordinalSuffix(n + 1) + QLatin1Char(' ')
           + msg(MSG_PRINTEVENT) + QLatin1Char(' ') + locale.toString(day, QLocale::LongFormat);
}

QString combinedJobTitle()
{
    return kAppTitle + QLatin1Char(' ') + msg(MSG_PRINTEVENT2);
}

void loadPrintableEntry(const EntryStore &store, int n, const QDate &day, PrintableEntry *entry)
{
    entry->body.clear();
    entry->header = HeaderValues{};
    // Day, number and total are set before the read, so an entry that fails to load can still be
    // captioned, for example as number 2 of 3. Title and times are filled in after a successful
    // read.
    entry->header.day = day;
    entry->header.entryNumber = n + 1;
    entry->header.entryTotal = store.countEntriesOfDay(day);
    EntryReadResult r = store.loadEntryInto(&entry->body, n, day);
    // The bytes in r.body are overwritten as soon as loading is over. Below, r is used for its
    // status and its info, not for its text.
    r.body.fill('\0');
    entry->loaded = r.ok();
    if (!entry->loaded) {
        // A half-read body (limits, a failed parse) is not printed either.
        entry->body.clear();
        return;
    }
    entry->header.title = r.info.title;
    entry->header.lastSaved = r.info.lastSaved;
    entry->header.created = r.info.creationDate;
}

// --- the printed document ---------------------------------------------------------------------

PrintDocumentBuilder::PrintDocumentBuilder(const PrintOptions &options, const QString &templatePath,
                                           const QLocale &locale)
    : m_options(options)
    , m_templatePath(templatePath)
    , m_locale(locale)
{
}

void PrintDocumentBuilder::clear()
{
    // The flag has to be reset together with the text, or the next first entry would begin with an
    // empty line.
    m_doc.clear();
    m_empty = true;
}

void PrintDocumentBuilder::appendHeaderBlock(const HeaderValues &header)
{
    // The template is expanded in memory first, so a failure at this step leaves the document as
    // it was.
    QByteArray expanded;
    QBuffer buffer(&expanded);
    buffer.open(QIODevice::WriteOnly);
    // A missing template gives no header; the entry is printed without it.
    if (!expandHeaderTemplate(&buffer, m_templatePath, header, m_locale))
        return;
    QTextCursor cursor(&m_doc);
    cursor.movePosition(QTextCursor::End);
    if (!RtfReader::insert(cursor, expanded))
        return;
    // The entry starts on a line of its own after one empty line, and a second with emptyLine.
    cursor.movePosition(QTextCursor::End);
    // A header ending in text needs two new blocks: one becomes the empty line, the next takes the
    // entry. A header ending in a paragraph mark already has an empty last block, so one is
    // enough. The default formats keep the header's alignment and font from running on into the
    // entry.
    if (!cursor.block().text().isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    if (m_options.emptyLine)
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

void PrintDocumentBuilder::appendEntry(const HeaderValues &header, const QTextDocument &body)
{
    // The flag is asked, not the document: an entry without header and text leaves the document
    // empty but still counts, and the next one starts on a new line.
    if (!m_empty) {
        QTextCursor cursor(&m_doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    m_empty = false;
    if (m_options.printCaptions)
        appendHeaderBlock(header);
    // An entry without text, such as one that could not be read, keeps its header and its place in
    // the sequence.
    if (body.isEmpty())
        return;
    // The text is carried over as RTF, written from the entry's document and read in at the end of
    // this one. The cursor is made anew because appendHeaderBlock has moved the end.
    QTextCursor cursor(&m_doc);
    cursor.movePosition(QTextCursor::End);
    (void)RtfReader::insert(cursor, RtfWriter::write(body));
}

// --- pages ------------------------------------------------------------------------------------

bool printableRect(const QSize &pageSize, int dpiX, int dpiY, const PrintMargins &m, QRectF *rect,
                   QString *error)
{
    // Example: a sheet of 4800 by 6600 pixels at 600 dpi with margins of 1 inch gives left 600,
    // right 4200, top 600 and bottom 6000, a rectangle of 3600 by 5400.
    const QRectF r(QPointF(qreal(dpiX) * m.left, qreal(dpiY) * m.top),
                   QPointF(pageSize.width() - qreal(dpiX) * m.right,
                           pageSize.height() - qreal(dpiY) * m.bottom));
    // A margin of 0 is accepted. Margins of 4 inches left and right on an 8 inch sheet give width
    // 0 and are refused; rect is then left unchanged.
    if (m.left < 0 || m.right < 0 || m.top < 0 || m.bottom < 0 || r.width() <= 0
        || r.height() <= 0) {
        if (error)
            *error = translate(kSection, QStringLiteral("msg_nomargins"),
                               QStringLiteral("The print margins leave no room for the text on "
                                              "the page. Make them smaller in the print "
                                              "settings."));
        return false;
    }
    *rect = r;
    return true;
}

bool paintDocumentPages(QPainter &painter, QPagedPaintDevice &device, const QTextDocument &doc,
                        const QRectF &rect, bool newPageFirst, QString *error)
{
    // Laying out for the printer changes the document's page size and device: work on a copy.
    const std::unique_ptr<QTextDocument> copy(doc.clone());
    // The text starts right at the margins.
    copy->setDocumentMargin(0);
    const int pages = RichText::pageCount(copy.get(), &device, rect.size());
    for (int page = 0; page < pages; ++page) {
        // The active painter already stands on a first sheet, so three pages need two calls of
        // newPage, or three with newPageFirst. On a refusal the painter stays active and the
        // caller has to end it.
        if ((page > 0 || newPageFirst) && !device.newPage()) {
            if (error)
                *error = translate(kSection, QStringLiteral("msg_printfailed"),
                                   QStringLiteral("The printer did not accept the print job."));
            return false;
        }
        RichText::paintPage(&painter, copy.get(), rect, page);
    }
    return true;
}

} // namespace lrvzq
