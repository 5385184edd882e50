/*
 * Decides how the user gets logged in at start: first the automatic login, if one is stored, then
 * the dialog. Both kinds of login run inside the same progress window helper and differ only in
 * the store function they call.
 */
#include "accounts/ui/LoginFlow.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginDialog.h"
#include "lang/LangContext.h"

#include <QApplication>

namespace lrvzq::ui {

namespace {
// Shows the window for exactly as long as login runs and passes its result through. The callback
// given to login refers to the local window, so it must not be kept after login returns.
template<typename Login>
LoginResult withProgressWindow(const DirectorySet &dirs, QWidget *parent, Login login)
{
    LoginProgressWindow window(dirs.picdir, parent);
    window.show();
    window.raise();
    // Lets the window paint before the login occupies this thread.
    QApplication::processEvents();
    const LoginResult r = login([&window](int percent) { window.setProgress(percent); });
    window.close();
    return r;
}
} // namespace

LoginResult loginWithProgress(const DirectorySet &dirs, const QString &name,
                              const QString &password, LoggedInUser &user, QWidget *parent)
{
    return withProgressWindow(dirs, parent, [&](const LoginProgress &progress) {
        return loginUser(dirs.workingdir, name, password, user, progress);
    });
}

LoginResult loginAutomaticallyWithProgress(const DirectorySet &dirs, LoggedInUser &user,
                                           QWidget *parent)
{
    return withProgressWindow(dirs, parent, [&](const LoginProgress &progress) {
        return loginAutomatically(dirs.workingdir, user, progress);
    });
}

// user must not be null. The file test comes first, so no progress window flashes up without a
// stored login; a failed automatic login falls through to the dialog.
bool runLoginFlow(DirectorySet &dirs, LoggedInUser *user, QWidget *parent)
{
    if (autoLoginExists(dirs.workingdir)
        && loginAutomaticallyWithProgress(dirs, *user, parent) == LoginResult::Ok) {
        // Matches the steps of Tlogin1::onLogin: directory, language, then the online step. No
        // dialog exists here, so the switch comes from the stored flag and no typed account is
        // passed.
        dirs.userdir = user->userdir;
        LangContext::setUserDir(dirs.userdir);
        runOnlineLoginHandler({dirs.workingdir, user,
                               readOnlineActive(dirs.workingdir, user->username), nullptr, parent});
        return true;
    }
    Tlogin1 dialog(dirs, *user, parent);
    dialog.exec();
    return dialog.angemeldet();
}

} // namespace lrvzq::ui
