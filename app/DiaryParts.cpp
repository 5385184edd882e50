#include "app/DiaryParts.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginFlow.h"
#include "attachments/ui/AttachmentPane.h"
#include "backup/ui/BackupPart.h"
#include "editing/ui/EditingCommands.h"
#include "lang/ui/HelpPopup.h"
#include "mainwindow/DialogFrame.h"
#include "mainwindow/Tmain1.h"
#include "online/ui/OnlinePart.h"
#include "search/ui/SearchPart.h"
#include "speech/ui/SpeechPart.h"
#include "spelling/ui/SpellingPart.h"
#include "views/ui/ViewsPart.h"
#include "webupdate/ui/UpdatePart.h"
#include "workdir/ui/WorkdirPart.h"

#include <optional>

namespace lrvzq {

namespace {
// Whether autologin.ini was there before the login at start-up: the login dialog may write it.
std::optional<bool> autoLoginFileBeforeLogin;
} // namespace

void installHelpHandlers()
{
    const auto help = [](QWidget *anchor, int topic) { showHelpTopic(anchor, topic); };
    setDialogHelpHandler(help);
    ui::setHelpTopicHandler(help);
}

void installStandardParts(Tmain1 &main)
{
    installHelpHandlers();
    installAttachmentPane(main);
    installViews(main);
    installSearch(main);
    installBackup(main);
    installSpelling(main);
    installOnline(main);
    installUpdatePart(main);
    installSpeech(main, {}, autoLoginFileBeforeLogin);
    installWorkdirMove(main);
    main.buildLanguageMenu();
}

DiaryStartup::Hooks standardHooks()
{
    DiaryStartup::Hooks hooks;
    hooks.prepareLogin = [](Tmain1 &main) { installStandardParts(main); };
    hooks.fillLists = [](Tmain1 &main) { main.editingCommands()->loadSmileys(); };
    hooks.checkForUpdates = [](Tmain1 &main) {
        if (runStartupUpdateCheck(main))
            main.showUpdateIndicator();
    };
    // The account dialogs of the login offer help before the window exists.
    hooks.login = [](DirectorySet &dirs, LoggedInUser *user) {
        installHelpHandlers();
        installOnlineLogin(dirs); // the login dialog's online switch and the login's online step
        autoLoginFileBeforeLogin = autoLoginExists(dirs.workingdir);
        return ui::runLoginFlow(dirs, user, nullptr);
    };
    return hooks;
}

} // namespace lrvzq
