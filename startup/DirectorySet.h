#pragma once

#include <QString>

namespace lrvzq {

// Every path of the programs is built from these folders; each ends in "/".
struct DirectorySet
{
    QString curdir;       // program directory
    QString lrvzqdir;     // second copy of curdir, kept for callers that use it
    QString picdir;       // curdir + "pics/"
    QString tempdir;      // private scratch folder of this process
    QString workingdir;   // one folder per user account plus the global files
    QString userdir;      // workingdir + user name + "/"
    QString dicDir;       // spelling dictionaries
    QString dBookDir;     // diary designs
    QString langFilesDir; // language files
    QString backupDir;    // backup archives
};

enum class DirectoryLayout { Relocated, Portable, Standard };

// Fills workingdir, dicDir, dBookDir, langFilesDir and backupDir from dirs.curdir, testing the
// relocated ("newpath.ini"), portable ("users/lorvenda_zq.ini") and standard layouts in this order.
// Fails (with a message) when the standard layout needs a system folder that cannot be found:
// going on would put the diary at the file-system root.
[[nodiscard]] bool resolveWorkingDirectories(DirectorySet &dirs, DirectoryLayout *layout = nullptr,
                                             QString *error = nullptr);

// Sets picdir, lrvzqdir and (when empty) tempdir from curdir.
void setProgramDirectories(DirectorySet &dirs);

// Creates workingdir, dicDir, dBookDir, langFilesDir and backupDir with their parents, each new
// folder 0700 whatever the umask (another user must not be able to swap an account folder);
// failures are ignored here, later file operations in them fail on their own.
void createDataDirectories(const DirectorySet &dirs);

} // namespace lrvzq
