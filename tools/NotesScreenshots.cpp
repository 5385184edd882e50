// Renders the notes window Nota.Via in English and German against a running lrvzq_service, for
// docs/screenshots/, and turns a note into an entry of the main window as a user would.
// Usage: lrvzq_notes_screenshots DATA_DIR OUT_DIR SERVICE_URL CA_FILE MAIL < password
// The account MAIL must exist on the service (lrvzq_service user add); notes are added to two
// days of this month once.

#include "accounts/AccountStore.h"
#include "app/DiaryParts.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "mainwindow/Tmain1.h"
#include "online/NotaVia.h"
#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/WebClient.h"
#include "online/ui/NotesWindow.h"
#include "tools/ScreenshotSetup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

void settle(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool waitIdle(lrvzq::TNotaVia1 *w)
{
    const QDeadlineTimer deadline(30000);
    while (w->runningRequests() > 0 && !deadline.hasExpired())
        settle(1);
    settle();
    return w->runningRequests() == 0;
}

// Two days of this month with notes, unless the account has them already.
bool seedNotes(int kid)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 3);
    const QDate second(today.year(), today.month(), 12);
    QList<lrvzq::NoteInfo> notes;
    if (!lrvzq::parseNotesOfDay(lrvzq::runWebRequest(lrvzq::notesOfDayRequest(first, kid)).body,
                                first, &notes))
        return false;
    if (!notes.isEmpty())
        return true;
    const QList<std::pair<QDate, QString>> texts{
        {first, QStringLiteral("Dentist at 10:30")},
        {first, QStringLiteral("Call Grandma about the weekend trip to the lake")},
        {first, QStringLiteral("Buy: bread, apples, coffee")},
        {second, QStringLiteral("Finished the book. The ending was better than I expected.")},
        {second, QStringLiteral("Bike: new brakes")}};
    for (const auto &[day, text] : texts) {
        const lrvzq::NoteInfo note{-1, day, {}, text, lrvzq::NoteInfo::TextNote, false};
        if (lrvzq::parseCreatedNoteId(
                lrvzq::runWebRequest(lrvzq::createNoteRequest(note, kid)).body)
            <= 0)
            return false;
    }
    return true;
}

bool render(const ScreenshotSetup &setup, const QString &code, const QString &serviceUrl,
            const QString &caFile, int kid)
{
    lrvzq::LoggedInUser user;
    if (lrvzq::loginUser(setup.workingdir, QStringLiteral("Emma"), QStringLiteral("secret"), user)
        != lrvzq::LoginResult::Ok) {
        std::fprintf(stderr, "the diary account Emma did not log in\n");
        return false;
    }
    lrvzq::LangContext::configure(setup.langDir, user.userdir, code);
    lrvzq::loadMessages();
    lrvzq::Tmain1 main;
    main.document().dirs().curdir = setup.data;
    main.document().dirs().picdir = setup.data + QStringLiteral("pics/");
    main.document().dirs().workingdir = setup.workingdir;
    main.document().dirs().tempdir = setup.tmp.path() + QStringLiteral("/scratch/");
    lrvzq::installStandardParts(main);
    main.startDiary(user, false);
    main.resize(1024, 600);
    main.show();
    settle();
    // The parts read the program directory's settings; this run talks to the given service.
    lrvzq::webClientSetup().settings.endpoint = serviceUrl;
    lrvzq::webClientSetup().settings.caFile = caFile;
    lrvzq::setKundenID(kid);

    // Each language on a day of its own: the second run would otherwise ask how to save.
    const QDate today = QDate::currentDate();
    main.document().flags().finishedCurrentAction = true; // as at the end of start-up
    main.calendarDateChosen(QDate(today.year(), today.month(), code == "en_UK" ? 3 : 12));
    settle();
    lrvzq::openNotesWindow(main);
    lrvzq::TNotaVia1 *notes = lrvzq::openedNotesWindow();
    if (!notes || !waitIdle(notes) || notes->NoteInfos.size() < 2) {
        std::fprintf(stderr, "%s: the notes window did not show the day's notes (%d, id %d)\n",
                     qPrintable(code), notes ? int(notes->NoteInfos.size()) : -1,
                     lrvzq::getKundenID());
        return false;
    }
    notes->AdvSmoothListBox1->setCurrentRow(1);
    settle();
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    notes->grab().save(setup.out + QStringLiteral("notes_window_") + suffix
                       + QStringLiteral(".png"));

    // The selected note becomes an entry of the day the diary shows.
    const int before = main.store().countEntriesOfDay(main.document().openeddiary().openeddate);
    notes->button_newnote->click();
    settle();
    const int after = main.store().countEntriesOfDay(main.document().openeddiary().openeddate);
    std::printf("%s: entries before %d, after %d, editor: %s\n", qPrintable(code), before, after,
                qPrintable(main.editor()->toPlainText()));
    notes->close();
    main.document().openeddiary().changed = false;
    main.hide();
    return after == before + 1 && main.editor()->toPlainText() == notes->NoteInfos.at(1).content;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (argc < 6 || !setup.prepare(argc, argv, "lrvzq_notes_screenshots")) {
        std::fprintf(stderr, "usage: lrvzq_notes_screenshots DATA_DIR OUT_DIR SERVICE_URL CA_FILE "
                             "MAIL < password\n");
        return 1;
    }
    const QString serviceUrl = QString::fromLocal8Bit(argv[3]);
    const QString caFile = QString::fromLocal8Bit(argv[4]);
    const QString mail = QString::fromLocal8Bit(argv[5]);
    // Whatever the windows would say goes to standard error.
    lrvzq::ui::Prompt::setMessageObserver([](QMessageBox::Icon, const QString &text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    QTextStream in(stdin);
    const QString password = in.readLine();
    lrvzq::webClientSetup().settings.endpoint = serviceUrl;
    lrvzq::webClientSetup().settings.caFile = caFile;
    QString message;
    const int kid = lrvzq::loginOnlineAccount(mail, password, &message);
    if (kid <= 0 || !seedNotes(kid)) {
        std::fprintf(stderr, "the service refused: %s\n", qPrintable(message));
        return 1;
    }
    const bool ok = render(setup, QStringLiteral("en_UK"), serviceUrl, caFile, kid)
                    && render(setup, QStringLiteral("de_DE"), serviceUrl, caFile, kid);
    return ok ? 0 : 1;
}
