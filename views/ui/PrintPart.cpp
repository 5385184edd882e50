/*
 * Connects the print commands on the ribbon with the entry printer. Print now, print with a dialog
 * and PDF export all end in printCurrentEntry, which takes title and text from the host's window
 * and differs just in the printer it is given. SessionPrinter keeps one QPrinter for the session,
 * so a choice made once holds for later jobs and lends its page layout to the PDF. Selected
 * entries are printed through a separate dialog that gets the same session printer.
 */
#include "views/ui/PrintPart.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Language.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "richtext/RichTextIo.h"
#include "views/EntryPrinting.h"
#include "views/ui/EntryPrinter.h"
#include "views/ui/PrinterAccess.h"
#include "views/ui/TprintEntries1.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

namespace lrvzq {

namespace {

const QString kMain = QStringLiteral("main");
const QString kPage = QStringLiteral("tab_printing");

QString printText(const char *key, const char *english)
{
    return translate(QStringLiteral("printing"), QString::fromLatin1(key),
                     QString::fromUtf8(english));
}

} // namespace

// --- the session's printer --------------------------------------------------------------------

SessionPrinter::SessionPrinter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

SessionPrinter::~SessionPrinter() = default;

bool SessionPrinter::choose(QWidget *parent)
{
    // Cancelling leaves m_chosen as it was, so an earlier choice in the session still counts.
    if (!printerAccess().choose(parent, m_printer.get()))
        return false;
    m_chosen = true;
    return true;
}

bool SessionPrinter::ready(QString *error)
{
    // Until a printer has been chosen, the default is set up again on each call; after a choice it
    // is not touched, or it would replace what the user picked.
    return m_chosen || printerAccess().useDefault(m_printer.get(), error);
}

// --- what printing reads ----------------------------------------------------------------------

PrintOptions printOptionsOf(const DiaryDocument &document)
{
    return PrintOptions::fromUserIni(document.dirs().userdir);
}

QString headerTemplateOf(const DiaryDocument &document)
{
    return printHeaderTemplatePath(document.dirs().userdir, document.dirs().curdir, getLangCode());
}

// --- commands ---------------------------------------------------------------------------------

PrintCommands::PrintCommands(DiaryHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

PrintCommands::~PrintCommands() = default;

HeaderValues PrintCommands::currentHeader() const
{
    const DiaryDocument &document = m_host.document();
    const OpenedDiary &od = document.openeddiary();
    HeaderValues h;
    // The title comes from the window, not from the stored entry, to match the editor's text that
    // is printed with it.
    h.title = m_host.currentTitle();
    // A new page has no times yet: they print as the date 0.
    if (od.opened) {
        h.lastSaved = od.aboutEntry.lastSaved;
        h.created = od.aboutEntry.createDateTime;
    }
    h.day = od.openeddate;
    // od.entry counts from 0, the header from 1: the day's first entry is stored as 0 and printed
    // as 1.
    h.entryNumber = od.entry + 1;
    h.entryTotal = document.store().countEntriesOfDay(od.openeddate);
    return h;
}

bool PrintCommands::printCurrentEntry(QPrinter &printer)
{
    const DiaryDocument &document = m_host.document();
    if (!document.isLoggedIn())
        return false;
    QTextDocument body;
    (void)RichText::loadBytes(&body, m_host.currentEntryRtf());
    // Options and template are looked up for this one job, so changed settings take effect with
    // the next print.
    EntryPrinter entries(printer, printOptionsOf(document), headerTemplateOf(document),
                         interfaceLocale());
    QString error;
    // finish() is reached after a successful print, so error holds the message of the step that
    // failed. For a PDF it closes the file; on a printer the job has ended already and it returns
    // true.
    if (!entries.printCurrentEntry(currentHeader(), body, &error) || !entries.finish(&error)) {
        ui::Prompt::error(m_host.hostWindow(), error);
        return false;
    }
    m_host.showStatus(printText("status_printed", "The entry was sent to the printer."));
    return true;
}

void PrintCommands::printNow()
{
    if (!m_host.document().isLoggedIn())
        return;
    QString error;
    // The printer is checked before any document is built, so a missing default printer is
    // reported on its own.
    if (!m_session.ready(&error)) {
        ui::Prompt::error(m_host.hostWindow(), error);
        return;
    }
    (void)printCurrentEntry(m_session.printer());
}

void PrintCommands::printAsking()
{
    // Login is tested first, so that no printer dialog opens when nobody is logged in. A cancelled
    // dialog prints nothing and shows no message.
    if (m_host.document().isLoggedIn() && m_session.choose(m_host.hostWindow()))
        (void)printCurrentEntry(m_session.printer());
}

void PrintCommands::exportPdf()
{
    const DiaryDocument &document = m_host.document();
    if (!document.isLoggedIn())
        return;
    // The suggestion is the entry's day in ISO form in the home directory: 12 May 2013 gives
    // "2013-05-12.pdf".
    const QString suggested = QDir::homePath() + QLatin1Char('/')
                              + document.openeddiary().openeddate.toString(Qt::ISODate)
                              + QStringLiteral(".pdf");
    QString path = ui::Prompt::saveFile(m_host.hostWindow(),
                                        printText("caption_pdf", "Export the entry to PDF"),
                                        suggested, printText("filter_pdf", "PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name without the ending gets it: "notes" becomes "notes.pdf", while "notes.PDF" is kept
    // because case is ignored.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // A printer of its own is used, so the session's printer keeps its output format and file
    // name. The format must be set before printCurrentEntry, since PrintOutput reads it in its
    // constructor to decide between one file and separate jobs.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    // The page size the user chose for printing, if any.
    pdf.setPageLayout(m_session.printer().pageLayout());
    (void)printCurrentEntry(pdf);
}

void PrintCommands::printEntries()
{
    if (!m_host.document().isLoggedIn())
        return;
    // The dialog works on the session's own printer object, not on a copy.
    TprintEntries1 wizard(m_host.document(), m_session, m_host.hostWindow());
    wizard.exec();
}

// --- installation -----------------------------------------------------------------------------

namespace {

// The action belongs to parent; window is used just for the icons of its style.
QAction *newAction(QObject *parent, const char *name, const char *key, const char *english,
                   QStyle::StandardPixmap icon, QWidget *window)
{
    auto *action = new QAction(
        translate(kMain, QString::fromLatin1(key), QString::fromUtf8(english)), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(window->style()->standardIcon(icon));
    return action;
}

} // namespace

void installPrinting(DiaryHost &host)
{
    QWidget *window = host.hostWindow();
    // The window owns the commands object and deletes it. The object keeps a reference to host, so
    // host has to outlive it.
    auto *commands = new PrintCommands(host, window);
    commands->setObjectName(QStringLiteral("printCommands"));
    const QString group = QStringLiteral("sub_printing_1");
    const QString caption = translate(kMain, group, QStringLiteral("Print entries"));
    const struct
    {
        const char *name;
        const char *key;
        const char *english;
        QStyle::StandardPixmap icon;
        // Each row names the member function its action runs. A new command needs a row here and a
        // method without arguments that returns nothing.
        void (PrintCommands::*run)();
    } items[] = {
        {"AdvGlowButton23", "print_now", "Print now!", QStyle::SP_DialogApplyButton,
         &PrintCommands::printNow},
        {"AdvGlowButton24", "print", "Print", QStyle::SP_FileDialogContentsView,
         &PrintCommands::printAsking},
        {"AdvGlowButton3", "print_entries", "Select entries to print",
         QStyle::SP_FileDialogListView, &PrintCommands::printEntries},
        {"printExportPdf", "print_pdf", "Export to PDF", QStyle::SP_DialogSaveButton,
         &PrintCommands::exportPdf},
    };
    for (const auto &item : items) {
        QAction *action = newAction(commands, item.name, item.key, item.english, item.icon, window);
        // With commands as receiver the connection ends when that object is destroyed. The
        // function pointer is copied, so items may go out of scope.
        QObject::connect(action, &QAction::triggered, commands, item.run);
        // The same page, group and caption are passed for each action, which puts them together in
        // one ribbon group in the order of the table.
        host.addRibbonAction(kPage, group, caption, action);
    }
}

} // namespace lrvzq
