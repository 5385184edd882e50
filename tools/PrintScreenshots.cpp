// Prints an entry of a small diary into a PDF and renders its first page, and shows the print
// wizard, in English and German.
// Usage: lrvzq_print_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen; needs
// pdftoppm)

#include "tools/ScreenshotSetup.h"

#include "document/DiaryDocument.h"
#include "entries/EntryBody.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "views/ui/EntryPrinter.h"
#include "views/ui/PrintPart.h"
#include "views/ui/TprintEntries1.h"

#include <QApplication>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTextDocument>

#include <cstdio>

using namespace lrvzq;

namespace {

struct Sample
{
    QDate day;
    const char *title;
    const char *html;
};

// Sets the clock to 21:40 on the day of the sample before adding it. Samples of one day share that
// time, so nothing but the order of the calls tells them apart, and render counts on that order
// when it prints index 1.
void write(EntryStore &store, const Sample &s)
{
    store.setClock([s] { return QDateTime(s.day, QTime(21, 40)); });
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(s.html));
    OpenedDiary state;
    state.title = QString::fromUtf8(s.title);
    QString error;
    (void)store.addEntry(s.day, entrybody::fromDocument(doc), EntryInfo::DefaultBackground, -1,
                         state, &error);
}

// Fills a diary of its own for the language, prints one entry to a PDF, turns that into a PNG and
// then grabs the wizard over the same document. The first step that fails ends the run with false,
// so a printing error also means no wizard picture.
bool render(const ScreenshotSetup &setup, const QString &code, const QList<Sample> &samples)
{
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    LoggedInUser user{QStringLiteral("Emma"), SecretString(QStringLiteral("secret")), QString(),
                      SecretString(), setup.workingdir + code + QLatin1Char('/')};
    QDir().mkpath(user.userdir);
    LangContext::configure(setup.langDir, user.userdir, code);
    loadMessages();
    applyInterfaceLocale();
    DiaryDocument document;
    // The folders are set before logIn, and the samples are written after it, into the store of
    // the logged-in document.
    document.dirs().userdir = user.userdir;
    document.dirs().curdir = setup.data;
    document.dirs().picdir = setup.data + QStringLiteral("pics/");
    document.logIn(user);
    for (const Sample &s : samples)
        write(document.store(), s);

    // The second entry of the first day, printed as "Print now!" would.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The PDF is only an intermediate result, so it goes to the temporary directory and vanishes
    // with setup.
    const QString pdf = setup.tmp.path() + QStringLiteral("/print_") + suffix + ".pdf";
    printer.setOutputFileName(pdf);
    EntryPrinter entries(printer, printOptionsOf(document), headerTemplateOf(document),
                         interfaceLocale());
    QString error;
    // Indexes count from 0, so 1 is the second sample, the trip to the lake. finish runs only if
    // the entry was printed, and it must come before pdftoppm reads the file.
    if (!entries.printStoredEntry(document.store(), 1, samples.first().day, &error)
        || !entries.finish(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // The name has no extension because pdftoppm adds it: with -singlefile and -png, print_page_en
    // becomes print_page_en.png without a page number.
    const QString page = setup.out + QStringLiteral("print_page_") + suffix;
    // execute waits for the program to end and returns a negative value if it cannot be started,
    // so a missing pdftoppm also gives false. At 60 dpi an A4 page becomes about 496 x 702 pixels.
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, page})
        != 0)
        return false;

    // Declared before the wizard, which is given a reference to it, so that it is destroyed after
    // the wizard.
    SessionPrinter session;
    TprintEntries1 wizard(document, session, nullptr);
    wizard.show();
    wizard.step_1_button_all->click();
    // Unchecking one row lets the picture show both states. item(1) returns null for a list with
    // fewer than two rows, so the samples must yield at least two.
    wizard.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    QApplication::processEvents();
    return wizard.grab().save(setup.out + QStringLiteral("print_wizard_") + suffix
                              + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_print_screenshots"))
        return 2;
    // The first day needs at least two samples, as render prints the second entry of
    // samples.first().day.
    const bool en = render(
        setup, QStringLiteral("en_UK"),
        {{QDate(2013, 5, 12), "Breakfast", "<p>Tea and toast on the balcony.</p>"},
         {QDate(2013, 5, 12), "Trip to the lake",
          "<p>We took the early train to the lake and walked the whole shore path. The water was "
          "still <b>very cold</b>, but Anna swam anyway.</p><p>On the way back:</p><ul><li>a "
          "picnic in the meadow</li><li>ice cream in the village</li><li>the last boat at "
          "six</li></ul><p style='color:#2e6b30'>Next time we take the bicycles.</p>"},
         {QDate(2013, 5, 12), "Night", "<p>Stars over the roofs.</p>"},
         {QDate(2013, 5, 20), "Market", "<p>Asparagus and new potatoes.</p>"},
         {QDate(2013, 5, 28), "Rain", "<p>A quiet day at home with a book.</p>"}});
    // The result of the English run is tested only at the end, so the German pictures are
    // attempted even when it failed.
    const bool de = render(
        setup, QStringLiteral("de_DE"),
        {{QDate(2013, 5, 12), "Frühstück", "<p>Tee und Toast auf dem Balkon.</p>"},
         {QDate(2013, 5, 12), "Ausflug zum See",
          "<p>Wir sind mit dem ersten Zug zum See gefahren und den ganzen Uferweg gelaufen. Das "
          "Wasser war noch <b>sehr kalt</b>, aber Anna ist trotzdem geschwommen.</p><p>Auf dem "
          "Rückweg:</p><ul><li>Picknick auf der Wiese</li><li>Eis im Dorf</li><li>das letzte "
          "Schiff um sechs</li></ul><p style='color:#2e6b30'>Nächstes Mal nehmen wir die "
          "Fahrräder.</p>"},
         {QDate(2013, 5, 12), "Nacht", "<p>Sterne über den Dächern.</p>"},
         {QDate(2013, 5, 20), "Markt", "<p>Spargel und neue Kartoffeln.</p>"},
         {QDate(2013, 5, 28), "Regen", "<p>Ein ruhiger Tag zu Hause mit einem Buch.</p>"}});
    return en && de ? 0 : 1;
}
