// Renders the spelling part in the real main window, in English and German: the editor with a
// German entry whose misspelt words are underlined (Debian's de_DE dictionary), and the check
// dialog on the first of them, for docs/screenshots/.
// Usage: lrvzq_spelling_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "accounts/AccountStore.h"
#include "app/DiaryParts.h"
#include "editing/ui/EditingCommands.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "mainwindow/Ribbon.h"
#include "mainwindow/Tmain1.h"
#include "spelling/ui/TspellCheckDialog1.h"
#include "tools/ScreenshotSetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Grüsse and Strasse are the words spelt wrongly on purpose. render() searches for Grüsse to place
// the menu, so the word has to stay in the text.
const QString kEntry = QStringLiteral(
    "Heute war ein schöner Tag im Garten. Die Sonne schien, und am Nachmittag kamen die Nachbarn "
    "vorbei.\n\nViele Grüsse an alle, wir sehen uns morgen in der Strasse am Markt. Das Wetter "
    "soll wieder schön werden.\n");

// Handling one event can queue others, such as a layout followed by a repaint, so several rounds
// are run before a picture is taken.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Makes the pictures for one language. Gives false if the login fails, the dictionary list is
// missing or no check dialog appears.
bool render(const ScreenshotSetup &setup, const QString &code)
{
    lrvzq::LoggedInUser user;
    if (lrvzq::loginUser(setup.workingdir, QStringLiteral("Emma"), QStringLiteral("secret"), user)
        != lrvzq::LoginResult::Ok)
        return false;
    // The language has to be set and its messages loaded before the window is built. The login
    // comes earlier still, as it fills in user.userdir.
    lrvzq::LangContext::configure(setup.langDir, user.userdir, code);
    lrvzq::loadMessages();
    lrvzq::Tmain1 w;
    w.document().dirs().curdir = setup.data;
    w.document().dirs().picdir = setup.data + QStringLiteral("pics/");
    w.document().dirs().workingdir = setup.workingdir;
    w.document().dirs().dicDir = setup.workingdir + QStringLiteral("dics/");
    lrvzq::installStandardParts(w);
    w.editingCommands()->loadSmileys();
    w.startDiary(user, false);
    w.setVersionCaption(QStringLiteral("1.0.0"));
    w.resize(1024, 600);
    w.ribbon()->setCurrentIndex(w.ribbon()->pageIndex(QStringLiteral("tab_spelling")));
    w.show();
    auto *list = w.findChild<QComboBox *>(QStringLiteral("ComboBox_dictionaries"));
    if (!list)
        return false;
    list->setCurrentIndex(list->findText(QStringLiteral("Deutsch (Deutschland) [de_DE]")));
    w.editor()->setPlainText(kEntry);
    settle();
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    w.grab().save(setup.out + QStringLiteral("spelling_underline_") + suffix
                  + QStringLiteral(".png"));

    // Right-click on the first underlined word: the editing menu with the suggestions on top.
    const int at = int(kEntry.indexOf(QStringLiteral("Grüsse"))) + 2;
    QTextCursor c(w.editor()->document());
    // Two characters into the word, so that the point lies inside it.
    c.setPosition(at);
    // Sends the signal directly, with a point in the coordinates of the editor, instead of faking
    // a mouse click.
    emit w.editor()->customContextMenuRequested(w.editor()->cursorRect(c).center());
    settle();
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        if (qEnvironmentVariableIsSet("LRVZQ_SPELLING_MENU"))
            menu->grab().save(setup.out + QStringLiteral("spelling_menu_") + suffix
                              + QStringLiteral(".png"));
        // Closed in either case; saving its picture depends on the environment variable.
        menu->hide();
    }
    w.findChild<QAction *>(QStringLiteral("AdvSpellCheck1"))->trigger();
    settle();
    auto *dialog = w.findChild<lrvzq::TspellCheckDialog1 *>();
    if (!dialog || !dialog->isVisible())
        return false;
    // With a row selected, the dialog is shown with a suggestion chosen.
    dialog->suggestionList()->setCurrentRow(0);
    settle();
    // The dialog as the desktop shows it: a title bar drawn above its contents.
    const QPixmap body = dialog->grab();
    // Leaves a border of 1 pixel at the left, right and bottom and 27 rows for the title: a body
    // of 400 by 300 gives 402 by 328.
    QPixmap framed(body.width() + 2, body.height() + 28);
    framed.fill(QColor(60, 70, 90));
    QPainter p(&framed);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, framed.width() - 20, 28), Qt::AlignVCenter, dialog->windowTitle());
    p.drawPixmap(1, 27, body);
    // The painter has to let go of the pixmap before it is saved.
    p.end();
    framed.save(setup.out + QStringLiteral("spelling_dialog_") + suffix + QStringLiteral(".png"));
    // Ends the check before its text is cleared.
    dialog->abortButton()->click();
    w.editor()->clear();
    w.hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_spelling_screenshots"))
        return 1;
    // German is rendered only if English succeeded; the exit code is 0 when both did.
    return render(setup, QStringLiteral("en_UK")) && render(setup, QStringLiteral("de_DE")) ? 0 : 1;
}
