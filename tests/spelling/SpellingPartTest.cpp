/*
 * Drives the spelling part as a user would, through its actions, its dictionary list, the check
 * dialog and the manager, on a host with a real text editor. Setup writes a package, logs a user
 * in, creates the part and fills its list; selecting an entry there enables the check and is
 * remembered for the user. The check then walks through the text and stops in a dialog that does
 * not block, and each button moves it on to the next misspelt word or to the end. Questions and
 * file choices are answered from a queue, which has to be filled before the click that asks.
 */
#include "spelling/ui/SpellingPart.h"
#include "spelling/WordLists.h"
#include "spelling/ui/SpellHighlighter.h"
#include "spelling/ui/TaddDicLangs1.h"
#include "spelling/ui/TspellCheckDialog1.h"

#include "platform/ui/Prompt.h"
#include "richtext/RtfWriter.h"
#include "settings/UserSettings.h"
#include "tests/spelling/SpellFixtures.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkdir.h"
#include "tests/support/TestHost.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// Stands in for the main window: it offers one editor and collects the status messages, so that a
// test can read how a check ended.
class SpellHost : public TestHost
{
public:
    // A child of the window in the base class. Members go before the base, so the editor is
    // destroyed first and takes itself off the window, which then does not delete it again.
    QTextEdit edit{&window};
    QStringList statuses;
    // The interface is const but hands out an editor that can be changed, hence the cast.
    QTextEdit *editor() const override { return const_cast<QTextEdit *>(&edit); }
    void showStatus(const QString &text, int) override { statuses.append(text); }
};

// Ids, not captions: the file name for a package and the prefix system: for a system dictionary.
const QString kPackage = QStringLiteral("de_small.oxt");
const QString kSystemDe = QStringLiteral("system:de_DE");

class SpellingUi : public ::testing::Test
{
protected:
    TempWorkdir work;
    SpellHost host;
    // Refers to host, so it has to go first. TearDown resets it while host is still whole.
    std::unique_ptr<SpellingPart> part;

    void SetUp() override
    {
        // The queue is shared by all tests in the process; an answer left over from one would be
        // given to a question of the next.
        ui::Prompt::clearQueue();
        host.doc.dirs().dicDir = work.mkdir(QStringLiteral("dics/"));
        ASSERT_TRUE(writeLatin1GermanPackage(host.doc.dirs().dicDir + kPackage));
        LoggedInUser user;
        user.username = QStringLiteral("anna");
        user.userdir = work.mkdir(QStringLiteral("work/anna/"));
        host.doc.logIn(user);
        part = std::make_unique<SpellingPart>(host, QStringList{kSystemDir});
        // The package has to be in the folder by now, because the list shows what is there at the
        // time of the call.
        part->fillDictionaryList();
    }
    void TearDown() override { part.reset(); }

    QString userdir() const { return host.doc.user().userdir; }
    // Selects by id, since the index of an entry depends on which system dictionaries the machine
    // has. It relies on dicInfoArray and the list having the same order, and the id has to be
    // listed. A failed ASSERT leaves this helper, not the calling test.
    void select(const QString &id)
    {
        for (int i = 0; i < part->dicInfoArray().size(); ++i) {
            if (part->dicInfoArray().at(i).id() == id)
                part->dictionaryList()->setCurrentIndex(i);
        }
        ASSERT_EQ(part->dicInfoArray().at(part->dictionaryList()->currentIndex()).id(), id);
    }
    // Null until a check has found its first misspelt word; afterwards the dialog is kept and
    // merely hidden.
    TspellCheckDialog1 *dialog() const { return part->checkDialog(); }
    QStringList suggestions() const
    {
        QStringList out;
        for (int i = 0; i < dialog()->suggestionList()->count(); ++i)
            out.append(dialog()->suggestionList()->item(i)->text());
        return out;
    }
    void choose(const QString &suggestion)
    {
        const auto items = dialog()->suggestionList()->findItems(suggestion, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << suggestion.toStdString();
        dialog()->suggestionList()->setCurrentItem(items.first());
    }
    // The ranges the highlighter marks in the block that holds position.
    QList<QTextLayout::FormatRange> marks(int position) const
    {
        // The highlighter puts its formats on the layout of the block, not into the document, so
        // they have to be read here and not from the character formats.
        return host.edit.document()->findBlock(position).layout()->formats();
    }
};

// Runs the same check with the system dictionary and with the package, which differ in their
// encoding.
class GermanCheck : public SpellingUi, public ::testing::WithParamInterface<QString>
{
};

TEST_P(GermanCheck, SuggestionsIgnoreAlwaysAndCorrectAlwaysLastIntoTheNextCheck)
{
    select(GetParam());
    EXPECT_TRUE(part->checkAction()->isEnabled());
    // Selecting is enough to store the choice; the caption is saved, not the id.
    EXPECT_EQ(UserSettings(userdir()).readText(UserKeys::spelling),
              part->dictionaryList()->currentText());
    host.edit.setPlainText(QStringLiteral("Heute ist schön und Grüsse\nStrasse Tag Grüße\n"));

    part->checkAction()->trigger();
    ASSERT_TRUE(dialog() && dialog()->isVisible());
    EXPECT_EQ(dialog()->wort, QStringLiteral("Grüsse"));
    // Heute, ist, schön and und with a space after each take 6 + 4 + 6 + 4 = 20 characters, so
    // Grüsse starts at 20.
    EXPECT_EQ(dialog()->textPosition, 20);
    EXPECT_EQ(dialog()->langID, 1031);
    EXPECT_TRUE(suggestions().contains(QStringLiteral("Grüße")));
    EXPECT_FALSE(dialog()->correctAllButton()->isEnabled()); // nothing selected yet
    EXPECT_TRUE(
        dialog()->contextLine()->toPlainText().contains(QStringLiteral("schön und Grüsse")));
    choose(QStringLiteral("Grüße"));
    // Replaces the word, records the pair in the replacement list and goes on. The text gets one
    // character shorter, so Strasse moves from 27 to 26 and the walk has to follow.
    QTest::mouseClick(dialog()->correctAllButton(), Qt::LeftButton);

    // The word at the end of the first line and the first of the next are two words.
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->wort, QStringLiteral("Strasse"));
    QTest::mouseClick(dialog()->ignoreAllButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Spell checking finished."));
    EXPECT_EQ(host.edit.toPlainText(),
              QStringLiteral("Heute ist schön und Grüße\nStrasse Tag Grüße\n"));
    // Read from the file of the user, so Ignore always has been written at once and not just kept
    // in memory.
    EXPECT_EQ(readIgnoreList(userdir(), 1031), QStringList{QStringLiteral("Strasse")});

    // The next check skips the ignored word in any case and offers the recorded correction first;
    // the replacement list does not correct by itself.
    host.edit.setPlainText(QStringLiteral("STRASSE und Grüsse\n"));
    part->checkAction()->trigger();
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->wort, QStringLiteral("Grüsse"));
    // Selected without a call to choose(): the recorded pair picks the suggestion, whereas in the
    // first check nothing was selected.
    EXPECT_EQ(dialog()->selectedSuggestion(), QStringLiteral("Grüße"));
    QTest::mouseClick(dialog()->correctThisButton(), Qt::LeftButton);
    EXPECT_EQ(host.edit.toPlainText(), QStringLiteral("STRASSE und Grüße\n"));
    // Still the one pair from the first check: correcting a single word records nothing.
    EXPECT_EQ(readReplacements(userdir(), 1031).size(), 1);
}

// The names are given by hand because the ids hold characters that a test name may not have.
INSTANTIATE_TEST_SUITE_P(Dictionaries, GermanCheck, ::testing::Values(kSystemDe, kPackage),
                         [](const auto &info) {
                             return info.param == kPackage ? std::string("Package")
                                                           : std::string("System");
                         });

TEST_F(SpellingUi, ACorrectionIsNotAppliedWhenTheEntryChangedMeanwhile)
{
    select(kPackage);
    host.edit.setPlainText(QStringLiteral("Tag Grüsse\n"));
    part->checkAction()->trigger();
    ASSERT_TRUE(dialog()->isVisible());
    ASSERT_EQ(dialog()->textPosition, 4);
    // The dialog does not block the window: the user types in front of the word.
    QTextCursor cursor(host.edit.document());
    // A new cursor stands at 0, so the four characters go in front and Grüsse moves from 4 to 8.
    // The dialog still holds 4, where six characters now read "Tag Gr". That is not the word it
    // shows, so the click must not replace anything.
    cursor.insertText(QStringLiteral("ich "));
    choose(QStringLiteral("Grüße"));
    QTest::mouseClick(dialog()->correctThisButton(), Qt::LeftButton);
    EXPECT_EQ(host.edit.toPlainText(), QStringLiteral("ich Tag Grüsse\n"));
    // The walk looked again and found the word where it is now.
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->textPosition, 8);
    // Has to be chosen again, since the dialog has been filled anew for the word at 8.
    choose(QStringLiteral("Grüße"));
    QTest::mouseClick(dialog()->correctThisButton(), Qt::LeftButton);
    EXPECT_EQ(host.edit.toPlainText(), QStringLiteral("ich Tag Grüße\n"));
}

TEST_F(SpellingUi, ADictionaryThatDoesNotLoadIsReportedNotTakenForACleanText)
{
    // The header is fine, so the package can be listed and selected, but x.dic does not start with
    // a word count and the load fails.
    ASSERT_TRUE(
        writeZip(host.doc.dirs().dicDir + QStringLiteral("broken.oxt"),
                 {{QStringLiteral("description.xml"),
                   descriptionXml({{QStringLiteral("en"), QStringLiteral("Broken")}})},
                  {QStringLiteral("dictionaries.xcu"),
                   dictionariesXcu(QStringLiteral("%origin%/x.aff"),
                                   QStringLiteral("%origin%/x.dic"), QStringLiteral("fr-FR"))},
                  {QStringLiteral("x.aff"), "SET UTF-8\n"},
                  {QStringLiteral("x.dic"), "garbage"}}));
    // Needed because SetUp filled the list before this package existed.
    part->fillDictionaryList();
    select(QStringLiteral("broken.oxt"));
    host.edit.setPlainText(QStringLiteral("Bonjour\n"));
    QStringList messages;
    // Set after the selection, so that just the messages of checkSpelling are counted.
    ui::Prompt::setMessageObserver(
        [&](QMessageBox::Icon, const QString &text) { messages.append(text); });
    ui::Prompt::queueAnswer(QMessageBox::Ok);
    EXPECT_EQ(part->checkSpelling(&host.edit, QStringLiteral("broken.oxt"), 0),
              SpellingPart::CheckResult::Failed);
    // Taken off before the ASSERT below: the observer refers to the local messages, and an early
    // return would leave it pointing to a list that is gone.
    ui::Prompt::setMessageObserver(nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("x.dic")));
    EXPECT_NE(host.statuses.last(), QStringLiteral("Spell checking finished."));
    // No dialog was made, so the unknown state of the words was not shown as a spelling error
    // either.
    EXPECT_EQ(dialog(), nullptr);
}

// Space, hyphens, dots and semicolons are all separators, so the walk finds nothing to check and
// the dialog is not even created.
TEST_F(SpellingUi, TextWithoutWordsFinishesAtOnce)
{
    select(kPackage);
    host.edit.setPlainText(QStringLiteral(" -- ... ;;\n"));
    part->checkAction()->trigger();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Spell checking finished."));
}

TEST_F(SpellingUi, LoginSelectsTheStoredDictionaryIgnoringCase)
{
    ASSERT_TRUE(UserSettings(userdir()).writeText(UserKeys::spelling,
                                                  QStringLiteral("DEUTSCH (deutschland) [de_DE]")));
    // SetUp has already logged in, so the signal is sent by hand to make the part read the stored
    // caption again. The suffix [de_DE] tells the system entry from the package, whose caption is
    // otherwise the same.
    emit host.doc.userLoggedIn();
    EXPECT_EQ(part->dicInfoArray().at(part->dictionaryList()->currentIndex()).id(), kSystemDe);
    EXPECT_TRUE(part->checkAction()->isEnabled());
    ASSERT_TRUE(
        UserSettings(userdir()).writeText(UserKeys::spelling, QStringLiteral("Klingonisch")));
    emit host.doc.userLoggedIn();
    // An unknown caption clears the selection instead of keeping the one before, and without a
    // dictionary there is nothing to check with.
    EXPECT_EQ(part->dictionaryList()->currentIndex(), -1);
    EXPECT_FALSE(part->checkAction()->isEnabled());
}

TEST_F(SpellingUi, TheManagerRefusesTheDialogsDictionaryAndUnloadsTheOneItRemoves)
{
    select(kPackage);
    host.edit.setPlainText(QStringLiteral("Grüsse\n"));
    part->checkAction()->trigger();
    ASSERT_TRUE(dialog()->isVisible());
    ASSERT_EQ(part->engine().loadedId(), kPackage);

    ModalDriver driver;
    // findText compares the whole caption here, so the package is not confused with the entry that
    // has [de_DE] at its end. For a missing caption it gives -1, which clears the selection.
    const auto pick = [](TaddDicLangs1 *m, const QString &name) {
        m->installedList()->setCurrentIndex(m->installedList()->findText(name));
    };
    // Registered before the action is triggered, because trigger() returns only after the manager
    // has been closed. The callback therefore ends with accept().
    driver.expect(QStringLiteral("TaddDicLangs1"), [&](QWidget *w) {
        auto *m = static_cast<TaddDicLangs1 *>(w);
        pick(m, QStringLiteral("Deutsch (Deutschland)"));
        EXPECT_TRUE(
            m->descriptionText()->toPlainText().startsWith(QStringLiteral("Name: Small German")));
        EXPECT_FALSE(m->removeButton()->isEnabled()); // the check dialog uses it
        EXPECT_FALSE(m->remark()->text().isEmpty());
        pick(m, QStringLiteral("Deutsch (Deutschland) [de_DE]"));
        EXPECT_FALSE(m->removeButton()->isEnabled()); // a system dictionary
        m->accept();
    });
    part->managerAction()->trigger();
    EXPECT_TRUE(QFile::exists(host.doc.dirs().dicDir + kPackage));

    // Ending the check releases the dictionary, so the same package can be removed the next time
    // the manager opens.
    QTest::mouseClick(dialog()->abortButton(), Qt::LeftButton);
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Spell checking has been aborted."));
    driver.expect(QStringLiteral("TaddDicLangs1"), [&](QWidget *w) {
        auto *m = static_cast<TaddDicLangs1 *>(w);
        pick(m, QStringLiteral("Deutsch (Deutschland)"));
        ASSERT_TRUE(m->removeButton()->isEnabled());
        // Queued before the click, since the confirmation is asked while the click is being
        // handled.
        ui::Prompt::queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(m->removeButton(), Qt::LeftButton);
        EXPECT_FALSE(part->engine().isLoaded()); // let go before the file went
        EXPECT_EQ(m->installedList()->findText(QStringLiteral("Deutsch (Deutschland)")), -1);
        m->accept();
    });
    part->managerAction()->trigger();
    EXPECT_FALSE(QFile::exists(host.doc.dirs().dicDir + kPackage));
    // The list is rebuilt; the removed selection is gone and the check is off.
    EXPECT_EQ(part->dictionaryList()->currentIndex(), -1);
    EXPECT_FALSE(part->checkAction()->isEnabled());
    // Entries are looked up by their index in the list, so the two must keep the same length after
    // a rebuild.
    EXPECT_EQ(part->dicInfoArray().size(), part->dictionaryList()->count());
}

TEST_F(SpellingUi, TheManagerInstallsAPackageFromAFileAndSaysDownloadingIsNotAvailable)
{
    const QString source = work.path() + QStringLiteral("new_de.oxt");
    ASSERT_TRUE(writeLatin1GermanPackage(source));
    ModalDriver driver;
    driver.expect(QStringLiteral("TaddDicLangs1"), [&](QWidget *w) {
        auto *m = static_cast<TaddDicLangs1 *>(w);
        EXPECT_FALSE(m->notAvailableLabel()->text().isEmpty());
        ui::Prompt::queueFile(source);
        QTest::mouseClick(m->installFileButton(), Qt::LeftButton);
        EXPECT_TRUE(m->dictionariesChanged());
        m->accept();
    });
    part->managerAction()->trigger();
    EXPECT_TRUE(QFile::exists(host.doc.dirs().dicDir + QStringLiteral("new_de.oxt")));
    // Both packages have this caption and findText gives the first match; packages stand ahead of
    // the system dictionaries, hence 0. The file checked above is what shows the installation.
    EXPECT_EQ(part->dictionaryList()->findText(QStringLiteral("Deutsch (Deutschland)")), 0);
    EXPECT_EQ(part->dicInfoArray().size(), part->dictionaryList()->count());
}

TEST_F(SpellingUi, TypingUnderlinesAMisspeltWordWithoutChangingTheEntryOrItsRtf)
{
    host.edit.setHtml(QStringLiteral("<p><b>Heute</b> ist <i>schön</i></p>"));
    // The starting point for the checks below. The spy is made after setHtml, so that loading the
    // text does not count as a change.
    host.edit.document()->setModified(false);
    const QByteArray before = RtfWriter::write(*host.edit.document());
    QSignalSpy changed(&host.edit, &QTextEdit::textChanged);

    select(kSystemDe); // underlining is on by default
    ASSERT_TRUE(part->highlighter()->isEnabled());
    EXPECT_TRUE(marks(0).isEmpty());
    part->underlineAction()->toggle();
    part->underlineAction()->toggle();
    // Highlighting may be put off to the event loop, so a change it caused would show up only
    // after the events have run.
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(host.edit.document()->isModified());

    host.edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&host.edit, QStringLiteral(" Strasse"));
    const auto ranges = marks(0);
    ASSERT_EQ(ranges.size(), 1);
    // "Heute ist schön" has 15 characters and the typed space is at 15, so Strasse covers 16 to
    // 22.
    EXPECT_EQ(ranges.first().start, 16);
    EXPECT_EQ(ranges.first().length, 7);
    EXPECT_EQ(ranges.first().format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);

    // The marks are not text formats: the RTF is the one of the same text without them.
    const QByteArray marked = RtfWriter::write(*host.edit.document());
    part->underlineAction()->setChecked(false);
    EXPECT_TRUE(marks(0).isEmpty());
    EXPECT_EQ(RtfWriter::write(*host.edit.document()), marked);
    for (QTextBlock::iterator it = host.edit.document()->begin().begin(); !it.atEnd(); ++it)
        EXPECT_NE(it.fragment().charFormat().underlineStyle(),
                  QTextCharFormat::SpellCheckUnderline);
    // An edit with the underlining off. Typing and deleting a letter must bring back the same RTF,
    // which it would not if a mark had slipped into the character formats.
    QTest::keyClicks(&host.edit, QStringLiteral("x"));
    QTest::keyClick(&host.edit, Qt::Key_Backspace);
    EXPECT_EQ(RtfWriter::write(*host.edit.document()), marked);
    // Makes sure that the comparison can fail at all: the typed word has to show in the RTF.
    EXPECT_NE(before, marked);
}

TEST_F(SpellingUi, InstallingOnAnEntryAlreadyShownDoesNotMarkItChanged)
{
    // Has its text before the part exists, as when spelling is added to a window that already
    // shows an entry. It is declared before second, so it outlives that part.
    SpellHost other;
    other.doc.dirs().dicDir = host.doc.dirs().dicDir;
    other.edit.setPlainText(QStringLiteral("Viele Grüsse"));
    QSignalSpy changed(&other.edit, &QTextEdit::textChanged);
    SpellingPart second(other, QStringList{kSystemDir});
    second.fillDictionaryList();
    second.dictionaryList()->setCurrentIndex(
        second.dictionaryList()->findText(QStringLiteral("Deutsch (Deutschland) [de_DE]")));
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    // One mark, for Grüsse: it shows that the highlighter did run, so the zero changes above mean
    // something.
    EXPECT_EQ(other.edit.document()->findBlock(0).layout()->formats().size(), 1);
}

TEST_F(SpellingUi, TheContextMenuOffersSuggestionsAndIgnoreAlways)
{
    // The editor needs a size and a shown window, or the position of a word would not be a usable
    // point in it.
    host.window.resize(400, 200);
    host.edit.resize(400, 200);
    host.window.show();
    select(kSystemDe);
    host.edit.setPlainText(QStringLiteral("Viele Grüsse"));
    QMenu menu;
    QAction *paste = menu.addAction(QStringLiteral("Paste"));
    const QRect word = host.edit.cursorRect([&] {
        QTextCursor c(host.edit.document());
        // Grüsse covers 6 to 11, so 8 lies inside the word and not on its edge.
        c.setPosition(8);
        return c;
    }());
    part->addSuggestions(&menu, word.center());
    QStringList texts;
    for (QAction *a : menu.actions())
        texts.append(a->text());
    ASSERT_GE(texts.size(), 4);
    // Paste was added first and is now last, so the entries for the word are inserted above the
    // existing ones.
    EXPECT_EQ(menu.actions().last(), paste); // the editing items stay below
    ASSERT_TRUE(texts.contains(QStringLiteral("Grüße")));
    menu.actions().at(int(texts.indexOf(QStringLiteral("Grüße"))))->trigger();
    EXPECT_EQ(host.edit.toPlainText(), QStringLiteral("Viele Grüße"));

    host.edit.setPlainText(QStringLiteral("Viele Lorvenda"));
    QMenu second;
    // The old point can be used again because Lorvenda also starts at 6.
    part->addSuggestions(&second, word.center());
    QAction *ignore = second.findChild<QAction *>(QStringLiteral("spelling_ignore"));
    ASSERT_NE(ignore, nullptr);
    ignore->trigger();
    EXPECT_EQ(readIgnoreList(userdir(), 1031), QStringList{QStringLiteral("Lorvenda")});
    // The mark goes as soon as the word is ignored, without another edit or a new check.
    EXPECT_TRUE(marks(0).isEmpty());
}

} // namespace
