/*
 * Sends finished documents to a QPrinter and feeds it with diary entries. EntryPrinter builds an
 * entry's document and passes it to PrintOutput, which checks the layout, opens a job if needed
 * and paints the pages. On a printer the job is closed after each document; for a PDF the painter
 * stays active between calls, and finish() closes the file. Entries can also be gathered with
 * appendStoredEntry and printed together by printCombined.
 */
#include "views/ui/EntryPrinter.h"

#include "lang/Translate.h"

#include <QPrinter>

namespace lrvzq {

namespace {

QString printText(const char *key, const char *english)
{
    return translate(QStringLiteral("printing"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

} // namespace

// --- output -----------------------------------------------------------------------------------

PrintOutput::PrintOutput(QPrinter &printer, const PrintMargins &margins)
    : m_printer(printer)
    , m_margins(margins)
    , m_oneFile(printer.outputFormat() == QPrinter::PdfFormat)
{
    // The margins are measured from the sheet's edges, not from the printer's own margins.
    m_printer.setFullPage(true);
}

// Ends a job still open when finish() was not called. Errors are not reported on this path.
PrintOutput::~PrintOutput()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PrintOutput::begin(const QString &jobTitle, QString *error)
{
    // The file title counts for PDF output when one was set; in other cases the document's own job
    // title is used.
    m_printer.setDocName(m_oneFile && !m_fileTitle.isEmpty() ? m_fileTitle : jobTitle);
    if (m_painter.begin(&m_printer))
        return true;
    if (error) {
        *error = m_oneFile
                     ? printText("msg_filefailed", "The file \"%1\" could not be written.")
                           .arg(m_printer.outputFileName())
                     : printText("msg_printerfailed",
                                 "The printer \"%1\" could not be reached. Nothing was printed.")
                           .arg(m_printer.printerName());
    }
    return false;
}

bool PrintOutput::end(QString *error)
{
    // The painter has to be ended first, as that hands the job over; the printer's state is asked
    // afterwards to catch an error from that step.
    const bool ended = m_painter.end();
    if (ended && m_printer.printerState() != QPrinter::Error)
        return true;
    if (error)
        *error = printText("msg_printfailed", "The printer did not accept the print job.");
    return false;
}

bool PrintOutput::print(const QTextDocument &doc, const QString &jobTitle, QString *error)
{
    // Checked before the job starts, so a refused layout leaves no empty job behind.
    QRectF rect;
    if (!printableRect(QSize(m_printer.width(), m_printer.height()), m_printer.logicalDpiX(),
                       m_printer.logicalDpiY(), m_margins, &rect, error))
        return false;
    // Two documents into a PDF: the first finds the painter inactive and begins the file, the
    // second finds it active, skips begin() and starts on a new page. On a printer this is false
    // and each document begins its own job.
    const bool continuing = m_oneFile && m_painter.isActive();
    if (!continuing && !begin(jobTitle, error))
        return false;
    if (!paintDocumentPages(m_painter, m_printer, doc, rect, continuing, error)) {
        // The painter is ended after a failure too, so that a later print() can begin afresh.
        m_painter.end();
        return false;
    }
    ++m_printed;
    if (m_oneFile)
        return true;
    return end(error);
}

bool PrintOutput::finish(QString *error)
{
    // Nothing is open after printer jobs, which print() has already ended, or when nothing was
    // printed; both count as success.
    if (!m_painter.isActive())
        return true;
    return end(error);
}

bool printRichEdit(QPrinter &printer, const QTextDocument &doc, const PrintMargins &margins,
                   const QString &jobTitle, QString *error)
{
    PrintOutput output(printer, margins);
    return output.print(doc, jobTitle, error) && output.finish(error);
}

// --- entries ----------------------------------------------------------------------------------

EntryPrinter::EntryPrinter(QPrinter &printer, const PrintOptions &options,
                           const QString &templatePath, const QLocale &locale)
    : m_builder(options, templatePath, locale)
    , m_output(printer, options.margins)
    , m_locale(locale)
{
}

bool EntryPrinter::printCurrentEntry(const HeaderValues &header, const QTextDocument &body,
                                     QString *error)
{
    m_builder.clear();
    m_builder.appendEntry(header, body);
    // The header's number counts from 1 and entryJobTitle from 0: entry 2 is passed as 1 and named
    // as the second again.
    return m_output.print(m_builder.document(),
                          entryJobTitle(header.entryNumber - 1, header.day, m_locale), error);
}

void EntryPrinter::load(const EntryStore &store, int n, const QDate &day)
{
    loadPrintableEntry(store, n, day, &m_entry);
    if (!m_entry.loaded)
        ++m_skipped;
}

bool EntryPrinter::printStoredEntry(const EntryStore &store, int n, const QDate &day,
                                    QString *error)
{
    load(store, n, day);
    // This also drops entries gathered by appendStoredEntry and not yet printed, since both ways
    // share one builder.
    m_builder.clear();
    m_builder.appendEntry(m_entry.header, m_entry.body);
    return m_output.print(m_builder.document(), entryJobTitle(n, day, m_locale), error);
}

void EntryPrinter::appendStoredEntry(const EntryStore &store, int n, const QDate &day)
{
    load(store, n, day);
    m_builder.appendEntry(m_entry.header, m_entry.body);
}

bool EntryPrinter::printCombined(QString *error)
{
    // With nothing gathered no job is started, and the result is true.
    const bool ok
        = m_builder.isEmpty() || m_output.print(m_builder.document(), combinedJobTitle(), error);
    // Cleared after a failure as well, so the next combined job does not repeat these entries.
    m_builder.clear();
    return ok;
}

bool EntryPrinter::finish(QString *error)
{
    return m_output.finish(error);
}

} // namespace lrvzq
