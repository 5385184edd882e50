/*
 * Opens the classic book view for the text now in the editor and puts the command for it on the
 * ribbon. The text, title, day and entry number come from the host and its document, the page
 * design from the user's settings; the view is then paginated and shown. Views are children of the
 * host's window, and that is how they are found and closed at log-off.
 */
#include "views/ui/BookViewPart.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"
#include "richtext/RichTextIo.h"
#include "settings/UserSettings.h"
#include "views/BookDesign.h"
#include "views/ui/TbusyForm1.h"
#include "views/ui/Toverview2.h"

#include <QAction>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

namespace lrvzq {

namespace {

const QString kMain = QStringLiteral("main");

} // namespace

Toverview2 *showClassicView(DiaryHost &host)
{
    const DiaryDocument &document = host.document();
    if (!document.user().isLoggedIn())
        return nullptr;
    QWidget *window = host.hostWindow();
    // The result of loading is not needed: text that could not be loaded leaves the document
    // empty, which the check below handles like an empty editor.
    QTextDocument text;
    (void)RichText::loadBytes(&text, host.currentEntryRtf());
    const EntryStore store(document.user());
    if (text.isEmpty() || store.countDayFolders() < 1) {
        ui::Prompt::information(window, msg(MSG_NOENTRYFOUND2));
        return nullptr;
    }
    const DirectorySet &dirs = document.dirs();
    auto *view = new Toverview2(store, EntryPrompts::dialogs(dirs.picdir), window);
    {
        // The scope covers the design and the pagination and ends before show(), so the busy
        // window is gone when the view appears.
        BusyWindowScope busy(window);
        view->setOpenedDate(document.openeddiary().openeddate);
        view->setOpenedEntryNumber(document.openeddiary().entry);
        const QString design = UserSettings(document.user().userdir).designName();
        // The design is looked up by name in the book directory.
        view->loadDesign(loadDesign(findDesignFile(dirs.dBookDir, design), 0), dirs.dBookDir);
        view->paginateEntry(text, host.currentTitle(), document.openeddiary().openeddate);
        view->showFirstPages();
    }
    view->show();
    return view;
}

void installBookView(DiaryHost &host)
{
    QWidget *window = host.hostWindow();
    auto *action = new QAction(
        translate(kMain, QStringLiteral("classic_view"), QStringLiteral("This entry")), window);
    action->setObjectName(QStringLiteral("classic_view"));
    action->setIcon(window->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The lambda keeps a reference to host, so host must live as long as the window can trigger
    // this action.
    QObject::connect(action, &QAction::triggered, window, [&host] { showClassicView(host); });
    host.addRibbonAction(
        QStringLiteral("tab_read"), QStringLiteral("sub_read_1"),
        translate(kMain, QStringLiteral("sub_read_1"), QStringLiteral("Classic view")), action);
    // Nothing of one user's diary stays on the screen for the next.
    QObject::connect(&host.document(), &DiaryDocument::loggingOff, action, [window] {
        // The window is searched at log-off, so no list of open views has to be kept, and a view
        // already destroyed is simply not found.
        for (Toverview2 *view : window->findChildren<Toverview2 *>())
            view->close();
    });
}

} // namespace lrvzq
