/*
 * Takes the program from process start to the running message loop, in one fixed sequence driven
 * by run. The splash comes first, then the settings, the folders, the language and the command
 * line. Folders and flags are gathered in members while no window exists, and buildWindow copies
 * them into the document, so a change must be made before that copy or on the document itself.
 * With the login hook set, the user logs in before the window is built; otherwise the window is
 * built first and login tries the other hooks.
 */
#include "app/DiaryStartup.h"

#include "accounts/AccountStore.h"
#include "app/realSplash1.h"
#include "crypto/CipherKey.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/LanguageMenu.h"
#include "mainwindow/Tmain1.h"
#include "platform/CodePage.h"
#include "platform/NamedMutex.h"
#include "platform/PrivateFiles.h"
#include "platform/SystemSettings.h"
#include "platform/ui/Prompt.h"
#include "startup/ShippedPictures.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QMessageBox>

namespace lrvzq {

namespace {
// Whoever may write to the working directory can put an account of their own in place of one.
void warnIfOthersCanChange(Tmain1 &main)
{
    const QString workingdir = main.document().dirs().workingdir;
    if (!isWritableByOthers(workingdir))
        return;
    main.showStatus(
        translate("startup", "msg_workdiropen",
                  "Other users of this computer can change the folder %1 that holds the "
                  "accounts. Make it yours alone (chmod 700).")
            .arg(QDir::toNativeSeparators(workingdir)));
    releaseLanguageFile();
}

QString withSlashFromApp()
{
    // Callers append names straight to the result, so it has to end in a slash: "/opt/diary"
    // becomes "/opt/diary/", while the root "/" stays as it is.
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

DiaryStartup::DiaryStartup(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

// Defined here because the header only declares the mutex, window and splash classes, and
// unique_ptr needs them complete to delete them. Members go in reverse order: splash, window, then
// mutex.
DiaryStartup::~DiaryStartup() = default;

void DiaryStartup::showSplash()
{
    const QString curdir = withSlashFromApp();
    m_splash = std::make_unique<realSplash1>(curdir + QStringLiteral("pics/") + pics::kSplash);
    m_splash->show();
    m_splash->raise();
    // The message loop is not running yet, so the splash is painted only when events are pumped by
    // hand.
    QApplication::processEvents();
}

int DiaryStartup::run(const QStringList &arguments)
{
    showSplash();                                                             // 1
    m_mutex = std::make_unique<NamedMutex>(QStringLiteral("LRVZQmainMUTEX")); // 2
    QApplication::setApplicationDisplayName(QStringLiteral("Lorvenda ZQ"));   // 3
    m_flags.termIm = false;

    m_dirs.curdir = withSlashFromApp(); // 4
    const SystemSettings system = SystemSettings::load(m_dirs.curdir);
    setCipherKeyText(system.cipherKeyText);
    CodePage::setCurrent(system.codePage);
    m_version = getVersionText(m_dirs.curdir);
    m_splash->setPhase(QStringLiteral("Lorvenda ZQ - ") + m_version);

    // Exit code 1 means that the folders could not be found; a login given up further down returns
    // 0.
    if (!resolveFolders()) // 5
        return 1;
    loadLanguage(arguments); // 6 - 12

    if (m_hooks.login) {
        LoggedInUser user;
        // The splash stays on top of other windows, so it has to go before the login dialog opens.
        m_splash.reset();             // 19
        if (!loginBeforeWindow(user)) // 20, 21
            return 0;
        buildWindow();
        m_main->startDiary(user, autoLoginExists(m_dirs.workingdir));
        m_main->restoreWindowState();
        m_main->show();
        m_loggedIn = true;
    } else {
        // Here the window must exist before the login, because autoLogin and showLogin both take
        // it as their argument.
        buildWindow();
        m_splash.reset(); // 19
        login();          // 20, 21
    }
    if (m_loggedIn)
        warnIfOthersCanChange(*m_main);
    if (m_loggedIn && m_hooks.checkForUpdates) // 23
        m_hooks.checkForUpdates(*m_main);
    return enterLoop(); // 24
}

void DiaryStartup::buildWindow()
{
    m_main = std::make_unique<Tmain1>();
    // The folders are copied as they stand now: the login hook got m_dirs by reference and may
    // have changed it before. The hooks below come after the copy, so they find the document's
    // folders and flags filled.
    m_main->document().dirs() = m_dirs;
    m_main->document().flags() = m_flags;
    m_main->setVersionCaption(m_version);
    if (m_hooks.prepareLogin) // 13, 14
        m_hooks.prepareLogin(*m_main);
    if (m_hooks.fillLists) // 15 - 18
        m_hooks.fillLists(*m_main);
}

bool DiaryStartup::loginBeforeWindow(LoggedInUser &user)
{
    // No window of the program exists yet: the dialog closing must not end the message loop
    // before the main window opens.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const bool loggedIn = m_hooks.login(m_dirs, &user);
    // Put back however the login ended, or closing the main window later would not end the message
    // loop.
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    if (!loggedIn)
        m_flags.termIm = true;
    return loggedIn;
}

bool DiaryStartup::resolveFolders()
{
    QString error;
    if (!resolveWorkingDirectories(m_dirs, nullptr, &error)) {
        // The splash would lie over the error prompt. After this m_splash is null, so run must
        // return without setting another phase.
        m_splash.reset();
        // Going on would put the diary at the file-system root.
        ui::Prompt::error(nullptr, translate("startup", "msg_noappdatafolder",
                                             "The folder for application data could not be found. "
                                             "Lorvenda ZQ cannot start without it."));
        releaseLanguageFile();
        return false;
    }
    // workingdir has to end in a slash, since the name is appended directly: "/data/acc/" and
    // "user1" give "/data/acc/user1/". The last user serves until somebody logs in, because
    // loadLanguage already needs a userdir.
    m_dirs.userdir = m_dirs.workingdir + getLastLoggedInUser(m_dirs.workingdir);
    if (!m_dirs.userdir.endsWith(QLatin1Char('/')))
        m_dirs.userdir += QLatin1Char('/');
    return true;
}

void DiaryStartup::loadLanguage(const QStringList &arguments)
{
    // The standard layout keeps languages in a shared folder that starts empty.
    QString seedError;
    // A failed seeding is only logged; the start goes on with what the folder holds.
    if (!seedLanguagesDir(m_dirs.curdir + QStringLiteral("lang/"), m_dirs.langFilesDir, &seedError))
        qWarning("%s", qPrintable(seedError));
    // And the book designs: the default design must be there to be found.
    if (!seedTree(m_dirs.curdir + QStringLiteral("dBooks/"), m_dirs.dBookDir, &seedError))
        qWarning("%s", qPrintable(seedError));
    LangContext::configure(m_dirs.langFilesDir, m_dirs.userdir); // 6
    installLanguageUi();
    m_splash->setPhase(translate("startup", "preloading", "Initialising Lorvenda ZQ...")); // 7
    releaseLanguageFile();
    // The messages are loaded twice: this load serves until the command line has been read, the
    // one below follows the language options found there.
    loadMessages();
    m_splash->setPhase(translate("startup", "loading", "Loading Lorvenda ZQ...")); // 8
    releaseLanguageFile();
    setProgramDirectories(m_dirs);
    createDataDirectories(m_dirs); // 9

    const CommandLineOptions options = parseCommandLine(arguments); // 10
    m_flags.lang_dev_mode = options.langDevMode;
    m_flags.showUpdateLabel = options.showUpdateLabel;
    m_flags.defaultLangCode = options.defaultLangCode;
    LangContext::setLangDevMode(m_flags.lang_dev_mode);
    LangContext::setDefaultLangCode(m_flags.defaultLangCode);

    releaseLanguageFile(); // 11
    loadMessages();
    m_splash->setPhase(translate("startup", "loading2", "Loading language..."));
    releaseLanguageFile();
    // The command line's value ruled only the load above; from here on the mode is on, and
    // buildWindow copies it like that.
    m_flags.lang_dev_mode = true; // 12
    LangContext::setLangDevMode(true);
}

// Sets m_loggedIn for the rest of run: autoLogin is tried first, showLogin only if nobody is
// logged in by then. A dialog given up leaves the window unshown, and enterLoop closes it.
void DiaryStartup::login()
{
    if (m_hooks.autoLogin)
        m_loggedIn = m_hooks.autoLogin(*m_main);
    if (m_loggedIn) {
        m_main->restoreWindowState();
        m_main->show();
        return;
    }
    if (m_hooks.showLogin) {
        m_loggedIn = m_hooks.showLogin(*m_main);
        if (m_loggedIn) {
            m_main->restoreWindowState();
            m_main->show();
        } else {
            m_main->document().flags().termIm = true;
        }
        return;
    }
    // Until accounts exist the window opens without a login.
    m_loggedIn = true;
    m_main->show();
}

// Without a login the message loop is not entered: the window is closed and the exit code is 0.
int DiaryStartup::enterLoop()
{
    m_main->document().flags().finishedCurrentAction = true;
    if (m_loggedIn)
        return QApplication::exec();
    m_main->hide();
    m_main->close();
    return 0;
}

} // namespace lrvzq
