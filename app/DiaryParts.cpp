#include "app/DiaryParts.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginFlow.h"
#include "attachments/ui/AttachmentPane.h"
#include "entries/EntryStore.h"
#include "mainwindow/DialogFrame.h"
#include "mainwindow/Tmain1.h"
#include "editing/ui/EditingCommands.h"
#include "lang/ui/HelpPopup.h"

namespace lrvzq {

namespace {
void installAttachmentPane(Tmain1 &main)
{
    auto *pane = new AttachmentPane(&main);
    pane->setObjectName(QStringLiteral("attachmentPane"));
    main.setSidePage(Tmain1::PageAttachments, pane);
    main.setAttachmentHooks({[pane] { pane->clear(); },
                             [pane](const QDate &day, int entry, int index) { pane->showEntry(day, entry, index); },
                             [pane] { return pane->selectedIndex(); },
                             [pane] { pane->addAttachmentsCommand(); }});
    pane->setEnsureStoredEntry([&main](AttachmentPane::EntryRef *ref) {
        if (!main.storeEntryForAttachments())
            return false;
        ref->day = main.openeddiary.openeddate;
        ref->entry = main.openeddiary.entry;
        return true;
    });
    QObject::connect(pane, &AttachmentPane::statusMessage, &main, [&main](const QString &text, int percent) {
        if (percent >= 0)
            main.setProgress(percent);
        main.showStatus(text);
    });
    QObject::connect(&main, &Tmain1::userLoggedIn, pane,
                     [&main, pane] { pane->setFolders(main.dirs.userdir, main.dirs.picdir); });
}
} // namespace

void installStandardParts(Tmain1 &main)
{
    const auto help = [](QWidget *anchor, int topic) { showHelpTopic(anchor, topic); };
    setDialogHelpHandler(help);
    ui::setHelpTopicHandler(help);
    // A changed password or security question is written into every entry the user owns.
    if (!hasEntryBulkUpdater())
        installEntryBulkUpdater();
    installAttachmentPane(main);
    main.buildLanguageMenu();
}

DiaryStartup::Hooks standardHooks()
{
    DiaryStartup::Hooks hooks;
    hooks.prepareLogin = [](Tmain1 &main) { installStandardParts(main); };
    hooks.fillLists = [](Tmain1 &main) { main.editingCommands()->loadSmileys(); };
    hooks.showLogin = [](Tmain1 &main) {
        LoggedInUser user;
        if (!ui::runLoginFlow(main.dirs, &user, nullptr))
            return false;
        main.startDiary(user, autoLoginExists(main.dirs.workingdir));
        return true;
    };
    return hooks;
}

} // namespace lrvzq
