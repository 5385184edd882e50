/*
 * Takes a downloaded archive to an installer on disk and runs it if it is a script.
 * prepareInstaller compares the SHA-512 before libzip opens the archive, clears leftovers, then
 * lets extractMember copy one member into the scratch folder. runInstallerScript starts that file
 * and keeps an event loop turning until it ends. Steps report through InstallFailure or a bool,
 * and the zip handles are released by their smart pointers on every return.
 */
#include "webupdate/UpdateInstaller.h"

#include "crypto/Digests.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <zip.h>

#include <memory>

namespace lrvzq {

namespace {

using Zip = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ZipFile = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

// Limits the unpacked size of the member, not the size of the archive.
constexpr zip_uint64_t kMaxInstallerBytes = 512ULL * 1024 * 1024;

InstallFailure extractMember(zip_t *zip, zip_int64_t index, const QString &target)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // Without a stated size there is nothing to hold the copied bytes against, so such a member is
    // refused.
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || st.size > kMaxInstallerBytes)
        return InstallFailure::CannotExtract;
    ZipFile member(zip_fopen_index(zip, zip_uint64_t(index), 0), &zip_fclose);
    QFile out(target);
    // A new file of the owner only; an old one was removed before.
    if (!member || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return InstallFailure::CannotExtract;
    // Narrowed while the file is still empty, before the first byte of content is written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    char buffer[65536];
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(member.get(), buffer, sizeof buffer);
        // The test for a read error comes first, so a negative count is never added to total. Data
        // beyond the stated size ends the copy, which keeps the output within the limit checked
        // above.
        if (n < 0 || (total += zip_uint64_t(n)) > st.size) {
            out.remove();
            return InstallFailure::CannotExtract;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.remove();
            return InstallFailure::CannotExtract;
        }
    }
    // A member that ends early is as wrong as one that runs over; the partial file is removed in
    // both cases.
    if (total != st.size || !out.flush()) {
        out.remove();
        return InstallFailure::CannotExtract;
    }
    return InstallFailure::None;
}

} // namespace

QString installerScriptName()
{
    return QStringLiteral("setup.sh");
}

QString installerPackageName()
{
    return QStringLiteral("setup.deb");
}

InstallFailure prepareInstaller(const QString &archive, const QString &expectedSha512,
                                const QString &tempdir, QString *installer)
{
    if (expectedSha512.isEmpty())
        return InstallFailure::NoChecksum;
    if (fileSHA512Hex(archive) != expectedSha512.toLower())
        return InstallFailure::ChecksumMismatch;
    // extractMember opens its target with NewOnly and would fail on a file left from an earlier
    // run.
    for (const QString &name :
         {installerScriptName(), installerPackageName(), QStringLiteral("setup.exe")})
        QFile::remove(tempdir + name);

    int error = 0;
    Zip zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error), &zip_discard);
    if (!zip)
        return InstallFailure::NotAnArchive;
    // The script wins when the archive holds both. A script that is found but cannot be extracted
    // ends the search with its failure; the package is not tried instead.
    for (const QString &name : {installerScriptName(), installerPackageName()}) {
        // With flags 0 the match is exact, including case and folder: "sub/setup.sh" is not found.
        const zip_int64_t index = zip_name_locate(zip.get(), name.toUtf8().constData(), 0);
        if (index < 0)
            continue;
        const QString target = tempdir + name;
        const InstallFailure failure = extractMember(zip.get(), index, target);
        if (failure != InstallFailure::None)
            return failure;
        if (name == installerScriptName())
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        *installer = target;
        return InstallFailure::None;
    }
    return InstallFailure::NoInstaller;
}

bool runInstallerScript(const QString &installer)
{
    QProcess process;
    process.setProgram(installer);
    process.setWorkingDirectory(QDir::homePath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted())
        return false;
    // QProcess kills a child that is still running when it is destroyed, so this function must not
    // return before the script ends.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A very short script may already be over; its finished signal would then never reach the loop
    // and exec would not return.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // True means the script was started and has ended; its exit code is not looked at.
    return true;
}

} // namespace lrvzq
