/*
 * Brings a companion program to the point where it can show translated windows. The order matters:
 * the program directory leads to the installation settings and the data folders, the folders to
 * the last user, and these together to the language configuration, after which the messages are
 * loaded.
 */
#include "startup/ui/CompanionStartup.h"

#include "crypto/CipherKey.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/LanguageMenu.h"
#include "platform/CodePage.h"
#include "platform/SystemSettings.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>

namespace lrvzq {

bool startCompanion(const QStringList &arguments, DirectorySet *dirs, CommandLineOptions *options,
                    const QString &programDir)
{
    dirs->curdir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                        : programDir;
    const SystemSettings system = SystemSettings::load(dirs->curdir);
    setCipherKeyText(system.cipherKeyText);
    CodePage::setCurrent(system.codePage);
    // On failure only curdir is certain to be set and options is left untouched, so a caller must
    // not go on with either.
    if (!resolveWorkingDirectories(*dirs)) {
        ui::Prompt::error(nullptr, translate("startup", "msg_noappdatafolder",
                                             "The folder for application data could not be found. "
                                             "Lorvenda ZQ cannot start without it."));
        releaseLanguageFile();
        return false;
    }
    setProgramDirectories(*dirs);
    createDataDirectories(*dirs);
    dirs->userdir = dirs->workingdir + getLastLoggedInUser(dirs->workingdir) + QLatin1Char('/');
    // The standard layout keeps languages in a shared folder that starts empty.
    QString seedError;
    // A failed copy is only logged and the start goes on.
    if (!seedLanguagesDir(dirs->curdir + QStringLiteral("lang/"), dirs->langFilesDir, &seedError))
        qWarning("%s", qPrintable(seedError));

    const CommandLineOptions switches = parseCommandLine(arguments);
    // Needs the seeded language folder and the userdir set above.
    LangContext::configure(dirs->langFilesDir, dirs->userdir, switches.defaultLangCode);
    LangContext::setLangDevMode(switches.langDevMode);
    installLanguageUi();
    loadMessages();
    if (options)
        *options = switches;
    return true;
}

} // namespace lrvzq
