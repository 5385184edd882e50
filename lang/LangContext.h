#pragma once

#include <QString>

#include <functional>

namespace lrvzq {

// The program-wide language state: where the language files lie, whose user.ini holds the
// language choice, the per-run override ("-GER"/"-ENG" or a menu choice) and language
// development mode. Used from the user-interface thread only.
class LangContext
{
public:
    // Start-up: languages directory, the current (or last) user's directory, the per-run override.
    // Releases a cached language file.
    static void configure(const QString &langFilesDir, const QString &userdir,
                          const QString &defaultLangCode = QString());
    // Login and the login dialog's account chooser point the language at another account.
    static void setUserDir(const QString &userdir);
    static void setDefaultLangCode(const QString &code);
    static void setLangDevMode(bool on);

    static QString langFilesDir();
    static QString userDir();
    static QString defaultLangCode();
    static bool langDevMode();

    // Called at most once per run, with a message naming the file, when a language file cannot be
    // written back (the UI layer installs a message box; without one it goes to the log).
    static void setWriteFailureReporter(std::function<void(const QString &message)> reporter);

    // Back to the state at program start (for tests).
    static void reset();
};

} // namespace lrvzq
