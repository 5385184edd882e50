// Renders the chronicle of a small diary in English and German.
// Usage: lrvzq_chronicle_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "tools/ScreenshotSetup.h"

#include "entries/EntryBody.h"
#include "entries/EntryStore.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "views/Chronicle.h"
#include "views/ui/Toverview1.h"
#include "views/ui/Toverview1Frame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QThread>

using namespace lrvzq;

namespace {

struct Sample
{
    QDate day;
    const char *title;
    const char *html;
};

// The HTML goes through a QTextDocument because entrybody::fromDocument takes a document, not
// markup. The strings are decoded as UTF-8, since the samples hold letters such as ü and é. The
// clock of the store has to be set before the call, as render does.
void write(const EntryStore &store, const Sample &s)
{
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(s.html));
    OpenedDiary state;
    state.title = QString::fromUtf8(s.title);
    QString error;
    (void)store.addEntry(s.day, entrybody::fromDocument(doc), EntryInfo::DefaultBackground, -1,
                         state, &error);
}

// Emma's diary of the samples in the language code (a folder of its own per language).
void render(const ScreenshotSetup &setup, const QString &code, const QList<Sample> &samples)
{
    const QString userdir = setup.workingdir + QStringLiteral("Emma/");
    // loadMessages and applyInterfaceLocale are given no language, they rely on the context
    // configured here. So this comes first and is repeated for the second language.
    LangContext::configure(setup.langDir, userdir, code);
    loadMessages();
    applyInterfaceLocale();
    // The user is filled in by hand instead of logging in, with a folder named after the code,
    // such as de_DE/ below the working directory. The second run therefore starts without the
    // entries of the first.
    LoggedInUser user{QStringLiteral("Emma"), SecretString(QStringLiteral("secret")), QString(),
                      SecretString(), setup.workingdir + code + QLatin1Char('/')};
    QDir().mkpath(user.userdir);
    EntryStore store(user);
    int minutes = 0;
    for (const Sample &s : samples) {
        // The clock holds copies of the sample and of minutes, because minutes moves on while the
        // store still has this clock. With steps of 7 the three samples are written at 20:15,
        // 20:22 and 20:29.
        store.setClock(
            [s, minutes] { return QDateTime(s.day, QTime(20, 15).addSecs(60 * minutes)); });
        write(store, s);
        minutes += 7;
    }
    Toverview1 view(store, chronicleEntries(store, ChroniclePeriod::all()),
                    setup.data + QStringLiteral("pics/"), nullptr);
    view.resize(1001, 640);
    view.show();
    QElapsedTimer waited;
    waited.start();
    // Asks for the made cards anew at each poll, so a card made during the wait is waited for too.
    const auto loaded = [&] {
        for (int p : view.madeCards())
            if (!view.card(p)->isLoaded())
                return false;
        return true;
    };
    // No event loop is running here, so events are pumped by hand. After five seconds the wait
    // ends and the picture shows whatever has loaded by then.
    while (!loaded() && waited.elapsed() < 5000) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    QApplication::processEvents();
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    view.grab().save(setup.out + QStringLiteral("chronicle_") + suffix + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The temporary directory in setup lasts until main returns, so both runs share its language
    // files and only the pictures in OUT_DIR remain.
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_chronicle_screenshots"))
        return 2;
    render(setup, QStringLiteral("en_UK"),
           {{QDate(2013, 5, 1), "Spring in the park",
             "<p>The first warm day of the year. We walked along the river to the old mill and "
             "had <b>strawberry cake</b> in the garden café.</p><p style='color:#2e6b30'>The "
             "chestnut trees are in full bloom.</p>"},
            {QDate(2013, 5, 3), "Market",
             "<p>Bought for the weekend:</p><ul><li>asparagus</li><li>new potatoes</li>"
             "<li>a bunch of <i>lilac</i></li></ul>"},
            {QDate(2013, 5, 3), "Evening",
             "<p>Long phone call with Anna. She starts her new job in June and is "
             "<u>very</u> excited.</p>"}});
    render(setup, QStringLiteral("de_DE"),
           {{QDate(2013, 5, 1), "Frühling im Park",
             "<p>Der erste warme Tag des Jahres. Wir sind am Fluss entlang zur alten Mühle "
             "gegangen und haben im Gartencafé <b>Erdbeerkuchen</b> gegessen.</p>"
             "<p style='color:#2e6b30'>Die Kastanien blühen.</p>"},
            {QDate(2013, 5, 3), "Markt",
             "<p>Für das Wochenende gekauft:</p><ul><li>Spargel</li><li>neue Kartoffeln</li>"
             "<li>einen Strauß <i>Flieder</i></li></ul>"},
            {QDate(2013, 5, 3), "Abend",
             "<p>Langes Telefonat mit Anna. Sie fängt im Juni ihre neue Stelle an und freut sich "
             "<u>sehr</u>.</p>"}});
    return 0;
}
