/*
 * Drives the settings dialog Tset1 through its real widgets and checks what reaches user.ini, the
 * applied settings and the next dialog opened. Each test prepares the user folder and the context
 * first, then calls open(), which builds the dialog and loads the stored values. Saving hands the
 * settings to a recording target that takes the place of the main window. Message and font prompts
 * are answered or logged without a user. Hints and language are state shared by the whole process,
 * so tests that change them set them back. Two last tests cover window positions and the settings
 * read at login.
 */
#include "settings/ui/Tset1.h"
#include "settings/UserSettings.h"
#include "settings/ui/SettingsApply.h"
#include "settings/ui/WindowState.h"

#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "richtext/ui/RichEdit.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TempWorkdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace lrvzq;
using ui::Prompt;

namespace {

// Clicks a check box or radio button on its indicator, where a user clicks.
void clickBox(QAbstractButton *box)
{
    // Six pixels from the left edge and half way down lies on the indicator. The middle of a wide
    // box can lie beyond its text, where Qt ignores the click.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Keeps every settings object it is handed. Setting busy makes it report an unfinished action,
// which suppresses the confirmation message but not the applying.
class RecordingTarget : public SettingsTarget
{
public:
    QList<AppliedSettings> applied;
    bool busy = false;
    void applySettings(const AppliedSettings &s) override { applied.append(s); }
    bool finishedCurrentAction() const override { return !busy; }
};

class Tset1Test : public ::testing::Test
{
protected:
    test::TempWorkdir dir;
    SettingsContext ctx;
    RecordingTarget target;

    void SetUp() override
    {
        // The prompt queue is shared by the whole process, so answers left by an earlier test
        // would otherwise be used here.
        Prompt::clearQueue();
        ctx.userdir = dir.mkdir("alice/");
        ctx.curdir = dir.mkdir("program/");
        ctx.dBookDir = dir.mkdir("designs/");
        ctx.voices = {"Alan", "Kal", "Slt"};
        // The default design is second on purpose: a dialog that simply selected the first entry
        // would fail the test of the defaults.
        ctx.designs = {{"Blue Book", "blue.png"}, {"RazazEvazoz Izerovu", "book_1.png"}};
        ctx.online = SettingsContext::OnlineAccount{};
        // The file name is joined to the macro as adjacent literals, so LRVZQ_DATA_DIR has to be a
        // string literal ending in a slash.
        QFile::copy(LRVZQ_DATA_DIR "default_printheader.rtf",
                    ctx.curdir + "default_printheader.rtf");
    }
    // Returns the dialog loaded but not shown. Files and context have to be ready before the call,
    // because the values are read here.
    std::unique_ptr<Tset1> open()
    {
        auto d = std::make_unique<Tset1>(ctx, &target);
        d->loadsettings();
        return d;
    }
    // Builds a new reader for each call, so checks see what is stored on disk and not what a
    // dialog holds.
    UserSettings settings() const { return UserSettings(ctx.userdir); }
};

TEST_F(Tset1Test, EmptyUserIniShowsTheDefaults)
{
    auto d = open();
    EXPECT_TRUE(d->checkbox_hints->isChecked());
    EXPECT_TRUE(d->checkbox_count->isChecked());
    EXPECT_FALSE(d->checkbox_autoopen->isChecked());
    EXPECT_TRUE(d->checkbox_insertheader->isChecked());
    EXPECT_TRUE(d->checkbox_blankafterheader->isChecked());
    EXPECT_TRUE(d->checkbox_newpage->isChecked());
    EXPECT_EQ(d->spinLeft->value(), 1);
    EXPECT_EQ(d->spinRight->value(), 1);
    EXPECT_EQ(d->spinTop->value(), 1);
    EXPECT_EQ(d->spinBottom->value(), 2);
    EXPECT_EQ(d->compressionList->currentIndex(), 0);
    EXPECT_TRUE(d->autoupdate_option1->isChecked());
    EXPECT_EQ(d->designList->currentText(), "RazazEvazoz Izerovu");
    EXPECT_EQ(d->voiceList->currentIndex(), 0);
    EXPECT_TRUE(d->headerEditor->toPlainText().contains("%caption%")); // installed default
    // isHidden() is used because the dialog isn't shown: isVisible() would be false for both
    // buttons and tell nothing.
    EXPECT_FALSE(d->btn_addquest->isHidden());
    EXPECT_TRUE(d->btn_changequest->isHidden());
    EXPECT_EQ(d->btn_apply->text(), "Save && apply"); // the double ampersand shows as one
}

TEST_F(Tset1Test, SaveAndApplyStoresEveryControlAndReopensWithThem)
{
    {
        // The block destroys this dialog before the checks, so the one opened later can only get
        // its values from the disk.
        auto d = open();
        d->show();
        d->switchToTab(Tset1::User);
        clickBox(d->checkbox_autoopen);
        clickBox(d->checkbox_hints);
        clickBox(d->checkbox_fade);
        clickBox(d->checkbox_menus);
        d->compressionList->setCurrentIndex(3);
        d->switchToTab(Tset1::Printer);
        d->spinTop->setValue(0);
        d->spinBottom->setValue(5);
        clickBox(d->checkbox_newpage);
        d->headerEditor->setPlainText("Mine: ");
        // setPlainText() leaves the cursor at the start, so without this step the placeholder
        // would land before "Mine: ".
        d->headerEditor->moveCursor(QTextCursor::End);
        d->insertPlaceholder("%entry_total%");
        d->voiceList->setCurrentIndex(2);
        d->designList->setCurrentIndex(0);
        d->switchToTab(Tset1::Internet);
        // The options are stored from 0, so the third one is expected as interval 2 further down.
        clickBox(d->autoupdate_option3);
        clickBox(d->checkbox_activeonline);
        QTest::keyClicks(d->mailEdit, "me@example.org");
        QTest::mouseClick(d->btn_apply, Qt::LeftButton);
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_SETTINGSAPPLIED)});
    ASSERT_EQ(target.applied.size(), 1);
    const AppliedSettings &a = target.applied.first();
    // Each click flips the default: hints and the fade effect were on and go off, saving the menus
    // was off and goes on.
    EXPECT_FALSE(a.showHints);
    EXPECT_FALSE(hintsEnabled());
    EXPECT_TRUE(a.saveMenus);
    EXPECT_FALSE(a.animations);
    EXPECT_EQ(a.voiceIndex, 2);

    const UserSettings s = settings();
    EXPECT_TRUE(s.readBool(UserKeys::autoload));
    EXPECT_EQ(s.compressionLevel(), 3);
    // The last two numbers are top and bottom, the two that were changed; the first two keep their
    // default of 1.
    EXPECT_EQ(s.printMargins(), (PrintMargins{1, 1, 0, 5}));
    EXPECT_EQ(s.readText(UserKeys::selVoice), "Slt");
    EXPECT_EQ(s.designName(), "Blue Book");
    EXPECT_EQ(s.readInt(UserKeys::updateInterval), 2);
    EXPECT_EQ(s.readEncrypted(UserKeys::onlineMail), "me@example.org");
    EXPECT_TRUE(s.readBool(UserKeys::onlineActive));

    auto again = open();
    EXPECT_TRUE(again->checkbox_autoopen->isChecked());
    EXPECT_FALSE(again->checkbox_hints->isChecked());
    EXPECT_EQ(again->compressionList->currentIndex(), 3);
    EXPECT_FALSE(again->checkbox_newpage->isChecked());
    EXPECT_EQ(again->headerEditor->toPlainText(), "Mine: %entry_total%");
    EXPECT_TRUE(again->autoupdate_option3->isChecked());
    EXPECT_EQ(again->voiceList->currentText(), "Slt");
    // Saving switched hints off for the whole process, so they are switched on again for the tests
    // that follow.
    setHintsEnabled(true);
}

// A header template that does not fit on the disk: the save fails with the system's reason and the
// template saved before stays (QSaveFile::commit used to rename the short file into place).
TEST_F(Tset1Test, HeaderThatDoesNotFitKeepsTheOldOneAndSaysWhy)
{
    auto d = open();
    d->headerEditor->setPlainText("Old header");
    QString error;
    // A first save without the limit creates the header that has to survive the failing one.
    ASSERT_TRUE(d->savesettings(&error)) << error.toStdString();
    const QString header = ctx.userdir + "default_printheader.rtf";
    const QByteArray old = test::TempWorkdir::readFile(header);
    ASSERT_FALSE(old.isEmpty());

    // 6000 characters can't fit below the limit of 4096 bytes, while the small user.ini still can,
    // so it is the header that fails.
    d->headerEditor->setPlainText(QString(6000, QLatin1Char('x')));
    const test::FileSizeLimit limit(4096); // above user.ini, below the new header
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(d->savesettings(&error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(test::TempWorkdir::readFile(header), old);
}

TEST_F(Tset1Test, CancelWritesNothingAndBusyMainWindowGetsNoConfirmation)
{
    {
        auto d = open();
        clickBox(d->checkbox_autoopen);
        QTest::mouseClick(d->btn_cancel, Qt::LeftButton);
    }
    // Neither loading nor cancelling may create the file, so even a missing user.ini stays
    // missing.
    EXPECT_FALSE(QFile::exists(ctx.userdir + "user.ini"));
    target.busy = true;
    auto d = open();
    d->saveAndApply();
    EXPECT_TRUE(test::PromptLog::messages().isEmpty());
    // The settings are applied all the same; a busy main window only goes without the message.
    EXPECT_EQ(target.applied.size(), 1);
}

TEST_F(Tset1Test, StoredValuesInOtherCaseOrOutOfRange)
{
    // The names differ from the installed ones only in case and still select them. Level 9 and
    // interval 7 are out of range, so the defaults are shown in place of an empty selection.
    dir.writeFile("alice/user.ini",
                  "[Voices]\nselVoice=kal\n[General]\ncompressionlevel=9\n[Updates]\ninterval=7\n"
                  "[DD]\nname=blue book\n");
    auto d = open();
    EXPECT_EQ(d->voiceList->currentText(), "Kal");
    EXPECT_EQ(d->compressionList->currentIndex(), 0);
    EXPECT_TRUE(d->autoupdate_option1->isChecked());
    EXPECT_EQ(d->designList->currentText(), "Blue Book");
    d->saveAndApply();
    EXPECT_EQ(settings().readInt(UserKeys::compressionlevel), 0); // never -1
    dir.writeFile("alice/user.ini", "[Voices]\nselVoice=Removed Voice\n");
    // A stored voice that isn't installed falls back to the first one in the list, unlike a
    // design, which then selects nothing.
    EXPECT_EQ(open()->voiceList->currentText(), "Alan");
}

// A stored design that is no longer installed selects nothing and stays stored; the preview of a
// name shows the first design of that name, as the book view uses it.
TEST_F(Tset1Test, DesignNoLongerInstalledStaysAndPreviewTakesTheFirstOfAName)
{
    ctx.designs = {{"Twin", "wide.png"}, {"Twin", "tall.png"}};
    QImage wide(80, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(ctx.dBookDir + "wide.png"));
    // Turning the 80 by 20 picture gives one of 20 by 80, so the shape of the preview tells which
    // of the two files was used.
    ASSERT_TRUE(wide.transformed(QTransform().rotate(90)).save(ctx.dBookDir + "tall.png"));
    dir.writeFile("alice/user.ini", "[DD]\nname=Gone Book\n");
    auto d = open();
    EXPECT_EQ(d->designList->currentIndex(), -1);
    // With nothing selected the save must leave the stored name alone and not overwrite it with an
    // empty one.
    d->saveAndApply();
    EXPECT_EQ(settings().designName(), "Gone Book");

    // Picks the second "Twin", whose own picture is tall. The preview still has to be wide, since
    // the lookup goes by name and takes the first match.
    d->designList->setCurrentIndex(1);
    const QPixmap preview = d->designPicture->pixmap();
    ASSERT_FALSE(preview.isNull());
    EXPECT_GT(preview.width(), preview.height());
}

TEST_F(Tset1Test, PagesShowOnlyWhenPicked)
{
    auto d = open();
    // Before a page is picked the stack shows a page that belongs to no tab, and the current tab
    // is -1.
    EXPECT_EQ(d->currentTab(), -1);
    QWidget *none = d->pages->currentWidget();
    d->show();
    auto *printer = d->findChild<QToolButton *>("btn_printer");
    ASSERT_TRUE(printer);
    QTest::mouseClick(printer, Qt::LeftButton);
    EXPECT_EQ(d->currentTab(), Tset1::Printer);
    EXPECT_NE(d->pages->currentWidget(), none);
    EXPECT_TRUE(d->spinTop->isVisible());
    d->switchToTab(Tset1::General);
    EXPECT_TRUE(d->btn_font->isVisible());
    EXPECT_FALSE(d->spinTop->isVisible());
}

TEST_F(Tset1Test, HeaderPreviewExpandsForAnOpenedEntryOnly)
{
    {
        auto d = open();
        d->insertPlaceholder("%caption%");
        EXPECT_TRUE(d->box_printerpreview->isHidden());
        EXPECT_TRUE(d->headerPreview->toPlainText().isEmpty());
    }
    ctx.entryOpened = true;
    // Braces group text in RTF, so a title put into the header unescaped would lose them.
    ctx.openedEntry.title = "Trip {north}";
    ctx.openedEntry.entryNumber = 2;
    ctx.openedEntry.entryTotal = 3;
    ctx.openedEntry.day = QDate(2013, 5, 12);
    auto d = open();
    EXPECT_FALSE(d->box_printerpreview->isHidden());
    d->headerEditor->clear();
    for (QAction *a : d->placeholderMenu->actions()) {
        // The menu entries are found by object name, as their captions depend on the language.
        // Title and number are inserted one after the other without a space, which gives "Trip
        // {north}2".
        if (a->objectName() == "popup_inserttitle" || a->objectName() == "popup_insertentrynumber")
            a->trigger();
    }
    EXPECT_EQ(d->headerPreview->toPlainText(), "Trip {north}2");
    // Restore default brings the installed header back.
    for (QAction *a : d->placeholderMenu->actions()) {
        if (a->objectName() == "popup_default")
            a->trigger();
    }
    EXPECT_TRUE(d->headerEditor->toPlainText().contains("%date_dayofentry_long%"));
    EXPECT_TRUE(d->headerPreview->toPlainText().startsWith("Trip {north}"));
    // Building the preview must leave no temporary file behind in the user's folder.
    const QStringList leftovers = QDir(ctx.userdir).entryList({"*tmp*"}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty());
}

// With a German interface the shipped German template is the default, and its preview dates are
// German whatever the system's locale.
TEST_F(Tset1Test, GermanInterfaceGetsTheGermanHeaderAndDates)
{
    QFile::copy(LRVZQ_DATA_DIR "default_printheader_de_DE.rtf",
                ctx.curdir + "default_printheader_de_DE.rtf");
    // The language has to be set before the dialog is opened, as the default header is chosen
    // while loading. It holds for the whole process, so the test ends with a reset.
    LangContext::configure(dir.mkdir("lang/"), ctx.userdir, QStringLiteral("de_DE"));
    ctx.entryOpened = true;
    ctx.openedEntry.day = QDate(2013, 5, 12);
    auto d = open();
    EXPECT_TRUE(d->headerEditor->toPlainText().contains("Eintrag %entry_number% von"));
    EXPECT_TRUE(d->headerPreview->toPlainText().contains("Sonntag, 12. Mai 2013"));
    LangContext::reset();
}

TEST_F(Tset1Test, DefaultFontIsStoredAtOnceKeepingItsColour)
{
    // An unreadable font text brings up the error message, and the built-in default takes its
    // place as the starting font.
    dir.writeFile("alice/user.ini", "[defaultfont]\nfont=garbage\n");
    auto d = open();
    QFont chosen("DejaVu Serif", 13);
    chosen.setBold(true);
    // The answer must be queued before the call, which asks for the font and returns only when it
    // has one.
    Prompt::queueFont(chosen);
    d->changeDefaultFont();
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_ERRORLOADINGFONT)});
    // Family, size and bold come from the chosen font and the colour name from the default it
    // replaced. Nothing was saved through the dialog, so the value was written directly.
    EXPECT_EQ(settings().readText(UserKeys::defaultFont), "DejaVu Serif,13,1000,clWindowText");
}

TEST(WindowState, RestoresOnlyWhenSwitchedOnAndIgnoresGeometryWhenMaximised)
{
    test::TempWorkdir dir;
    const QString userdir = dir.mkdir("u/");
    QWidget w;
    w.setObjectName("overview1");
    w.setGeometry(10, 20, 300, 200);
    saveWindowState(&w, userdir);
    // The first number is the window state, 0 for normal and 2 for maximised, followed by x, y,
    // width and height.
    EXPECT_EQ(UserSettings(userdir).windowGeometry("overview1", {}),
              (WindowGeometry{0, 10, 20, 300, 200}));

    ASSERT_TRUE(UserSettings(userdir).writeWindowGeometry("overview1", {0, 50, 60, 400, 250}));
    restoreWindowState(&w, userdir); // savewindowpos is off
    EXPECT_EQ(w.geometry(), QRect(10, 20, 300, 200));

    ASSERT_TRUE(UserSettings(userdir).writeBool(UserKeys::savewindowpos, true));
    restoreWindowState(&w, userdir);
    EXPECT_EQ(w.geometry(), QRect(50, 60, 400, 250));

    ASSERT_TRUE(UserSettings(userdir).writeWindowGeometry("overview1", {2, 1, 1, 10, 10}));
    restoreWindowState(&w, userdir);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // The stored 10 by 10 is ignored for a maximised window, so the earlier size remains.
    EXPECT_EQ(w.geometry().size(), QSize(400, 250));
}

TEST(AppliedSettings, FromUserIniAtLogin)
{
    test::TempWorkdir dir;
    dir.writeFile("u/user.ini",
                  "[General]\nautosave=1\nsaveMenues=1\nlastMenu=2\nlastTab=3\nshowentrycount=0\n"
                  "deactivateani=1\n[UI]\ntooltips=0\n[Voices]\nselVoice=SLT\n");
    // The voice matches without regard to case and gives its position, so "SLT" becomes 1.
    // deactivateani is stored the other way round: 1 means no animations.
    const AppliedSettings a = AppliedSettings::fromUserIni(dir.path() + "u/", {"Alan", "Slt"});
    EXPECT_TRUE(a.autoSaveDiary);
    EXPECT_TRUE(a.saveMenus);
    EXPECT_EQ(a.lastMenu, 2);
    EXPECT_EQ(a.lastTab, 3);
    EXPECT_FALSE(a.showEntryCount);
    EXPECT_FALSE(a.animations);
    EXPECT_FALSE(a.showHints);
    EXPECT_EQ(a.voiceIndex, 1);
    // With no voices installed there is no valid position, and the result is -1 rather than 0.
    EXPECT_EQ(voiceIndexFor({}, "x"), -1);
}

} // namespace
