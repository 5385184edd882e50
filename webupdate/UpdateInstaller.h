#pragma once

#include <QString>

namespace lrvzq {

enum class InstallFailure {
    None,
    NoChecksum,       // the information carries no SHA-512 of the archive
    ChecksumMismatch, // the archive is not the one the information describes
    NotAnArchive,
    NoInstaller, // no installer member for this platform
    CannotExtract,
    CannotStart
};

// The installer members the update archive may carry for Linux, in the order they are looked for:
// a script that is run, or a Debian package that the desktop's package installer opens.
QString installerScriptName();  // "setup.sh"
QString installerPackageName(); // "setup.deb"

constexpr qint64 kMaxUpdateArchiveBytes = 1024LL * 1024 * 1024;

// Checks archive against expectedSha512, removes any installer left in tempdir, and extracts the
// installer member (by its name only) to tempdir + that name, owner-only and, for the script,
// executable. installer gets its path.
[[nodiscard]] InstallFailure prepareInstaller(const QString &archive, const QString &expectedSha512,
                                              const QString &tempdir, QString *installer);

// Runs the installer script directly (no shell) from the user's home folder. It is not detached:
// the private scratch folder that holds it goes when the updater ends, so the updater waits for
// it (its thread keeps handling events). False when it could not be started.
[[nodiscard]] bool runInstallerScript(const QString &installer);

} // namespace lrvzq
