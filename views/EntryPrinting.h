#pragma once

#include "richtext/HeaderTemplate.h"
#include "settings/UserSettings.h"

#include <QLocale>
#include <QRectF>
#include <QString>
#include <QTextDocument>

class QPagedPaintDevice;
class QPainter;

namespace lrvzq {

class EntryStore;

// What the user's settings say about printing, read at the moment of printing.
struct PrintOptions
{
    bool printCaptions = true;   // header above every entry
    bool emptyLine = true;       // a second empty line after the header
    bool newPageNewEntry = true; // every entry as a job (or pages) of its own
    PrintMargins margins;        // whole inches

    static PrintOptions fromUserIni(const QString &userdir);
};

// The header template: the user's own "default_printheader.rtf", else the shipped one of the
// language ("default_printheader_de_DE.rtf"), else the shipped English one. Empty when none exists.
QString printHeaderTemplatePath(const QString &userdir, const QString &curdir,
                                const QString &langCode);

// The document name of one printed entry ("Lorvenda ZQ - 2nd. entry of Sunday, 12 May 2013") and
// of several entries in one job ("Lorvenda ZQ - Entries"), with the catalogue's texts.
QString entryJobTitle(int n, const QDate &day, const QLocale &locale);
QString combinedJobTitle();

// An entry ready for printing: header values and its text. A stored entry that could not be read
// (another password, damaged, missing) keeps an empty text and empty title and times.
struct PrintableEntry
{
    HeaderValues header;
    QTextDocument body;
    bool loaded = false;
};

// Reads entry n of day without prompting: entries that fail a check are skipped. The body is
// replaced each time, so nothing of a previously loaded entry survives a failed read.
void loadPrintableEntry(const EntryStore &store, int n, const QDate &day, PrintableEntry *entry);

// The document that is printed: for each entry its header block (when the options ask for it:
// the expanded template, one empty line and a second when emptyLine is set) and its text, one
// after the other without page breaks.
class PrintDocumentBuilder
{
public:
    PrintDocumentBuilder(const PrintOptions &options, const QString &templatePath,
                         const QLocale &locale);

    void clear();
    void appendEntry(const HeaderValues &header, const QTextDocument &body);
    QTextDocument &document() { return m_doc; }
    bool isEmpty() const { return m_empty; }

private:
    PrintOptions m_options;
    QString m_templatePath;
    QLocale m_locale;
    QTextDocument m_doc;
    bool m_empty = true;

    void appendHeaderBlock(const HeaderValues &header);
};

// The rectangle the text is laid out in, in device pixels of a page pageSize large (the whole
// sheet), dpiX and dpiY pixels per inch: each margin is taken off its edge. False with a message
// when the margins leave no room.
[[nodiscard]] bool printableRect(const QSize &pageSize, int dpiX, int dpiY,
                                 const PrintMargins &margins, QRectF *rect,
                                 QString *error = nullptr);

// Lays doc out into rect page after page and paints it through painter, which is active on device
// (set to full-page mode, so the painter's origin is the sheet's corner). With newPageFirst the
// first page also starts on a new sheet (the document follows another one in the same output).
// False with a message when the device refuses a new page.
[[nodiscard]] bool paintDocumentPages(QPainter &painter, QPagedPaintDevice &device,
                                      const QTextDocument &doc, const QRectF &rect,
                                      bool newPageFirst, QString *error = nullptr);

} // namespace lrvzq
