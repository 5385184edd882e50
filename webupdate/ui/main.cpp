// lrvzq_web: the web updater. It lives in the "webupdate" folder of the diary's program folder,
// asks the update server for a newer build, downloads it, verifies it and runs its installer.
// "-testmode" (first argument only) offers the test section's update even when it is not newer;
// "-devmode" opens the checksum window first; "-lang_dev_mode", "-GER", "-ENG" as in the diary.
#include "online/OnlineSettings.h"
#include "platform/CoreDumps.h"
#include "platform/NamedMutex.h"
#include "startup/Startup.h"
#include "startup/ui/CompanionStartup.h"
#include "webupdate/UpdateInfo.h"
#include "webupdate/UpdateSignature.h"
#include "webupdate/ui/Tdevmode1.h"
#include "webupdate/ui/Tmain1.h"

#include <QApplication>
#include <QFile>

using namespace lrvzq;

int main(int argc, char **argv)
{
    disableCoreDumps();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lorvenda ZQ - Webupdate"));
    const NamedMutex mutex(QStringLiteral("LRVZQwebupdateMUTEX"));
    const QStringList arguments = app.arguments();

    webupdate::UpdaterSetup setup;
    setup.curdir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    setup.lrvzqdir = diaryProgramDir(setup.curdir);
    DirectorySet dirs;
    if (!startCompanion(arguments.mid(1), &dirs, nullptr, setup.lrvzqdir))
        return 1;
    // An installer an older updater left beside itself.
    QFile::remove(setup.curdir + QStringLiteral("setup.exe"));
    setup.tempdir = dirs.tempdir;
    setup.test = arguments.size() > 1 && arguments.at(1) == QLatin1String("-testmode");
    setup.publicKey = updatePublicKey(setup.lrvzqdir);
    WebClientSetup &web = webClientSetup();
    web.settings = OnlineSettings::load(setup.lrvzqdir);
    web.version = getVersionText(setup.lrvzqdir);

    if (arguments.contains(QStringLiteral("-devmode"))) {
        webupdate::Tdevmode1 checksums;
        checksums.exec();
    }
    webupdate::Tmain1 window(setup);
    window.show();
    window.raise();
    window.activateWindow();
    return app.exec();
}
