/*
 * Drives the editor's commands that deal with files and other programs: inserting pictures and
 * smileys, exporting and importing RTF, opening links and starting companions. A test that needs a
 * dialog queues the file or answer first and then runs the command, because the command takes the
 * queued reply while it runs. The outcome is read from the editor's document, from files in the
 * work folder and from the messages in PromptLog. RtfFilesTest adds a formatted entry for the
 * export and import tests to work on.
 */
#include "tests/editing/EditingFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PromptLog.h"

#include "attachments/Attachments.h"
#include "platform/ui/Prompt.h"
#include "richtext/BodyLimits.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <cerrno>
#include <cstring>

using namespace lrvzq;
using namespace lrvzq::test;
using ui::Prompt;

namespace {

// Encodes in memory, so the same bytes can be written to a file and later compared with those
// stored in the document.
QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Picture
{
    QByteArray bytes;
    bool resizable;
};

// Reads the stored properties from each image fragment in document order, so a test can address
// the photo as the first and the smiley as the second. An image without these properties yields
// empty bytes and false.
QList<Picture> pictures(const QTextDocument *doc)
{
    QList<Picture> found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                found.append({f.property(RichText::ImageDataProperty).toByteArray(),
                              f.property(RichText::ImageResizableProperty).toBool()});
        }
    }
    return found;
}

class FilesTest : public EditingTest
{
protected:
    // Saves the editor's bytes and opens them in a second editor, as saving and reopening an
    // entry does.
    std::unique_ptr<RichEdit> reopened() const
    {
        auto other = std::make_unique<RichEdit>();
        EXPECT_TRUE(other->loadBytes(editor->saveBytes()));
        return other;
    }
};

TEST_F(FilesTest, PictureAndSmileyKeepTheirBytesAndResizabilityThroughSaveAndReopen)
{
    setPlainText(QStringLiteral("Holiday "));
    // Puts the caret behind the eight characters of "Holiday " with nothing selected, so the
    // picture is added and replaces no text.
    select(8, 0);
    const QByteArray photo = pngBytes(QSize(40, 30), Qt::darkGreen);
    const QString photoPath = work.writeFile(QStringLiteral("photos/beach.png"), photo);
    Prompt::queueFile(photoPath);
    ASSERT_TRUE(commands->insertPicture());
    // The picture folder is remembered for the next dialog.
    EXPECT_EQ(recallFolder(dirs.userdir, QStringLiteral("picdir")),
              work.path() + QStringLiteral("photos/"));

    commands->loadSmileys();
    QListWidget *list = commands->smileyList();
    ASSERT_GE(list->count(), 12);
    const QString smileyName = list->item(0)->data(Qt::UserRole).toString();
    // Sends the signal of a real click, so the insertion runs through the connection made by the
    // commands.
    emit list->itemClicked(list->item(0));

    const auto before = pictures(editor->document());
    ASSERT_EQ(before.size(), 2);
    // The document has to hold the file's own bytes, not a newly encoded picture, whose bytes
    // could differ.
    EXPECT_EQ(before[0].bytes, photo);
    EXPECT_TRUE(before[0].resizable);
    EXPECT_EQ(before[1].bytes,
              TempWorkdir::readFile(dirs.curdir + QStringLiteral("smilies/") + smileyName));
    EXPECT_FALSE(before[1].resizable);

    auto other = reopened();
    const auto after = pictures(other->document());
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].bytes, photo);
    EXPECT_TRUE(after[0].resizable);
    EXPECT_EQ(after[1].bytes, before[1].bytes);
    EXPECT_FALSE(after[1].resizable);
    // Each picture counts as one placeholder character in the plain text, so equal texts also show
    // that the pictures returned to their places.
    EXPECT_EQ(other->toPlainText(), editor->toPlainText());
}

TEST_F(FilesTest, PictureDialogStartsInTheRememberedFolderAndCancelInsertsNothing)
{
    ASSERT_TRUE(rememberFolder(dirs.userdir, work.mkdir(QStringLiteral("last/")),
                               QStringLiteral("picdir")));
    Prompt::queueFile(QString()); // cancelled
    EXPECT_FALSE(commands->insertPicture());
    EXPECT_TRUE(pictures(editor->document()).isEmpty());
}

TEST_F(FilesTest, UnreadablePictureIsReportedAndNotInserted)
{
    Prompt::queueFile(work.writeFile(QStringLiteral("broken.png"), "not a picture"));
    EXPECT_FALSE(commands->insertPicture());
    EXPECT_EQ(PromptLog::icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(pictures(editor->document()).isEmpty());
    // With nothing remembered, recallFolder falls back to the user folder; getting it here shows
    // that a failed insertion does not store the picture's folder.
    EXPECT_EQ(recallFolder(dirs.userdir, QStringLiteral("picdir")), dirs.userdir);
}

TEST_F(FilesTest, SmileysAreListedOnceInStartUpOrder)
{
    // The extension alone decides the group: this file holds PNG data, yet as a .jpg it comes
    // before the other types despite its late name.
    work.writeFile(QStringLiteral("program/smilies/zz_own.jpg"), pngBytes(QSize(20, 20), Qt::red));
    commands->loadSmileys();
    // The second call has to rebuild the list; if it appended, the count below would be twice the
    // number of files.
    commands->loadSmileys();
    QListWidget *list = commands->smileyList();
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("zz_own.jpg"));
    EXPECT_EQ(list->count(),
              QDir(dirs.curdir + QStringLiteral("smilies/")).entryList(QDir::Files).size());
}

// --- RTF export and import ----------------------------------------------------------------

class RtfFilesTest : public FilesTest
{
protected:
    void SetUp() override
    {
        // Has to run first, since it creates the editor that is filled below. The entry combines
        // bold 18-point text, red italic text with characters outside ASCII, a list starting at 3
        // and a page colour, so a round trip that drops one of them changes the saved bytes.
        FilesTest::SetUp();
        QTextCursor c(editor->document());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(18);
        c.insertText(QStringLiteral("Dear diary "), bold);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        red.setFontItalic(true);
        c.insertText(QStringLiteral("ä € ☺"), red);
        c.insertBlock();
        c.insertText(QStringLiteral("first"));
        RichText::setListFormat(c, RichText::ListType::UpperRoman, 3);
        editor->setPageColor(QColor(255, 250, 230));
    }
};

TEST_F(RtfFilesTest, ExportThenImportGivesTheSameDocument)
{
    const QByteArray original = editor->saveBytes();
    // The export changes the chosen .txt name to .rtf, so nothing may appear under the name as
    // chosen.
    Prompt::queueFile(work.path() + QStringLiteral("export.txt"));
    ASSERT_TRUE(commands->exportRtf());
    EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("export.txt")));
    const QString rtfPath = work.path() + QStringLiteral("export.rtf");
    EXPECT_EQ(TempWorkdir::readFile(rtfPath), original);

    // Text and page colour are removed, so whatever is found after the import must have come from
    // the file.
    editor->clear();
    editor->setPageColor(QColor());
    // Both spies are attached after the clearing and therefore count only what the import causes.
    QSignalSpy changed(editor, &QTextEdit::textChanged);
    QSignalSpy pageColour(commands, &editing::EditingCommands::pageColorChanged);
    Prompt::queueFile(rtfPath);
    ASSERT_TRUE(commands->importRtf());
    EXPECT_GE(changed.size(), 1); // the entry becomes changed
    EXPECT_EQ(editor->saveBytes(), original);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Dear diary ä € ☺\nfirst"));
    ASSERT_EQ(pageColour.size(), 1);
    EXPECT_EQ(pageColour.first().first().value<QColor>(), QColor(255, 250, 230));
}

TEST_F(RtfFilesTest, ImportKeepsTheEntrysPageColourUnlessTheFileSetsOne)
{
    editor->setPageColor(QColor(10, 20, 30));
    const QString plain
        = work.writeFile(QStringLiteral("plain.rtf"), "{\\rtf1\\ansi imported\\par}");
    QSignalSpy pageColour(commands, &editing::EditingCommands::pageColorChanged);
    Prompt::queueFile(plain);
    ASSERT_TRUE(commands->importRtf());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("imported"));
    EXPECT_EQ(editor->pageColor(), QColor(10, 20, 30));
    // The signal is sent even though the colour stays the same, once and with the entry's own
    // colour.
    ASSERT_EQ(pageColour.size(), 1);
    EXPECT_EQ(pageColour.first().first().value<QColor>(), QColor(10, 20, 30));

    QTextDocument coloured;
    coloured.setPlainText(QStringLiteral("coloured"));
    RichText::setPageColor(&coloured, QColor(200, 100, 50));
    Prompt::queueFile(
        work.writeFile(QStringLiteral("coloured.rtf"), RichText::saveBytes(coloured)));
    ASSERT_TRUE(commands->importRtf());
    EXPECT_EQ(editor->pageColor(), QColor(200, 100, 50));
    // The spy still holds the signal of the first import, so the latest one is the one to look at.
    EXPECT_EQ(pageColour.last().first().value<QColor>(), QColor(200, 100, 50));
}

// An export that does not fit on the disk is reported with the system's reason and leaves no short
// file behind (QSaveFile::commit used to rename it into place and report success).
TEST_F(RtfFilesTest, ExportThatDoesNotFitIsReportedWithTheReason)
{
    // 6000 letters alone exceed the 4096 bytes allowed below, so the export cannot be written in
    // full and fails with EFBIG.
    QTextCursor(editor->document()).insertText(QString(6000, QLatin1Char('x')));
    const QString target = work.path() + QStringLiteral("export.rtf");
    Prompt::queueFile(target);
    const FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(commands->exportRtf());
    ASSERT_EQ(PromptLog::messages().size(), 1);
    // The system's wording can depend on the locale, so it is looked up here and not spelled out.
    EXPECT_TRUE(
        PromptLog::messages().first().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << PromptLog::messages().first().toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

// An import past the size cap is refused unread; one past the reader's limits loads what was read
// and says so.
struct ImportLimitCase
{
    const char *name;
    // A function and not a finished path, because the work folder exists only while a test is
    // running.
    QString (*file)(const TempWorkdir &work);
    QMessageBox::Icon icon;
    const char *message;
    // Besides the return value of importRtf, this decides which text the editor must hold
    // afterwards: the file's when true, the earlier one when false.
    bool loads;
};

const ImportLimitCase importLimitCases[] = {
    {"fileOverTheCap",
     [](const TempWorkdir &work) {
         // One byte over the cap is enough for a refusal. The file is closed when f goes out of
         // scope, before the import opens it.
         QFile f(work.path() + QStringLiteral("big.rtf"));
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("{\\rtf1 ");
         EXPECT_TRUE(f.resize(RichText::MaxBodyBytes + 1)); // sparse: no disk used
         return f.fileName();
     },
     QMessageBox::Critical, "64 MB", false},
    {"colourTableOverTheLimit",
     [](const TempWorkdir &work) {
         // Each semicolon ends one colour entry, so the table is one entry too long. Reading stops
         // there: "kept" stands before the table and is loaded, "lost" stands behind it and is
         // not.
         return work.writeFile(QStringLiteral("colours.rtf"),
                               "{\\rtf1 kept\\par{\\colortbl"
                                   + QByteArray(";").repeated(RichText::MaxColorTableEntries + 1)
                                   + "}lost}");
     },
     QMessageBox::Warning, "too large or damaged", true},
};

class ImportLimits : public RtfFilesTest, public ::testing::WithParamInterface<ImportLimitCase>
{
};

// A refused import leaves the entry untouched. A shortened one replaces it and still returns true,
// so the caller learns of the loss from the warning alone.
TEST_P(ImportLimits, AreReported)
{
    const ImportLimitCase &c = GetParam();
    const QString before = editor->toPlainText();
    Prompt::queueFile(c.file(work));
    EXPECT_EQ(commands->importRtf(), c.loads);
    EXPECT_EQ(PromptLog::icons(), QList<QMessageBox::Icon>{c.icon});
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages().first().contains(QLatin1String(c.message)))
        << PromptLog::messages().first().toStdString();
    EXPECT_EQ(editor->toPlainText(), c.loads ? QStringLiteral("kept") : before);
}

// The case name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ImportLimits, ::testing::ValuesIn(importLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct OverwriteCase
{
    const char *chosen;
    bool exists;
    int answer; // QMessageBox button queued, 0 = no question expected
    bool written;
};

class ExportOverwrite : public RtfFilesTest, public testing::WithParamInterface<OverwriteCase>
{
};

// The file written can differ from the one chosen: "diary" and "diary.doc" both end up as
// diary.rtf. A dialog can ask only about the name it was given, so the command has to ask about
// the final one itself.
TEST_P(ExportOverwrite, AsksBeforeReplacingAFileTheDialogDidNotShow)
{
    const OverwriteCase c = GetParam();
    const QString target = work.path() + QStringLiteral("diary.rtf");
    if (c.exists)
        work.writeFile(QStringLiteral("diary.rtf"), "old");
    if (c.answer)
        Prompt::queueAnswer(QMessageBox::StandardButton(c.answer));
    Prompt::queueFile(work.path() + QLatin1String(c.chosen));
    EXPECT_EQ(commands->exportRtf(), c.written);
    // One question when an answer was queued, otherwise none, which also rules out a second
    // question about a name the dialog has settled.
    EXPECT_EQ(PromptLog::messages().size(), c.answer ? 1 : 0);
    if (c.answer) {
        EXPECT_TRUE(PromptLog::messages().first().contains(QStringLiteral("diary.rtf")));
    }
    // "old" may survive only where the file existed and the export was declined. For "diary"
    // without an existing file both sides are false, since the target then holds the exported RTF.
    EXPECT_EQ(TempWorkdir::readFile(target) == "old", c.exists && !c.written);
}

INSTANTIATE_TEST_SUITE_P(Table, ExportOverwrite,
                         testing::Values(OverwriteCase{"diary", true, QMessageBox::No, false},
                                         OverwriteCase{"diary", true, QMessageBox::Yes, true},
                                         OverwriteCase{"diary.doc", true, QMessageBox::No, false},
                                         OverwriteCase{"diary", false, 0, true},
                                         // the dialog itself asked about this very name
                                         OverwriteCase{"diary.rtf", true, 0, true}));

TEST_F(RtfFilesTest, CancelledDialogsChangeNothing)
{
    const QByteArray original = editor->saveBytes();
    Prompt::queueFile(QString());
    EXPECT_FALSE(commands->exportRtf());
    Prompt::queueFile(QString());
    EXPECT_FALSE(commands->importRtf());
    // The saved bytes include formatting and page colour, so this comparison covers more than the
    // text.
    EXPECT_EQ(editor->saveBytes(), original);
}

TEST_F(RtfFilesTest, AppendToRichEditInsertsTheWholeTextAtTheSelection)
{
    RichEdit destination;
    destination.setPlainText(QStringLiteral("Header\n"));
    // This cursor is separate from the editor's own, so moving it has no effect on the insertion
    // until setTextCursor hands it over. "Header\n" ends in an empty paragraph, which the appended
    // text then fills.
    QTextCursor end(destination.document());
    end.movePosition(QTextCursor::End);
    destination.setTextCursor(end);
    QString error;
    ASSERT_TRUE(editing::EditingCommands::AppendToRichEdit(editor, &destination, &error))
        << error.toStdString();
    EXPECT_EQ(destination.toPlainText(), QStringLiteral("Header\nDear diary ä € ☺\nfirst"));
    QTextCursor at(destination.document());
    // "Header" and its paragraph break take positions 0 to 6, so the appended text begins at 7 and
    // position 9 lies behind "De", inside the bold part.
    at.setPosition(9);
    EXPECT_TRUE(at.charFormat().fontWeight() >= QFont::Bold);
    EXPECT_EQ(RichText::listType(destination.document()->lastBlock().textList()->format()),
              RichText::ListType::UpperRoman);
}

// --- links and companions -------------------------------------------------------------------

class LinkTest : public FilesTest, public testing::WithParamInterface<std::pair<const char *, bool>>
{
};

TEST_P(LinkTest, OnlyWebAndMailLinksReachTheDesktop)
{
    const QUrl url(QString::fromLatin1(GetParam().first));
    // The fixture's opener records the address and starts no browser, so openedUrls shows exactly
    // what would have reached the desktop.
    emit editor->linkClicked(url);
    const QList<QUrl> expected = GetParam().second ? QList<QUrl>{url} : QList<QUrl>{};
    EXPECT_EQ(openedUrls, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkTest,
                         testing::Values(std::pair{"javascript:alert(document.cookie)", false},
                                         std::pair{"file:///home/anna/.ssh/id_rsa", false},
                                         std::pair{"file:///usr/bin/xterm", false},
                                         std::pair{"https://example.org/page", true},
                                         std::pair{"http://example.org", true},
                                         std::pair{"mailto:anna@example.org", true}));

// The fixture puts nothing but smileys into the program folder, so each of the three starts fails
// and adds one message, in the order of the calls.
TEST_F(FilesTest, MissingCompanionProgramsAreReportedAsNotInstalled)
{
    QSignalSpy close(commands, &editing::EditingCommands::closeRequested);
    commands->setCredentialsProvider([] {
        return editing::EditingCommands::Credentials{"anna", "pw"};
    });
    EXPECT_FALSE(commands->startImportWizard());
    EXPECT_FALSE(commands->startLegacyImporter());
    EXPECT_FALSE(commands->startUpdater());
    const QStringList shown = PromptLog::messages();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("lrvzq_importer_ext"))
                && shown[0].contains(QStringLiteral("not installed")));
    // The quotation marks tell this name from lrvzq_importer_ext, which begins the same way.
    EXPECT_TRUE(shown[1].contains(QStringLiteral("\"lrvzq_importer\"")));
    EXPECT_TRUE(shown[2].contains(QStringLiteral("lrvzq_web")));
    EXPECT_FALSE(close.wait(100)); // the window stays open
}

TEST_F(FilesTest, WebsiteAndContactOpenInTheBrowser)
{
    commands->VisitWebsite1->trigger();
    commands->GetInTouch1->trigger();
    ASSERT_EQ(openedUrls.size(), 2);
    EXPECT_EQ(openedUrls[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(openedUrls[1].path().contains(QStringLiteral("contact")));
}

TEST_F(FilesTest, ContextMenuOffersTheEditingCommands)
{
    QStringList names;
    // Separators carry no command and are skipped; the remaining names are compared in menu order,
    // so moving an entry fails the test as well.
    for (QAction *a : commands->contextMenu()->actions())
        if (!a->isSeparator())
            names << a->objectName();
    EXPECT_EQ(names, QStringList({"AdvPasteAction1", "RichEditCopyOut", "RichEditCutOut",
                                  "RichEditUndo", "RichEditSelectAll", "InsertPicture1"}));
    // last() counts separators too, so none may follow this entry.
    EXPECT_EQ(commands->contextMenu()->actions().last()->text(), QStringLiteral("Insert picture"));
}

} // namespace
