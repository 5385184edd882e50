#pragma once

#include <QString>
#include <QStringList>

namespace lrvzq::editing {

// The companion programs lie beside the diary (the updater in "webupdate/"); on Linux they carry
// no ".exe".
QString importerExtProgram(const QString &curdir); // the import wizard for other diaries
QString importerProgram(const QString &curdir);    // the importer of predecessor entries
// "webupdate/lrvzq_web2" when it exists, else "webupdate/lrvzq_web".
QString updaterProgram(const QString &curdir);

enum class LaunchResult { Started, NotInstalled, Failed };

// Starts a program with an argument list (never through a shell) and does not wait for it.
[[nodiscard]] LaunchResult launchDetached(const QString &program,
                                          const QStringList &arguments = {});

// Starts the predecessor importer with the user name as its argument and hands it the password
// on its standard input (one line, then end of input), so the password never shows in the
// process list. The importer outlives the diary: deleting a running QProcess would kill it, so
// the process object frees itself when the importer ends and is left alone when the diary
// ends first.
[[nodiscard]] LaunchResult launchWithPassword(const QString &program, const QString &userName,
                                              const QString &password);

} // namespace lrvzq::editing
