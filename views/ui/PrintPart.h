#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace lrvzq {

class DiaryHost;
class DiaryDocument;
struct HeaderValues;
struct PrintOptions;

// The printer the print commands share while the program runs: the system's default printer until
// the user picks one (or a PDF file) in the printer setup dialog.
class SessionPrinter
{
public:
    SessionPrinter();
    ~SessionPrinter();

    QPrinter &printer() { return *m_printer; }
    // The printer setup dialog; true when confirmed (the choice is kept for the next prints).
    bool choose(QWidget *parent);
    // Ready to print: the chosen printer, else the default one. False with a message when there
    // is no printer.
    [[nodiscard]] bool ready(QString *error);

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_chosen = false;
};

// The print commands of the "Printing" ribbon page.
class PrintCommands : public QObject
{
    Q_OBJECT
public:
    PrintCommands(DiaryHost &host, QObject *parent);
    ~PrintCommands() override;

    SessionPrinter &session() { return m_session; }

    // "Print now!": the current entry on the session's printer.
    void printNow();
    // "Print": the printer setup dialog, then the current entry.
    void printAsking();
    // "Export to PDF": asks for a file name, then the current entry into that file.
    void exportPdf();
    // "Select entries to print": the wizard.
    void printEntries();

    // printCurrentEntry: the entry of the main window with its header onto printer. Errors are
    // shown to the user; true when printed.
    bool printCurrentEntry(QPrinter &printer);

private:
    DiaryHost &m_host;
    SessionPrinter m_session;

    HeaderValues currentHeader() const;
};

// What printing needs of the logged-in user: options, header template, locale.
PrintOptions printOptionsOf(const DiaryDocument &document);
QString headerTemplateOf(const DiaryDocument &document);

// Puts the print commands on the ribbon page "Printing".
void installPrinting(DiaryHost &host);

} // namespace lrvzq
