// Renders the main window at 1024 x 600 in English and German: the window on its first ribbon page
// and a strip of every ribbon page's tool bar, for docs/screenshots/.
// Usage: lrvzq_mainwindow_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "accounts/AccountStore.h"
#include "app/DiaryParts.h"
#include "editing/ui/EditingCommands.h"
#include "entries/EntryStore.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "mainwindow/Ribbon.h"
#include "mainwindow/Tmain1.h"
#include "platform/ui/Prompt.h"
#include "tools/ScreenshotSetup.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>
#include <QToolBox>

namespace {

// Several rounds are run because handling an event can queue further ones, such as a layout that
// leads to a repaint. There is no sleep between them, so a timer that is not yet due is not waited
// for.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Both languages log in to the same account in workingdir, so the German run finds the entries
// that the English run saved. A failed login or a failed save gives false before any window is
// built.
bool render(const QString &data, const QString &out, const QString &code, const QString &workingdir,
            const QString &langDir)
{
    lrvzq::LoggedInUser user;
    if (lrvzq::loginUser(workingdir, QStringLiteral("Emma"), QStringLiteral("secret"), user)
        != lrvzq::LoginResult::Ok)
        return false;
    // A few entries this month, so the calendar shows its badges.
    const QDate today = QDate::currentDate();
    // Each pair is a day of the month and the index of an entry on that day, so the 8th gets three
    // entries. Days 3 and 8 exist in every month.
    for (const auto &[day, n] : {std::pair{3, 0}, {8, 0}, {8, 1}, {8, 2}, {today.day(), 0}}) {
        const QDate date(today.year(), today.month(), day);
        // A count above n means that index n is taken. In the first run the 8th has 0, 1 and 2
        // entries when n is 0, 1 and 2, so all three are saved; in the second run the count is 3
        // and all are skipped. The same test skips the last pair when today is the 3rd or the 8th.
        if (lrvzq::EntryStore(user).countEntriesOfDay(date) > n)
            continue;
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("A walk by the river."));
        lrvzq::OpenedDiary state;
        state.title = QStringLiteral("River");
        QString error;
        if (!lrvzq::EntryStore(user).saveEntry(n, date, doc, -1, state, &error))
            return false;
    }
    // The language is set up before the window is constructed, so that it is built with the texts
    // of this language.
    lrvzq::LangContext::configure(langDir, user.userdir, code);
    lrvzq::loadMessages();
    lrvzq::Tmain1 w;
    // The folders are filled in before the parts are installed and the diary starts, since the
    // parts read settings from the program directory.
    w.document().dirs().curdir = data;
    w.document().dirs().picdir = data + QStringLiteral("pics/");
    w.document().dirs().workingdir = workingdir;
    lrvzq::installStandardParts(w);
    w.editingCommands()->loadSmileys();
    w.startDiary(user, false);
    w.setVersionCaption(QStringLiteral("1.0.0"));
    w.resize(1024, 600);
    w.show();
    settle();
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    w.grab().save(out + QStringLiteral("main_") + suffix + QStringLiteral(".png"));
    w.sidePane()->setCurrentIndex(lrvzq::Tmain1::PageAttachments);
    settle();
    w.grab().save(out + QStringLiteral("main_attachments_") + suffix + QStringLiteral(".png"));
    w.sidePane()->setCurrentIndex(lrvzq::Tmain1::PageCalendar);

    // Every page's tool bar, one under the other, each as wide as the window shows it.
    lrvzq::Ribbon *ribbon = w.ribbon();
    QList<QPixmap> strips;
    for (int i = 0; i < ribbon->count(); ++i) {
        ribbon->setCurrentIndex(i);
        settle();
        strips.append(ribbon->grab());
    }
    // Each strip takes its height plus a gap of 4 pixels: three strips of 100 pixels give 312,
    // with the last gap left as a grey edge at the bottom.
    int height = 0;
    for (const QPixmap &p : strips)
        height += p.height() + 4;
    QPixmap sheet(ribbon->width(), height);
    // A new QPixmap has undefined content, so the gaps need this fill.
    sheet.fill(QColor(90, 90, 90));
    QPainter painter(&sheet);
    int y = 0;
    for (const QPixmap &p : strips) {
        painter.drawPixmap(0, y, p);
        y += p.height() + 4;
    }
    // The painter has to let go of the sheet before it is saved.
    painter.end();
    sheet.save(out + QStringLiteral("ribbon_") + suffix + QStringLiteral(".png"));
    ribbon->setCurrentIndex(0);

    if (auto *menu = w.findChild<QMenu *>(QStringLiteral("applicationMenu"))) {
        // popup returns at once, where exec would block until the menu closes, so the picture can
        // be taken while it is open.
        menu->popup(w.mapToGlobal(QPoint(0, 24)));
        settle();
        menu->grab().save(out + QStringLiteral("menu_") + suffix + QStringLiteral(".png"));
        menu->hide();
    }
    w.document().openeddiary().changed = false;
    w.hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_mainwindow_screenshots"))
        return 1;
    const QString &data = setup.data;
    const QString &out = setup.out;
    const QString &workingdir = setup.workingdir;
    const QString &langDir = setup.langDir;
    // The German run is skipped when the English one fails.
    const bool ok = render(data, out, QStringLiteral("en_UK"), workingdir, langDir)
                    && render(data, out, QStringLiteral("de_DE"), workingdir, langDir);
    return ok ? 0 : 1;
}
