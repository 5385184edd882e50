#pragma once

#include "accounts/LoggedInUser.h"
#include "document/DiaryDocument.h"
#include "startup/DirectorySet.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace lrvzq {

class NamedMutex;
class Tmain1;
class realSplash1;

// The diary program's process start, step by step. Later subsystems hang their steps on the
// hooks; each hook runs at its place in the sequence.
class DiaryStartup
{
public:
    struct Hooks
    {
        // The login before the main window exists (automatic or by dialog), so that the dialog
        // does not wait for the window to be built; true when user is logged in. When set, the
        // window is built afterwards and opens user's diary; autoLogin and showLogin are unused.
        std::function<bool(DirectorySet &, LoggedInUser *)> login;
        // Installs the window's parts (help, panes, language menu) once the window is built.
        std::function<void(Tmain1 &)> prepareLogin;
        // Voice list, smileys, dictionaries, online state.
        std::function<void(Tmain1 &)> fillLists;
        // Automatic login; true when a user is logged in.
        std::function<bool(Tmain1 &)> autoLogin;
        // The modal login dialog; true when a user logged in.
        std::function<bool(Tmain1 &)> showLogin;
        // Update check once the window is up.
        std::function<void(Tmain1 &)> checkForUpdates;
    };

    explicit DiaryStartup(Hooks hooks = {});
    ~DiaryStartup();

    // Runs the whole sequence and the message loop; returns the exit code.
    int run(const QStringList &arguments);

    Tmain1 *mainWindow() const { return m_main.get(); }

private:
    Hooks m_hooks;
    std::unique_ptr<NamedMutex> m_mutex;
    std::unique_ptr<Tmain1> m_main;
    std::unique_ptr<realSplash1> m_splash;
    bool m_loggedIn = false;
    // Held here until the window exists, then copied into its document.
    DirectorySet m_dirs;
    RunFlags m_flags;
    QString m_version;

    void showSplash();
    bool resolveFolders();
    void loadLanguage(const QStringList &arguments);
    void buildWindow();
    void login();
    bool loginBeforeWindow(LoggedInUser &user);
    int enterLoop();
};

} // namespace lrvzq
