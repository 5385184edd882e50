/*
 * Connects the online account to the rest of the program by registering hooks, handlers and
 * services. installOnlineLogin sets up the client before a user is known; installOnline repeats
 * that for the open diary and adds the side panel and the download services. In between, the login
 * dialog can call back into onlineLoginStep and editCredentials. The user name in the web client's
 * setup and the directory in loggedInUserdir follow the document's login and log-off signals, and
 * saving an account depends on that directory.
 */
#include "online/ui/OnlinePart.h"

#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/ui/NotesWindow.h"
#include "online/ui/OnlineArt.h"
#include "online/ui/OnlineDownloads.h"
#include "online/ui/OnlinePanel.h"
#include "online/ui/Tlogin_frame_onlineaccount1.h"
#include "online/ui/Twait_animated1.h"

#include "accounts/ui/LoginDialog.h"
#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Translate.h"
#include "lang/ui/LanguageDownloadService.h"
#include "platform/ui/Prompt.h"
#include "settings/ui/Tset1.h"
#include "startup/Startup.h"

#include <QPointer>

#include <memory>

namespace lrvzq {

namespace {

// A static inside the function exists from its first use, so an opener can be set before the panel
// is built. Returning a reference lets setter and reader share it.
std::function<void(DiaryHost &)> &notesOpener()
{
    static std::function<void(DiaryHost &)> opener;
    return opener;
}

void warnNotStored(QWidget *parent, const QString &error)
{
    ui::Prompt::warning(parent, translate(QStringLiteral("dialog_onlineaccount"),
                                          QStringLiteral("msg_notstored"),
                                          QStringLiteral("The online account could not be stored:"))
                                    + QLatin1Char('\n') + error);
    releaseLanguageFile();
}

// The wait window over window while a login runs; window is disabled meanwhile, so nothing in it
// starts again while the request handles events.
template<typename Run> auto whileWaiting(QWidget *window, Run run)
{
    std::unique_ptr<Twait_animated1> wait;
    // The former state is remembered so that a window which was already disabled stays so
    // afterwards. With a null window, run is simply called, with no wait window.
    const bool wasEnabled = window && window->isEnabled();
    if (window) {
        window->setEnabled(false);
        wait = std::make_unique<Twait_animated1>(window);
        wait->showNow();
    }
    auto result = run();
    if (window)
        window->setEnabled(wasEnabled);
    return result;
}

void onlineLoginStep(const ui::OnlineLoginRequest &request)
{
    // Set before the step runs, so its requests find the name of the user now logging in.
    webClientSetup().userName = request.user->username;
    OnlineLoginStep step;
    step.workingdir = request.workingdir;
    step.username = request.user->username;
    step.online = request.online;
    if (request.entered) {
        step.useEntered = true;
        step.enteredMail = request.entered->mail;
        step.enteredPassword = request.entered->password;
    }
    QString error;
    // The wait window appears only for an online step; an offline one passes null and leaves the
    // login window enabled.
    const bool stored = whileWaiting(request.online ? request.window : nullptr,
                                     [&] { return runOnlineLoginStep(step, &error); });
    step.enteredPassword.fill(QChar(0));
    if (!stored)
        warnNotStored(request.window, error);
}

bool editCredentials(QWidget *anchor, ui::OnlineCredentials *credentials)
{
    TonlineAccountPopup popup(anchor);
    popup.frame()->setCredentials(credentials->mail, credentials->password);
    popup.exec();
    // Only Apply, index 0, takes the fields over; on another index credentials keeps what the
    // caller passed in.
    if (popup.button() != 0)
        return false;
    credentials->mail = popup.frame()->mail();
    credentials->password = SecretString::copyOf(popup.frame()->password());
    // The fields are emptied only after both values have been read from them.
    popup.frame()->setCredentials(QString(), QString());
    return true;
}

// The settings dialog's online group: what the state holds, and saving it.
SettingsContext::OnlineAccount currentAccount()
{
    return {getOnlineMail(), getOnlinePw(), getOnlineModeActive()};
}

// Directory of the user who is logged in, empty when there is none. installOnline and userLoggedIn
// fill it, loggingOff clears it.
QString &loggedInUserdir()
{
    static QString userdir;
    return userdir;
}

bool saveAccount(QWidget *dialog, const SettingsContext::OnlineAccount &account, QString *error)
{
    // With no user there is no directory to store into: the call reports success and writes
    // nothing.
    if (loggedInUserdir().isEmpty())
        return true;
    // Capturing by reference works because whileWaiting runs the lambda before it returns. An
    // inactive account is saved without the wait window.
    return whileWaiting(account.active ? dialog : nullptr, [&] {
        return saveOnlineAccountSettings(loggedInUserdir(), account.mail, account.password,
                                         account.active, error);
    });
}

void installClient(const QString &curdir)
{
    WebClientSetup &setup = webClientSetup();
    setup.settings = OnlineSettings::load(curdir);
    setup.version = getVersionText(curdir);
    ui::setOnlineLoginHooks({onlineLoginStep, editCredentials, onlineAccountIcon()});
    setOnlineAccountClient({currentAccount, saveAccount});
}

} // namespace

void installOnlineLogin(const DirectorySet &dirs)
{
    installClient(dirs.curdir);
    resetOnlineState();
}

void installOnline(DiaryHost &host)
{
    DiaryDocument &doc = host.document();
    // The online state is not reset here, so the result of a login made before the panel existed
    // is what the panel first shows.
    installClient(doc.dirs().curdir);
    webClientSetup().userName = doc.user().username;
    loggedInUserdir() = doc.user().userdir;
    // The values read above cover the current user; this keeps them right when another user logs
    // in to the same document. Using doc as context ends the connection along with it.
    QObject::connect(&doc, &DiaryDocument::userLoggedIn, &doc, [&doc] {
        webClientSetup().userName = doc.user().username;
        loggedInUserdir() = doc.user().userdir;
    });
    // Nothing of the account stays in memory for the next user of the dialog.
    QObject::connect(&doc, &DiaryDocument::loggingOff, &doc, [] {
        loggedInUserdir().clear();
        setOnlineNotConnected();
        resetOnlineState();
    });

    auto *panel = new OnlinePanel(host);
    // The opener is looked up at click time, so one set or removed later takes effect without
    // rebuilding the panel.
    panel->setNotesOpener([&host] {
        if (notesOpener())
            notesOpener()(host);
        else
            openNotesWindow(host);
    });
    host.setSidePage(DiaryHost::PageOnline, panel);
    // The handler can outlive the panel; QPointer turns null when the panel is destroyed, and the
    // handler then does nothing.
    QPointer<OnlinePanel> shown(panel);
    // The bool is ignored because the panel reads the full state itself, which has more than two
    // values.
    setOnlineModeHandler([shown](bool) {
        if (shown)
            shown->applyOnlineModeToGUI();
    });
    panel->applyOnlineModeToGUI();

    // The language manager's download page goes through the web service from now on.
    static OnlineLanguageDownloads languages;
    setDefaultLanguageDownloadService(&languages);
    // So does the dictionary manager's.
    static OnlineDictionaryDownloads dictionaries;
    setDefaultDictionaryDownloadService(&dictionaries);
}

void setNotesWindowOpener(std::function<void(DiaryHost &host)> opener)
{
    notesOpener() = std::move(opener);
}

} // namespace lrvzq
