/*
 * Checks the functions that find, list and classify attachments on disk, without any user
 * interface. Tests that need real files make them in a private temporary folder.
 */
#include "attachments/Attachments.h"

#include "tests/support/TempWorkdir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lrvzq;

namespace {

TEST(Attachments, FolderFollowsTheDayFolderAndEntryNumber)
{
    // The day folder is month.day.year without leading zeros. The second case shows that a missing
    // slash after the user folder is added.
    EXPECT_EQ(attachmentFolder("/w/alice/", QDate(2013, 5, 12), 2), "/w/alice/5.12.2013/diary2/");
    EXPECT_EQ(attachmentFolder("/w/alice", QDate(2009, 12, 1), 0), "/w/alice/12.1.2009/diary0/");
}

TEST(Attachments, ListsNamesOrPathsAndNothingForAMissingFolder)
{
    test::TempWorkdir dir;
    const QString userdir = dir.mkdir("alice/");
    EXPECT_TRUE(listAttachments(userdir, 0, QDate(2013, 5, 12)).isEmpty());
    dir.writeFile("alice/5.12.2013/diary1/a.txt", "a");
    dir.writeFile("alice/5.12.2013/diary1/b.jpg", "b");
    // A folder inside the entry's folder must not show up as an attachment.
    dir.mkdir("alice/5.12.2013/diary1/sub/");
    QStringList names = listAttachments(userdir, 1, QDate(2013, 5, 12));
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.txt", "b.jpg"}));
    QStringList paths = listAttachments(userdir, 1, QDate(2013, 5, 12), true);
    paths.sort();
    EXPECT_EQ(paths.first(), userdir + "5.12.2013/diary1/a.txt");
}

TEST(Attachments, PictureFilesAreJpgAndBmpInAnyCase)
{
    EXPECT_TRUE(isPictureFile("/x/photo.JPG"));
    EXPECT_TRUE(isPictureFile("scan.bmp"));
    EXPECT_FALSE(isPictureFile("shot.png"));
    // Only the last extension counts, and a name without a dot has none.
    EXPECT_FALSE(isPictureFile("photo.jpeg.txt"));
    EXPECT_FALSE(isPictureFile("jpg"));
}

TEST(Attachments, ExecutablesAreRecognised)
{
    test::TempWorkdir dir;
    const QString script = dir.writeFile("run-me", "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The permission bit alone is enough. The files below never get it and are judged by
    // extension, in any case.
    EXPECT_TRUE(isExecutableAttachment(script));
    EXPECT_TRUE(isExecutableAttachment(dir.writeFile("x.desktop", "")));
    EXPECT_TRUE(isExecutableAttachment(dir.writeFile("setup.EXE", "")));
    EXPECT_TRUE(isExecutableAttachment(dir.writeFile("a.sh", "")));
    EXPECT_FALSE(isExecutableAttachment(dir.writeFile("letter.pdf", "")));
}

TEST(Attachments, TargetsKeepOrderAndReportExistingNames)
{
    test::TempWorkdir dir;
    const QString folder = dir.mkdir("f/");
    dir.writeFile("f/b.txt", "old");
    // There is one target for each source in the same order, so equal names stay in twice; the
    // existing file is still reported once.
    const QStringList targets
        = attachmentTargets(folder, {"/src/a.txt", "/other/b.txt", "/src2/b.txt"});
    EXPECT_EQ(targets, (QStringList{folder + "a.txt", folder + "b.txt", folder + "b.txt"}));
    EXPECT_EQ(existingTargets(targets), QStringList{folder + "b.txt"});
}

} // namespace
