// The main window with its plugged-in parts: editing commands, settings dialog, languages.
#include "tests/mainwindow/MainWindowFixture.h"

#include "editing/ui/EditingCommands.h"
#include "editing/ui/FormattingPage.h"
#include "mainwindow/DiaryCalendar.h"
#include "mainwindow/InfoWindows.h"
#include "mainwindow/Ribbon.h"
#include "richtext/ui/RichEdit.h"
#include "settings/UserSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

namespace lrvzq::test {
namespace {

using editing::EditingCommands;

class IntegrationFixture : public MainWindowFixture
{
protected:
    EditingCommands *commands() const { return w->editingCommands(); }
    // A new window over the same working directory (a new run, or one in another language).
    void renewWindow()
    {
        const QString working = w->document().dirs().workingdir;
        w->hide();
        w = std::make_unique<Tmain1>();
        w->document().dirs().workingdir = working;
        w->entryPrompts().ask
            = [this](QWidget *, PasswordReason, const EntryInfo &) { return passwordAnswer; };
    }
    editing::FormattingPage *formatting() const
    {
        return w->ribbon()
            ->page(QStringLiteral("tab_textformatting"))
            ->findChild<editing::FormattingPage *>();
    }
    void showFormattingPage()
    {
        w->ribbon()->setCurrentIndex(w->ribbon()->pageIndex(QStringLiteral("tab_textformatting")));
        QApplication::processEvents();
    }
    void selectAll()
    {
        QTextCursor c = w->editor()->textCursor();
        c.select(QTextCursor::Document);
        w->editor()->setTextCursor(c);
    }
    bool boldAt(int position) const
    {
        QTextCursor c(w->editor()->document());
        c.setPosition(position + 1);
        return c.charFormat().fontWeight() >= QFont::Bold;
    }
};

// ---- Entry keys with the caret in the editor: each runs its command once.
struct KeyCase
{
    const char *name;
    Qt::Key key;
    void (EditingCommands::*signal)();
    QAction *(Tmain1::*action)() const;
};

class EntryKeys : public IntegrationFixture, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(EntryKeys, FireOnceWithTheCaretInTheEditor)
{
    const KeyCase c = GetParam();
    storeEntry(D1, 0, QStringLiteral("first"));
    login();
    ASSERT_TRUE(w->openEntry(0, D1));
    type(QStringLiteral("x"));
    ASSERT_TRUE(w->editor()->hasFocus());
    // One command means one dialog: a second run would show an unexpected one.
    if (c.key == Qt::Key_S)
        answers.expect(QStringLiteral("Tsavedialog1"), choose("RadioButton2"));
    else if (c.key == Qt::Key_D)
        ui::Prompt::queueAnswer(QMessageBox::No);
    else
        answers.expect(QStringLiteral("TsaveAsk1"), choose(nullptr, "CloseButton"));
    QSignalSpy fromEditor(commands(), c.signal);
    QSignalSpy fromWindow((w.get()->*c.action)(), &QAction::triggered);
    const int messagesBefore = int(PromptLog::messages().size());

    key(Qt::CTRL | c.key);

    EXPECT_EQ(fromEditor.size() + fromWindow.size(), 1);
    if (c.key == Qt::Key_S) {
        EXPECT_EQ(storedText(D1, 0), QStringLiteral("firstx"));
        EXPECT_EQ(count(D1), 1);
    } else if (c.key == Qt::Key_D) {
        EXPECT_EQ(int(PromptLog::messages().size()) - messagesBefore, 1);
        EXPECT_EQ(count(D1), 1);
    } else {
        EXPECT_TRUE(isChanged()); // cancelled: still on the edited entry
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EntryKeys,
    ::testing::Values(
        KeyCase{"Save", Qt::Key_S, &EditingCommands::saveRequested, &Tmain1::saveAction},
        KeyCase{"New", Qt::Key_N, &EditingCommands::newEntryRequested, &Tmain1::newAction},
        KeyCase{"Open", Qt::Key_O, &EditingCommands::openEntryRequested, &Tmain1::openAction},
        KeyCase{"Delete", Qt::Key_D, &EditingCommands::deleteEntryRequested,
                &Tmain1::deleteAction}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Formatting reaches the stored entry.

TEST_F(IntegrationFixture, BoldAndPageColourFromTheFormattingPageSurviveSaveAndReopen)
{
    login();
    pickDay(D1);
    type(QStringLiteral("Hello world"));
    showFormattingPage();
    selectAll();
    QTest::mouseClick(formatting()->BoldButton, Qt::LeftButton);
    commands()->setPageColour(QColor(255, 255, 204));
    EXPECT_TRUE(isChanged());
    key(Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(count(D1), 1);
    const EntryReadResult info = EntryStore(user).readEntryInfo(D1, 0);
    EXPECT_EQ(info.info.bg_color, 0xCCFFFF); // 0x00BBGGRR

    // Away to an empty page (white again), then back.
    key(Qt::CTRL | Qt::Key_N);
    EXPECT_TRUE(editorText().isEmpty());
    EXPECT_EQ(windowsColorFromColor(w->richEdit()->pageColor()), EntryInfo::DefaultBackground);
    ASSERT_TRUE(w->openEntry(0, D1));
    EXPECT_EQ(editorText(), QStringLiteral("Hello world"));
    EXPECT_TRUE(boldAt(0));
    EXPECT_TRUE(boldAt(10));
    EXPECT_EQ(w->richEdit()->pageColor(), QColor(255, 255, 204));
    EXPECT_EQ(w->richEdit()->palette().color(QPalette::Base), QColor(255, 255, 204));
    EXPECT_FALSE(isChanged());
}

TEST_F(IntegrationFixture, QuickAccessAndContextMenuAreTheEditingCommands)
{
    login();
    const QList<QAction *> quick = w->quickAccessBar()->actions();
    EXPECT_EQ(quick, commands()->quickAccessActions());
    auto *language = qobject_cast<QToolButton *>(
        w->quickAccessBar()->widgetForAction(commands()->QuickLanguage1));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->menu(), w->languageMenu());
    // The application menu's first item is the language menu, with its caption.
    auto *appMenu = w->findChild<QMenu *>(QStringLiteral("applicationMenu"));
    ASSERT_NE(appMenu, nullptr);
    EXPECT_EQ(appMenu->actions().value(0)->menu(), w->languageMenu());
    EXPECT_EQ(appMenu->actions().value(0)->text(), QStringLiteral("Select language"));
    EXPECT_EQ(w->editor()->contextMenuPolicy(), Qt::CustomContextMenu);
    // Quick save stores the new entry like the Save command.
    pickDay(D2);
    type(QStringLiteral("quick"));
    QTest::mouseClick(w->quickAccessBar()->widgetForAction(commands()->QuickSave1), Qt::LeftButton);
    EXPECT_EQ(storedText(D2, 0), QStringLiteral("quick"));
}

// ---- Settings: Save & apply reaches the running window; the account buttons open their dialogs.

TEST_F(IntegrationFixture, SettingsSaveAndApplyReachesTheWindow)
{
    login();
    ASSERT_FALSE(w->document().preferences().autoSaveDiary);
    ASSERT_TRUE(w->document().preferences().showEntryCount);
    answers.expect(QStringLiteral("set1"), [](QWidget *d) {
        click(d, "btn_security");
        click(d, "btn_changepw"); // the account dialog runs inside this answer
        click(d, "btn_user");
        click(d, "checkbox_savesettingsonquit");
        click(d, "checkbox_count");
        click(d, "btn_apply");
    });
    answers.expect(QStringLiteral("changePW1"), ModalDriver::reject);
    trigger(w->settingsGeneralAction());
    EXPECT_EQ(answers.seen(), QStringList({QStringLiteral("set1"), QStringLiteral("changePW1")}));
    EXPECT_TRUE(w->document().preferences().autoSaveDiary);
    EXPECT_FALSE(w->document().preferences().showEntryCount);
    const UserSettings stored(user.userdir);
    EXPECT_TRUE(stored.readBool(UserKeys::autosave));
    EXPECT_FALSE(stored.readBool(UserKeys::showentrycount));
    EXPECT_TRUE(PromptLog::messages().contains(msg(MSG_SETTINGSAPPLIED)));

    // The same settings are applied at the next login.
    renewWindow();
    login();
    EXPECT_TRUE(w->document().preferences().autoSaveDiary);
    EXPECT_FALSE(w->document().preferences().showEntryCount);
}

// ---- German: the -GER override reaches the plugged-in parts, and a language change reloads them.

TEST_F(IntegrationFixture, GermanRunShowsGermanFormattingPageAndSwitchesBack)
{
    const QString langDir = LangContext::langFilesDir();
    for (const char *code : {"de_DE", "en_UK"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(LRVZQ_DATA_DIR "lang/") + code + ".xml",
                                langDir + code + ".xml"));
    LangContext::setDefaultLangCode(QStringLiteral("de_DE"));
    renewWindow();
    w->buildLanguageMenu();
    login();

    Ribbon *ribbon = w->ribbon();
    EXPECT_EQ(ribbon->tabText(ribbon->pageIndex(QStringLiteral("tab_textformatting"))),
              QStringLiteral("Formatieren"));
    EXPECT_EQ(formatting()->BoldButton->toolTip(), QStringLiteral("Fett"));
    EXPECT_EQ(commands()->RichEditCopyOut->text(), QStringLiteral("Kopieren"));
    EXPECT_EQ(commands()->AdvPasteAction1->text(), QStringLiteral("Einfügen"));
    EXPECT_EQ(w->settingsGeneralAction()->text(), QStringLiteral("Einstellungen"));

    // The user picks English in the language menu (the per-run override ends with the run).
    LangContext::setDefaultLangCode(QString());
    QAction *english = nullptr;
    for (QAction *a : w->languageMenu()->actions())
        if (a->data().toString() == QStringLiteral("en_UK"))
            english = a;
    ASSERT_NE(english, nullptr);
    english->trigger();
    EXPECT_EQ(formatting()->BoldButton->toolTip(), QStringLiteral("Bold"));
    EXPECT_EQ(commands()->RichEditCopyOut->text(), QStringLiteral("Copy"));
    EXPECT_EQ(w->settingsGeneralAction()->text(), QStringLiteral("Settings"));
}

// The test runs under LC_ALL=C: month and weekday names and long dates come from the interface
// language, not from the system's locale.
TEST_F(IntegrationFixture, GermanInterfaceShowsGermanDatesOnAnEnglishSystem)
{
    ASSERT_NE(QLocale::system().language(), QLocale::German);
    const QString langDir = LangContext::langFilesDir();
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(LRVZQ_DATA_DIR "lang/de_DE.xml"), langDir + "de_DE.xml"));
    LangContext::setDefaultLangCode(QStringLiteral("de_DE"));
    renewWindow();
    login();

    const QLocale german(QLocale::German, QLocale::Germany);
    DiaryCalendar *calendar = w->calendar();
    calendar->setCurrentPage(2026, 12);
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("Dezember"));
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    QStringList weekdays;
    for (int column = 0; column < 7; ++column)
        weekdays << view->model()->index(0, column).data().toString();
    EXPECT_EQ(weekdays, QStringList({"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}));
    EXPECT_EQ(w->statusText()->text(), german.toString(QDate::currentDate(), QLocale::LongFormat));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 10), QLocale::LongFormat),
              QStringLiteral("Donnerstag, 10. Dezember 2026"));
    EXPECT_EQ(entryTimeText(QDateTime(QDate(2026, 12, 10), QTime(9, 5)), QString()),
              QStringLiteral("10.12.26 - 09:05"));
}

// At the default window size every ribbon page's tab is in view with its whole caption, with no
// scroll buttons, in English and in German.
class RibbonAtDefaultWidth : public IntegrationFixture,
                             public ::testing::WithParamInterface<const char *>
{
};

TEST_P(RibbonAtDefaultWidth, ShowsEveryTabWhole)
{
    const QString code = QLatin1String(GetParam());
    ASSERT_TRUE(QFile::copy(QStringLiteral(LRVZQ_DATA_DIR "lang/") + code + ".xml",
                            LangContext::langFilesDir() + code + ".xml"));
    LangContext::setDefaultLangCode(code);
    renewWindow();
    login();
    w->resize(1024, 600);
    QApplication::processEvents();
    QTabBar *bar = w->ribbon()->tabBar();
    ASSERT_EQ(bar->count(), 9);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        EXPECT_GE(tab.left(), 0) << i;
        EXPECT_LE(tab.right(), bar->width()) << i;
        EXPECT_GT(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
    }
    EXPECT_LE(w->ribbon()->cornerWidget(Qt::TopLeftCorner)->geometry().right(), bar->x());
    for (const QToolButton *scroll : bar->findChildren<QToolButton *>())
        EXPECT_FALSE(scroll->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, RibbonAtDefaultWidth, ::testing::Values("en_UK", "de_DE"));

// The entry information window opens beside the main window (here, on a screen too small for
// that, inside its right edge), not at the corner of the screen.
TEST_F(IntegrationFixture, EntryInfoOpensBesideTheWindow)
{
    login();
    auto *infoButton = w->findChild<QToolButton *>(QStringLiteral("Image1"));
    ASSERT_NE(infoButton, nullptr);
    QTest::mouseClick(infoButton, Qt::LeftButton);
    TentryInfo1 *info = w->entryInfoWindow();
    ASSERT_TRUE(info->isVisible());
    const QRect main = w->frameGeometry();
    EXPECT_GE(info->x(), main.center().x());
    EXPECT_LE(info->x(), main.right() + 16);
    EXPECT_GE(info->y(), main.top());
    EXPECT_LT(info->y(), main.bottom());
}

} // namespace
} // namespace lrvzq::test
