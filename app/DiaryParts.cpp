#include "app/DiaryParts.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginFlow.h"
#include "attachments/ui/AttachmentPane.h"
#include "editing/ui/EditingCommands.h"
#include "lang/ui/HelpPopup.h"
#include "mainwindow/DialogFrame.h"
#include "mainwindow/Tmain1.h"
#include "search/ui/SearchPart.h"
#include "views/ui/ViewsPart.h"

namespace lrvzq {

void installStandardParts(Tmain1 &main)
{
    const auto help = [](QWidget *anchor, int topic) { showHelpTopic(anchor, topic); };
    setDialogHelpHandler(help);
    ui::setHelpTopicHandler(help);
    installAttachmentPane(main);
    installViews(main);
    installSearch(main);
    main.buildLanguageMenu();
}

DiaryStartup::Hooks standardHooks()
{
    DiaryStartup::Hooks hooks;
    hooks.prepareLogin = [](Tmain1 &main) { installStandardParts(main); };
    hooks.fillLists = [](Tmain1 &main) { main.editingCommands()->loadSmileys(); };
    hooks.showLogin = [](Tmain1 &main) {
        LoggedInUser user;
        if (!ui::runLoginFlow(main.document().dirs(), &user, nullptr))
            return false;
        main.startDiary(user, autoLoginExists(main.document().dirs().workingdir));
        return true;
    };
    return hooks;
}

} // namespace lrvzq
