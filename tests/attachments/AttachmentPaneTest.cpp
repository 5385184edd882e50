/*
 * Drives the attachment pane with mouse clicks and direct calls, and checks the files on disk, the
 * list and the messages. File choices and questions are answered from queues in Prompt that must
 * be filled before the click, and opened URLs are caught by a hook, so nothing outside the test
 * starts. Adding files runs a worker behind a modal wait window. Tests that act during the copy
 * pause the worker as the window appears and then work the window through a ModalDriver.
 */
#include "attachments/ui/AttachmentPane.h"
#include "attachments/Attachments.h"
#include "attachments/ui/AttachmentPreview.h"
#include "attachments/ui/Twaitcopy1.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"

#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TempWorkdir.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace lrvzq;
using ui::Prompt;

namespace {

// Sets up a pane over a private user folder. The queues, the URL opener and the shown hook are
// static and outlive a test, so they are cleared here around each one.
class AttachmentPaneTest : public ::testing::Test
{
protected:
    test::TempWorkdir dir;
    QString userdir = dir.mkdir("alice/");
    // The program's own pictures, from a path set at build time; the preview takes its icons from
    // here.
    QString picdir = QStringLiteral(LRVZQ_DATA_DIR "pics/");
    // 12 May 2013, stored as 5.12.2013 with the month first; the paths written out in the tests
    // depend on it.
    QDate day{2013, 5, 12};
    AttachmentPane pane;
    QList<QUrl> opened;

    void SetUp() override
    {
        Prompt::clearQueue();
        // The opener holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        Prompt::setUrlOpener([this](const QUrl &u) {
            opened.append(u);
            return true;
        });
        pane.setFolders(userdir, picdir);
        pane.resize(300, 300);
    }
    void TearDown() override
    {
        Prompt::setUrlOpener({});
        Prompt::clearQueue();
        Twaitcopy1::setShownHook({});
    }
    // Writes a 40 by 30 picture, always in JPG format whatever extension the name has.
    QString picture(const QString &name)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString path = dir.path() + "src/" + name;
        // Has to come before the save, because QImage does not create missing folders.
        dir.mkdir("src/");
        img.save(path, "JPG");
        return path;
    }
    QString folder() const { return attachmentFolder(userdir, day, 0); }
};

TEST_F(AttachmentPaneTest, PreviewKinds)
{
    QLabel label;
    label.resize(200, 200);
    EXPECT_EQ(showAttachmentPreview(picture("photo.JPG"), &label, picdir), PreviewKind::Picture);
    EXPECT_EQ(label.pixmap().size(), QSize(40, 30)); // fits: own size
    label.resize(20, 20);
    EXPECT_EQ(showAttachmentPreview(picture("photo2.jpg"), &label, picdir), PreviewKind::Picture);
    EXPECT_LE(label.pixmap().width(), 20); // scaled down
    // A png does not count as a picture here and gets an icon. Its content is not a real image, so
    // the preview cannot have decoded it.
    EXPECT_EQ(showAttachmentPreview(dir.writeFile("src/shot.png", "png bytes"), &label, picdir),
              PreviewKind::Icon);
    EXPECT_FALSE(label.pixmap().isNull());
    EXPECT_EQ(showAttachmentPreview(dir.path() + "gone.jpg", &label, picdir), PreviewKind::Missing);
    EXPECT_FALSE(label.pixmap().isNull()); // noadd.png
}

TEST_F(AttachmentPaneTest, AddsThreeFilesThenDeletesOne)
{
    // The pane asks this hook for the entry that the files belong to; true says that the entry is
    // stored and may get attachments.
    pane.setEnsureStoredEntry([this](AttachmentPane::EntryRef *e) {
        *e = {day, 0};
        return true;
    });
    QSignalSpy status(&pane, &AttachmentPane::statusMessage);
    const QStringList files{picture("a.jpg"), dir.writeFile("src/b.txt", "b"),
                            dir.writeFile("src/c.pdf", "c")};
    Prompt::queueFiles(files);
    QTest::mouseClick(pane.addAddsButton, Qt::LeftButton);
    QStringList names = pane.names();
    // Sorted first because the order of the list is not part of what is checked.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.txt", "c.pdf"}));
    EXPECT_EQ(status.last().at(0).toString(), msg(MSG_ATTACHEMENTADDED));
    // The folder the files came from is remembered for the next time.
    EXPECT_EQ(recallFolder(userdir, "adddir"), dir.path() + "src/");
    EXPECT_EQ(pane.ComboBox1->currentText(), "a.jpg");
    EXPECT_EQ(pane.addpic->toolTip(), folder() + "a.jpg");

    // Deleting the last item is the edge case: index 2 of three no longer exists afterwards, so
    // the selection has to move to 1.
    pane.ComboBox1->setCurrentIndex(pane.ComboBox1->count() - 1);
    const QString last = pane.ComboBox1->currentText();
    Prompt::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(pane.delAddsButton, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(folder() + last));
    EXPECT_EQ(pane.names().size(), 2);
    EXPECT_EQ(pane.ComboBox1->currentIndex(), 1); // the one before the removed last item
    EXPECT_TRUE(pane.delAddsButton->isEnabled());
}

TEST_F(AttachmentPaneTest, DeletingTheOnlyAttachmentDisablesDelete)
{
    dir.writeFile("alice/5.12.2013/diary0/only.txt", "x");
    // Called after the file is written, because the pane reads the entry's folder at this point.
    pane.showEntry(day, 0, 0);
    Prompt::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(pane.delAddsButton, Qt::LeftButton);
    EXPECT_EQ(pane.ComboBox1->count(), 0);
    EXPECT_FALSE(pane.delAddsButton->isEnabled());
    EXPECT_TRUE(pane.addpic->toolTip().isEmpty());
}

TEST_F(AttachmentPaneTest, UnstoredEntryGetsNothing)
{
    // Says that the entry could not be stored, so there is nothing to attach the file to.
    pane.setEnsureStoredEntry([](AttachmentPane::EntryRef *) { return false; });
    Prompt::queueFiles({dir.writeFile("src/a.txt", "a")});
    QTest::mouseClick(pane.addAddsButton, Qt::LeftButton);
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_ADDNOTADDED)});
    EXPECT_FALSE(QFile::exists(attachmentFolder(userdir, day, 0)));
    // Falling back to today's entry would be just as wrong as using the day of the fixture.
    EXPECT_FALSE(QFile::exists(attachmentFolder(userdir, QDate::currentDate(), 0)));
}

TEST_F(AttachmentPaneTest, ExistingNameIsReplacedOnlyWhenConfirmed)
{
    dir.writeFile("alice/5.12.2013/diary0/note.txt", "old");
    pane.showEntry(day, 0, 0);
    const QString src = dir.writeFile("src/note.txt", "new");
    // One answer is queued for each attempt, as each asks once about note.txt. A refusal makes
    // addAttachments return false and leaves the old content.
    Prompt::queueAnswer(QMessageBox::No);
    EXPECT_FALSE(pane.addAttachments({day, 0}, {src}));
    EXPECT_EQ(test::TempWorkdir::readFile(folder() + "note.txt"), "old");
    Prompt::queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(pane.addAttachments({day, 0}, {src}));
    EXPECT_EQ(test::TempWorkdir::readFile(folder() + "note.txt"), "new");
}

TEST_F(AttachmentPaneTest, CancelInTheWaitWindowReportsNotAddedAndKeepsExistingFiles)
{
    dir.writeFile("alice/5.12.2013/diary0/keep.txt", "keep");
    pane.showEntry(day, 0, 0);
    const QString big = dir.path() + "src/big.bin";
    dir.mkdir("src/");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Gives the file its 8 MiB without writing any data.
        ASSERT_TRUE(f.resize(8 * 1024 * 1024));
    }
    // Without the pause the copy could be over before the driver gets to press Cancel.
    Twaitcopy1::setShownHook([](Twaitcopy1 *w) {
        QTest::mouseClick(w->pauseButton,
                          Qt::LeftButton); // the worker waits before its first block
        EXPECT_EQ(w->pauseButton->text(), "Next");
    });
    test::ModalDriver dialogs; // the window stays up until the worker stops: always(), not expect()
    dialogs.always("waitcopy1", [](QWidget *d) {
        QTest::mouseClick(static_cast<Twaitcopy1 *>(d)->cancelButton, Qt::LeftButton);
    });
    QSignalSpy status(&pane, &AttachmentPane::statusMessage);
    EXPECT_FALSE(pane.addAttachments({day, 0}, {big, dir.writeFile("src/small.txt", "s")}));
    EXPECT_EQ(status.last().at(0).toString(), msg(MSG_ADDNOTADDED));
    EXPECT_TRUE(test::PromptLog::messages().contains(msg(MSG_COPYINGHASBEENABORTED)));
    // Neither the file being copied nor the one still waiting behind it may be left in the folder.
    EXPECT_EQ(listAttachments(userdir, 0, day), QStringList{"keep.txt"});
}

// The window's close button must not take the wait window (and with it its modality and its
// Cancel button) away while the copy still runs.
TEST_F(AttachmentPaneTest, WaitWindowStaysWhileTheCopyRuns)
{
    pane.showEntry(day, 0, 0);
    bool stayed = false;
    Twaitcopy1::setShownHook([](Twaitcopy1 *w) {
        QTest::mouseClick(w->pauseButton,
                          Qt::LeftButton); // the worker waits before its first block
    });
    test::ModalDriver dialogs;
    dialogs.always("waitcopy1", [&stayed](QWidget *d) {
        auto *w = static_cast<Twaitcopy1 *>(d);
        // The close request must be ignored while the worker is paused in the middle of its work,
        // so the window is still visible right after it.
        w->close();
        stayed = w->isVisible();
        // A second click on the same button lets the worker go on; otherwise addAttachments would
        // never return.
        QTest::mouseClick(w->pauseButton, Qt::LeftButton);
    });
    EXPECT_TRUE(pane.addAttachments({day, 0}, {dir.writeFile("src/small.txt", "s")}));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(listAttachments(userdir, 0, day), QStringList{"small.txt"});
}

TEST_F(AttachmentPaneTest, OpeningUsesAFileUrlAndNeverRunsPrograms)
{
    dir.writeFile("alice/5.12.2013/diary0/letter.pdf", "%PDF");
    const QString script = dir.writeFile("alice/5.12.2013/diary0/tool", "#!/bin/sh\n");
    // The name has no extension, so only the permission bit marks this file as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    pane.showEntry(day, 0, 0);
    pane.ComboBox1->setCurrentIndex(pane.ComboBox1->findText("letter.pdf"));
    QTest::mouseClick(pane.addpic, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(folder() + "letter.pdf"));

    pane.ComboBox1->setCurrentIndex(pane.ComboBox1->findText("tool"));
    QTest::mouseClick(pane.addpic, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    // For a program the folder is opened instead. folder() ends in a slash, so absolutePath()
    // gives that folder itself without the slash, not its parent.
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QFileInfo(folder()).absolutePath()));
    EXPECT_EQ(test::PromptLog::messages().size(), 1); // told why
}

// The pane lives in the 240-pixel side pane: neither a long file name nor the longer German button
// texts may make it wider than that.
TEST_F(AttachmentPaneTest, FitsTheSidePane)
{
    pane.ComboBox1->addItem(
        QStringLiteral("holiday_photos_from_the_trip_to_the_mountains_2013.jpg"));
    pane.addAddsButton->setText(QStringLiteral("Anhang hinzufügen"));
    pane.delAddsButton->setText(QStringLiteral("Anhang löschen"));
    // Stays 20 pixels below the width of the side pane.
    EXPECT_LE(pane.minimumSizeHint().width(), 220);
}

} // namespace
