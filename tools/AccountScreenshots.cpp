// Renders the login dialog and the new-account dialog in English and German.
// Usage: lrvzq_account_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "accounts/ui/AccountDialogs.h"
#include "accounts/ui/LoginDialog.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "tools/ScreenshotSetup.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

namespace {

// Pictures two dialogs per language. A pass sets the language context and loads the messages
// before it constructs a dialog, then shows the dialog, lets pending events run and saves what was
// painted. Both passes share the prepared working directory, and their pictures are kept apart by
// a language suffix in the file name.
void grab(QWidget *w, const QString &path)
{
    w->show();
    QApplication::processEvents();
    w->grab().save(path);
}

void render(const QString &data, const QString &out, const QString &code, const QString &workingdir,
            const QString &langDir)
{
    lrvzq::LangContext::configure(langDir, workingdir, code);
    lrvzq::loadMessages();
    // Codes other than de_DE get "en", so a third language would need its own suffix or it would
    // overwrite the English pictures.
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    lrvzq::DirectorySet dirs;
    dirs.workingdir = workingdir;
    dirs.picdir = data + QStringLiteral("pics/");
    dirs.userdir = workingdir;
    lrvzq::LoggedInUser user;
    {
        // The inner block destroys the login dialog before the next one is built, while user and
        // dirs outlive it.
        lrvzq::ui::Tlogin1 login(dirs, user);
        grab(&login, out + QStringLiteral("login_") + suffix + QStringLiteral(".png"));
    }
    lrvzq::ui::TnewUser1 newUser(workingdir, dirs.picdir, code);
    // The fields are found by object name, which must match the dialog's own, since findChild
    // returns null for an unknown name.
    newUser.findChild<QLineEdit *>(QStringLiteral("editUsername"))
        ->setText(QStringLiteral("Miriam"));
    newUser.findChild<QLineEdit *>(QStringLiteral("editPassword1"))
        ->setText(QStringLiteral("secret"));
    grab(&newUser, out + QStringLiteral("newuser_") + suffix + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_account_screenshots", true))
        return 1;
    const QString &data = setup.data;
    const QString &out = setup.out;
    const QString &workingdir = setup.workingdir;
    const QString &langDir = setup.langDir;
    render(data, out, QStringLiteral("en_UK"), workingdir, langDir);
    render(data, out, QStringLiteral("de_DE"), workingdir, langDir);
    return 0;
}
