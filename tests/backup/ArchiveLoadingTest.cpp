// A program of its own that does not link libarchive, run twice by CTest: as it is, and with
// LRVZQ_TEST_NO_LIBARCHIVE set and a broken libarchive.so.13 first on LD_LIBRARY_PATH.

#include "backup/ArchiveReader.h"
#include "backup/BackupArchive.h"
#include "tests/backup/BackupTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <dlfcn.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

bool archiveInMemory()
{
    // RTLD_NOLOAD makes dlopen return a handle just when the library is already mapped, so asking
    // the question does not load it.
    return dlopen("libarchive.so.13", RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

// Taken before main(): everything the program links is loaded by then.
const bool archiveLoadedAtStart = archiveInMemory();

bool withoutLibrary()
{
    // The presence of the variable decides, not its value: setting it to an empty string also
    // selects the broken-library run.
    return qEnvironmentVariableIsSet("LRVZQ_TEST_NO_LIBARCHIVE");
}

class ArchiveLoading : public ::testing::Test
{
protected:
    // Members are initialised in the order of declaration, and the ones below use the work folder,
    // so t has to stay first.
    TempWorkdir t;
    LoggedInUser anna = makeUser(t, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};
    QString target = t.mkdir(QStringLiteral("backups/"));
    JobInfo job = makeJob(QStringLiteral("Job"), 0, -1, target);

    void SetUp() override { saveText(store, QDate(2013, 5, 12), 0, QStringLiteral("twelfth")); }
};

TEST_F(ArchiveLoading, OnlyWhenABackupIsWrittenOrRead)
{
    if (withoutLibrary())
        GTEST_SKIP() << "run with a broken libarchive";
    // The value saved before main() is used because another test in this process may have loaded
    // the library by now.
    EXPECT_FALSE(archiveLoadedAtStart) << "something linked to the backups links libarchive again";
    const backuparchive::WriteResult written = backuparchive::writeArchive(job, anna.userdir, 1);
    ASSERT_EQ(written.status, backuparchive::WriteStatus::Written) << written.error.toStdString();
    // Absent at the start and present here: the write itself brought the library in.
    EXPECT_TRUE(archiveInMemory());
    EXPECT_TRUE(backuparchive::verifyArchive(written.archivePath, anna).ok());
}

TEST_F(ArchiveLoading, WithoutTheLibraryBackupsFailSayingWhyAndLeaveNothing)
{
    if (!withoutLibrary())
        GTEST_SKIP() << "libarchive loads here";
    const backuparchive::WriteResult written = backuparchive::writeArchive(job, anna.userdir, 1);
    EXPECT_EQ(written.status, backuparchive::WriteStatus::Failed);
    EXPECT_TRUE(written.error.startsWith("libarchive cannot be loaded: "))
        << written.error.toStdString();
    // Hidden files are listed too, so a leftover with a leading dot would also fail this.
    EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The content does not matter, since a reader without the library cannot open even an existing
    // file. It must still answer calls: next() gives false and the position stays 0.
    const QString archive = t.writeFile(QStringLiteral("backups/old.zqb"), "7z or not");
    backuparchive::ArchiveReader reader(archive);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.position(), 0);
    const backuparchive::VerifyReport verified = backuparchive::verifyArchive(archive, anna);
    EXPECT_FALSE(verified.opened);
    // Writing and verifying have to report the same load failure, word for word.
    EXPECT_EQ(verified.error, written.error);
}

} // namespace
