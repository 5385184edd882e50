#include "workdir/ui/WorkdirPart.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/LangContext.h"
#include "platform/SpecialFolders.h"
#include "workdir/ui/TmoveWorkingDir1.h"

#include <QApplication>
#include <QDialog>

namespace lrvzq {

namespace {
void switchTo(DiaryHost &host, const QString &newDir)
{
    DiaryDocument &doc = host.document();
    doc.dirs().workingdir = withSlash(newDir);
    LoggedInUser user = doc.user();
    user.userdir = doc.dirs().workingdir + user.username + QStringLiteral("/");
    doc.dirs().userdir = user.userdir;
    LangContext::setUserDir(user.userdir);
    // The parts take their folders from the login; the stored entry is read from its new place.
    doc.logIn(user);
    const OpenedDiary &opened = doc.openeddiary();
    if (opened.opened && !opened.changed)
        (void)host.openEntryAsking(opened.openeddate, opened.entry);
}
} // namespace

void installWorkdirMove(DiaryHost &host)
{
    host.setCommandHandler(QStringLiteral("moveWorkingDirectory"), [&host] {
        QWidget *modal = QApplication::activeModalWidget();
        TmoveWorkingDir1 wizard(host.document().dirs(), modal ? modal : host.hostWindow());
        wizard.beforeMove = [&host] {
            const OpenedDiary &opened = host.document().openeddiary();
            // A stored entry is read again from the new place: its edits are stored first, or the
            // user keeps them and the move waits. A new page stays in the editor as it is.
            return !(opened.opened && opened.changed) || host.storeCurrentEntryAsking();
        };
        bool moved = false;
        wizard.movedTo = [&host, &moved](const QString &newDir) {
            switchTo(host, newDir);
            moved = true;
        };
        wizard.exec();
        // The settings dialog that started the move holds the old account folder: it must not
        // write the user's settings back there.
        if (auto *settings = qobject_cast<QDialog *>(modal); moved && settings)
            settings->reject();
    });
}

} // namespace lrvzq
