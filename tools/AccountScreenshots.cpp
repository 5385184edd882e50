// Renders the login dialog and the new-account dialog in English and German.
// Usage: lrvzq_account_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "accounts/AccountCreation.h"
#include "accounts/ui/AccountDialogs.h"
#include "accounts/ui/LoginDialog.h"
#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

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
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    lrvzq::DirectorySet dirs;
    dirs.workingdir = workingdir;
    dirs.picdir = data + QStringLiteral("pics/");
    dirs.userdir = workingdir;
    lrvzq::LoggedInUser user;
    {
        lrvzq::ui::Tlogin1 login(dirs, user);
        grab(&login, out + QStringLiteral("login_") + suffix + QStringLiteral(".png"));
    }
    lrvzq::ui::TnewUser1 newUser(workingdir, dirs.picdir, code);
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
    if (argc < 3) {
        std::fputs("usage: lrvzq_account_screenshots DATA_DIR OUT_DIR\n", stderr);
        return 2;
    }
    lrvzq::ui::Prompt::setAutomatic(true);
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    QTemporaryDir tmp;
    const QString workingdir = tmp.path() + QStringLiteral("/work/");
    const QString langDir = tmp.path() + QStringLiteral("/lang/");
    QDir().mkpath(langDir);
    for (const char *f : {"en_UK.xml", "de_DE.xml"})
        QFile::copy(data + QStringLiteral("lang/") + QLatin1String(f), langDir + QLatin1String(f));
    lrvzq::NewAccount account;
    account.name = QStringLiteral("Emma");
    account.password = QStringLiteral("secret");
    account.avatarPath = data + QStringLiteral("pics/avatars/fox.png");
    account.withQuestion = true;
    account.question = QStringLiteral("?");
    account.answer = QStringLiteral("!");
    if (lrvzq::createAccount(workingdir, account) != lrvzq::CreateAccountResult::Created)
        return 1;
    render(data, out, QStringLiteral("en_UK"), workingdir, langDir);
    render(data, out, QStringLiteral("de_DE"), workingdir, langDir);
    return 0;
}
