#pragma once

#include "views/EntryPrinting.h"

#include <QPainter>
#include <QString>

class QPrinter;

namespace lrvzq {

class EntryStore;

// Sends documents to a printer one after the other. On a printer each document is a job of its
// own named by its job title; into a PDF file (a second job would replace the first) they all go
// into that one file, each from a new page. Call finish() after the last one.
class PrintOutput
{
public:
    PrintOutput(QPrinter &printer, const PrintMargins &margins);
    ~PrintOutput();
    PrintOutput(const PrintOutput &) = delete;
    PrintOutput &operator=(const PrintOutput &) = delete;

    [[nodiscard]] bool print(const QTextDocument &doc, const QString &jobTitle,
                             QString *error = nullptr);
    [[nodiscard]] bool finish(QString *error = nullptr);
    int printed() const { return m_printed; }
    // The document name of a PDF file that takes several documents (else the first one's title).
    void setFileTitle(const QString &title) { m_fileTitle = title; }

private:
    QPrinter &m_printer;
    PrintMargins m_margins;
    QString m_fileTitle;
    QPainter m_painter;
    bool m_oneFile = false;
    int m_printed = 0;

    bool begin(const QString &jobTitle, QString *error);
    bool end(QString *error);
};

// printRichEdit: one document as one job laid out within the margins.
[[nodiscard]] bool printRichEdit(QPrinter &printer, const QTextDocument &doc,
                                 const PrintMargins &margins, const QString &jobTitle,
                                 QString *error = nullptr);

// Prints entries with their headers as the print settings say.
class EntryPrinter
{
public:
    EntryPrinter(QPrinter &printer, const PrintOptions &options, const QString &templatePath,
                 const QLocale &locale);

    // The entry shown in the main window: its header values and the editor's text, saved or not.
    [[nodiscard]] bool printCurrentEntry(const HeaderValues &header, const QTextDocument &body,
                                         QString *error = nullptr);
    // Entry n of day as a job of its own.
    [[nodiscard]] bool printStoredEntry(const EntryStore &store, int n, const QDate &day,
                                        QString *error = nullptr);
    // Entry n of day added to the combined document that printCombined prints as one job.
    void appendStoredEntry(const EntryStore &store, int n, const QDate &day);
    [[nodiscard]] bool printCombined(QString *error = nullptr);
    // Ends the output (the PDF file is written only then).
    [[nodiscard]] bool finish(QString *error = nullptr);
    void setFileTitle(const QString &title) { m_output.setFileTitle(title); }

    // Entries that could not be read (another password, damaged): printed without text.
    int skipped() const { return m_skipped; }

private:
    PrintDocumentBuilder m_builder;
    PrintOutput m_output;
    PrintableEntry m_entry;
    QLocale m_locale;
    int m_skipped = 0;

    void load(const EntryStore &store, int n, const QDate &day);
};

} // namespace lrvzq
