#include "webupdate/UpdateInstaller.h"

#include "tests/support/TempWorkdir.h"
#include "tests/webupdate/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

const QByteArray kScript = "#!/bin/sh\nexit 0\n";

// An update archive in the download folder and an old installer left in the scratch folder.
class PrepareInstaller : public testing::Test
{
protected:
    TempWorkdir work;
    QString tempdir = work.mkdir("tmp/");
    QString archive = work.path() + "/update.zip";
    QString installer;

    void SetUp() override { work.writeFile("tmp/setup.sh", "old installer"); }
    QString archiveSha() const { return test::sha512Hex(TempWorkdir::readFile(archive)); }
};

TEST_F(PrepareInstaller, VerifiedArchiveGivesAFreshExecutableScript)
{
    ASSERT_TRUE(test::writeZip(archive, {{"readme.txt", "x"}, {"setup.sh", kScript}}));
    ASSERT_EQ(prepareInstaller(archive, archiveSha().toUpper(), tempdir, &installer),
              InstallFailure::None);
    EXPECT_EQ(installer, tempdir + "setup.sh");
    EXPECT_EQ(TempWorkdir::readFile(installer), kScript);
    // Owner, group and others (0x7077): the owner may read, write and run it, nobody else.
    EXPECT_EQ(int(QFileInfo(installer).permissions() & 0x7077),
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(QFile::exists(tempdir + "readme.txt"));
}

TEST_F(PrepareInstaller, DebianPackageIsTakenWhenThereIsNoScript)
{
    ASSERT_TRUE(test::writeZip(archive, {{"setup.deb", "!<arch>\n"}}));
    ASSERT_EQ(prepareInstaller(archive, archiveSha(), tempdir, &installer), InstallFailure::None);
    EXPECT_EQ(installer, tempdir + "setup.deb");
    EXPECT_FALSE(QFileInfo(installer).isExecutable());
    EXPECT_FALSE(QFile::exists(tempdir + "setup.sh")); // the old one is gone all the same
}

struct RefusedCase
{
    const char *what;
    QList<QPair<QString, QByteArray>> members; // empty: not a zip at all
    enum Sha { Right, Wrong, Missing } sha;
    InstallFailure failure;
};

class RefusedArchive : public PrepareInstaller, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedArchive, NothingIsExtractedAndTheOldInstallerIsNotUsed)
{
    const RefusedCase c = GetParam();
    if (c.members.isEmpty())
        work.writeFile("update.zip", "PK\x03\x04 not really");
    else
        ASSERT_TRUE(test::writeZip(archive, c.members));
    const QString sha = c.sha == RefusedCase::Right   ? archiveSha()
                        : c.sha == RefusedCase::Wrong ? test::sha512Hex("other")
                                                      : QString();
    EXPECT_EQ(prepareInstaller(archive, sha, tempdir, &installer), c.failure) << c.what;
    EXPECT_TRUE(installer.isEmpty());
    const bool checked
        = c.failure != InstallFailure::NoChecksum && c.failure != InstallFailure::ChecksumMismatch;
    // Checked archives lose the old installer before extracting; refused ones touch nothing.
    EXPECT_EQ(QFile::exists(tempdir + "setup.sh"), !checked) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArchive,
    testing::Values(RefusedCase{"no checksum",
                                {{"setup.sh", kScript}},
                                RefusedCase::Missing,
                                InstallFailure::NoChecksum},
                    RefusedCase{"tampered",
                                {{"setup.sh", kScript}},
                                RefusedCase::Wrong,
                                InstallFailure::ChecksumMismatch},
                    RefusedCase{"not a zip", {}, RefusedCase::Right, InstallFailure::NotAnArchive},
                    RefusedCase{"no installer",
                                {{"readme.txt", "x"}},
                                RefusedCase::Right,
                                InstallFailure::NoInstaller},
                    RefusedCase{"only in a folder",
                                {{"dir/setup.sh", kScript}},
                                RefusedCase::Right,
                                InstallFailure::NoInstaller},
                    RefusedCase{"traversal name",
                                {{"../setup.sh", kScript}},
                                RefusedCase::Right,
                                InstallFailure::NoInstaller},
                    RefusedCase{"windows installer",
                                {{"setup.exe", "MZ"}},
                                RefusedCase::Right,
                                InstallFailure::NoInstaller}));

} // namespace
