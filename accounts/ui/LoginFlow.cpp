#include "accounts/ui/LoginFlow.h"

#include "accounts/ui/AccountUi.h"
#include "accounts/ui/LoginDialog.h"
#include "accounts/AccountStore.h"
#include "lang/LangContext.h"

#include <QApplication>

namespace lrvzq::ui {

namespace {
template<typename Login>
int withProgressWindow(const DirectorySet &dirs, QWidget *parent, Login login)
{
    LoginProgressWindow window(dirs.picdir, parent);
    window.show();
    window.raise();
    QApplication::processEvents();
    const int r = login([&window](int percent) { window.setProgress(percent); });
    window.close();
    return r;
}
} // namespace

int loginWithProgress(const DirectorySet &dirs, const QString &name, const QString &password,
                      LoggedInUser &user, QWidget *parent)
{
    return withProgressWindow(dirs, parent, [&](const LoginProgress &progress) {
        return loginUser(dirs.workingdir, name, password, user, progress);
    });
}

int loginAutomaticallyWithProgress(const DirectorySet &dirs, LoggedInUser &user, QWidget *parent)
{
    return withProgressWindow(dirs, parent, [&](const LoginProgress &progress) {
        return loginAutomatically(dirs.workingdir, user, progress);
    });
}

bool runLoginFlow(DirectorySet &dirs, LoggedInUser *user, QWidget *parent)
{
    if (autoLoginExists(dirs.workingdir)
        && loginAutomaticallyWithProgress(dirs, *user, parent) == LoginOk) {
        dirs.userdir = user->userdir;
        LangContext::setUserDir(dirs.userdir);
        runOnlineLoginHandler(dirs.workingdir, *user, readOnlineActive(dirs.workingdir, user->username));
        return true;
    }
    Tlogin1 dialog(dirs, *user, parent);
    dialog.exec();
    return dialog.angemeldet();
}

} // namespace lrvzq::ui
