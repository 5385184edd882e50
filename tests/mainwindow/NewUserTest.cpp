// Faults a new user meets first: settings that vanish, a save that replaces an unrelated entry, a
// calendar day that will not open, the default font, logging off and on as someone else.
#include "tests/mainwindow/MainWindowFixture.h"

#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "attachments/Attachments.h"
#include "attachments/ui/AttachmentPane.h"
#include "entries/DayFolder.h"
#include "mainwindow/SaveDialogs.h"
#include "platform/IniFile.h"
#include "settings/UserSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextCursor>

namespace lrvzq::test {
namespace {

// A user.ini as the Windows versions left it: CR LF, windows-1252, every section. Save & apply
// changes the one key the user changed; voices, designs and the online account, which this
// window cannot offer, keep their stored bytes.
TEST_F(MainWindowFixture, SettingsSaveKeepsEveryKeyTheDialogDoesNotShow)
{
    const QByteArray before
        = "[lorvenda_zq]\r\npw=kT3x9Vq1Zr8=\r\nquestion=Jm1nQ2w=\r\n"
          "answer=Pz8xYQ==\r\n"
          "[General]\r\nlangcode=de_DE\r\nautoload=0\r\nsaveMenues=0\r\n"
          "autosave=0\r\nsavewindowpos=0\r\ndeactivateani=0\r\n"
          "showentrycount=1\r\ncompressionlevel=2\r\nprintcaptions=1\r\n"
          "emptyline=1\r\nnewpagenewentry=1\r\nspelling=Deutsch (\xD6sterreich)\r\n"
          "defaultSaveDialog=1\r\ndefaultSaveDialog2=0\r\nlastMenu=3\r\n"
          "lastTab=1\r\n"
          "[UI]\r\ntooltips=1\r\n"
          "[Voices]\r\nselVoice=Microsoft Hedda Desktop - German\r\n"
          "[DD]\r\nname=Bl\xFCmchen\r\n"
          "[Updates]\r\ninterval=2\r\nlastCheck=01.03.2013\r\n"
          "[Print]\r\nleft=1\r\nright=1\r\ntop=1\r\nbottom=2\r\n"
          "[defaultfont]\r\nfont=Tahoma,8,0000,clWindowText\r\n"
          "[windowsstates]\r\nmain1state=2\r\nmain1X=10\r\n"
          "[lastDiary]\r\nday=12\r\nmonth=5\r\nyear=2013\r\nentry=0\r\n"
          "[online]\r\nmail=bWVAZXhhbXBsZS5vcmc=\r\npwd=q7Lr0s2+Xw==\r\n"
          "active=1\r\n"
          "[pathes]\r\nadddir=C:\\Users\\anna\\Bilder\\\r\n"
          "[search]\r\nlasttext=Gr\xFC\xDF\x65\r\n";
    tmp.writeFile(QStringLiteral("work/anna/user.ini"), before);
    login();
    answers.expect(QStringLiteral("set1"), [](QWidget *d) {
        EXPECT_FALSE(child<QWidget>(d, "box_onlineaccount")->isEnabled());
        click(d, "btn_user");
        click(d, "checkbox_savesettingsonquit");
        click(d, "btn_apply");
    });
    trigger(w->settingsGeneralAction());

    QByteArray expected = before;
    expected.replace("autosave=0", "autosave=1");
    EXPECT_EQ(TempWorkdir::readFile(user.userdir + QStringLiteral("user.ini")), expected);
    EXPECT_TRUE(w->document().preferences().autoSaveDiary);
}

// Once "overwrite" was chosen, a new page saved on a day that has entries must not replace the
// day's first entry when the user just presses Enter; the stored entry on screen still may be.
TEST_F(MainWindowFixture, NewPageOnADayWithEntriesIsNotOfferedToOverwrite)
{
    storeEntry(D1, 0, QStringLiteral("first"));
    ASSERT_TRUE(UserSettings(user.userdir).writeInt(UserKeys::defaultSaveDialog, 1));
    login();
    pickDay(D1);
    ASSERT_EQ(editorText(), QStringLiteral("first"));
    key(Qt::CTRL | Qt::Key_N);
    type(QStringLiteral("fresh page"));
    const auto pressEnter = [](bool overwriteOffered) {
        return [overwriteOffered](QWidget *d) {
            auto *dialog = static_cast<Tsavedialog1 *>(d);
            EXPECT_EQ(dialog->option(Tsavedialog1::Overwrite)->isEnabled(), overwriteOffered);
            EXPECT_EQ(dialog->option(Tsavedialog1::Overwrite)->isChecked(), overwriteOffered);
            EXPECT_EQ(dialog->option(Tsavedialog1::Add)->isChecked(), !overwriteOffered);
            QTest::keyClick(d, Qt::Key_Return);
        };
    };
    answers.expect(QStringLiteral("Tsavedialog1"), pressEnter(false));
    key(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(storedText(D1, 0), QStringLiteral("first"));
    EXPECT_EQ(storedText(D1, 1), QStringLiteral("fresh page"));
    EXPECT_EQ(w->document().openeddiary().entry, 1);
    // Adding in its place was no new choice: the preset still serves stored entries.
    EXPECT_EQ(UserSettings(user.userdir).readInt(UserKeys::defaultSaveDialog), 1);

    type(QStringLiteral(" edited"));
    answers.expect(QStringLiteral("Tsavedialog1"), pressEnter(true));
    key(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(storedText(D1, 0), QStringLiteral("first"));
    EXPECT_EQ(storedText(D1, 1), QStringLiteral("fresh page edited"));
    EXPECT_EQ(count(D1), 2);
}

// After a restart the program starts on today's empty page. A click on today, which the calendar
// already shows as selected, opens the day's entries (asking about the edits first).
TEST_F(MainWindowFixture, ClickOnTheSelectedDayOpensIt)
{
    const QDate today = QDate::currentDate();
    storeEntry(today, 0, QStringLiteral("written this morning"));
    login();
    ASSERT_EQ(w->calendar()->selectedDate(), today);
    ASSERT_FALSE(isOpened());
    auto *view = w->calendar()->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    const auto clickSelectedDay = [view] {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->currentIndex()).center());
    };

    type(QStringLiteral("half a thought"));
    answers.expect(QStringLiteral("TsaveAsk1"), choose(nullptr, "CloseButton"));
    clickSelectedDay();
    EXPECT_EQ(editorText(), QStringLiteral("half a thought"));
    EXPECT_FALSE(isOpened());

    answers.expect(QStringLiteral("TsaveAsk1"), choose("RadioButton1"));
    clickSelectedDay();
    EXPECT_TRUE(isOpened());
    EXPECT_EQ(editorText(), QStringLiteral("written this morning"));
    EXPECT_EQ(w->document().openeddiary().openeddate, today);
    EXPECT_EQ(count(today), 1);

    // A click on another day is one choice, not two.
    QSignalSpy chosen(w->calendar(), &DiaryCalendar::dayChosen);
    const QModelIndex current = view->currentIndex();
    const QModelIndex other = view->model()->index(current.row(), current.column() == 0 ? 1 : 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_NE(w->calendar()->selectedDate(), today);
    EXPECT_EQ(w->document().openeddiary().openeddate, w->calendar()->selectedDate());
}

// The default font, colour included, is what a new page is typed in: the first page after the login
// and a page for a day without entries. A font text that does not parse is reported.
struct FontCase
{
    const char *stored;
    bool reported;
    int pointSize;
    bool bold;
    bool underline;
    QColor colour; // invalid: the editor's own text colour
};

class DefaultFont : public MainWindowFixture, public ::testing::WithParamInterface<FontCase>
{
protected:
    QTextCharFormat typedFormat()
    {
        type(QStringLiteral("ab"));
        QTextCursor c(w->editor()->document());
        c.setPosition(1);
        return c.charFormat();
    }
    void expectFormat(const QTextCharFormat &f, const FontCase &c)
    {
        EXPECT_EQ(f.fontPointSize(), c.pointSize);
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, c.bold);
        EXPECT_EQ(f.fontUnderline(), c.underline);
        if (c.colour.isValid())
            EXPECT_EQ(f.foreground().color(), c.colour);
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
    }
};

TEST_P(DefaultFont, AppliesToNewPages)
{
    const FontCase c = GetParam();
    IniFile ini(user.userdir + QStringLiteral("user.ini"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("defaultfont"), QStringLiteral("font"),
                                QLatin1String(c.stored)));
    login();
    const QStringList error{msg(MSG_ERRORLOADINGFONT)};
    EXPECT_EQ(PromptLog::messages(), c.reported ? error : QStringList());
    if (!c.reported)
        expectFormat(typedFormat(), c);

    PromptLog::clear();
    answers.always(QStringLiteral("TsaveAsk1"), choose("RadioButton1"));
    pickDay(D2);
    EXPECT_EQ(PromptLog::messages(), c.reported ? error : QStringList());
    if (!c.reported)
        expectFormat(typedFormat(), c);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DefaultFont,
    ::testing::Values(FontCase{"Arial,12,1010,$000000FF", false, 12, true, true, QColor(Qt::red)},
                      FontCase{"Tahoma,9,0000,clWindowText", false, 9, false, false, QColor()},
                      FontCase{"Courier New,11,0100,clNavy", false, 11, false, false,
                               QColor(0, 0, 0x80)},
                      FontCase{"Arial;12", true, 0, false, false, QColor()},
                      FontCase{"Arial,12,10,$000000FF", true, 0, false, false, QColor()}));

// ---------------------------------------------------------------------------------------------
// Logging off and on as someone else

class LogOff : public MainWindowFixture
{
protected:
    static NewAccount account(const char *name, const char *avatar = "")
    {
        NewAccount a;
        a.name = QLatin1String(name);
        a.password = QStringLiteral("pw-") + a.name;
        a.avatarPath = QLatin1String(avatar);
        return a;
    }
    NewAccount clara = account("clara");
    NewAccount dave = account("dave", LRVZQ_DATA_DIR "pics/avatars/fox.png");
    AttachmentPane *pane = nullptr;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const QString working = w->document().dirs().workingdir;
        ASSERT_EQ(createAccount(working, clara), CreateAccountResult::Created);
        ASSERT_EQ(createAccount(working, dave), CreateAccountResult::Created);
        ASSERT_EQ(loginUser(working, clara.name, clara.password, user), LoginResult::Ok);
        pane = installAttachmentPane(*w);
    }
    // The login dialog's answer: the account chosen with ">>", its password, Login.
    static ModalDriver::Action logInAs(const NewAccount &account)
    {
        return [account](QWidget *d) {
            for (int i = 0; i < 3 && child<QLabel>(d, "labelUserName")->text() != account.name; ++i)
                click(d, "buttonNext");
            test::type(d, "editPassword", account.password);
            click(d, "buttonLogin");
        };
    }
};

TEST_F(LogOff, NextUserFindsNothingOfThePreviousOne)
{
    EXPECT_FALSE(w->logOffAction()->isEnabled());
    storeEntry(D1, 0, QStringLiteral("clara's first"), QStringLiteral("Private"));
    storeEntry(D1, 1, QStringLiteral("clara's second"));
    QDir().mkpath(attachmentFolder(user.userdir, D1, 0));
    QFile photo(attachmentFolder(user.userdir, D1, 0) + QStringLiteral("photo.txt"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    login();
    EXPECT_TRUE(w->logOffAction()->isEnabled());
    EXPECT_EQ(w->userNameLabel()->text(), clara.name);
    ASSERT_TRUE(w->openEntry(0, D1));
    ASSERT_EQ(pane->ComboBox1->count(), 1);
    type(QStringLiteral(" and more"));

    // Cancel in the question keeps Clara logged in with her edits.
    answers.expect(QStringLiteral("TsaveAsk1"), choose(nullptr, "CloseButton"));
    trigger(w->logOffAction());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->document().isLoggedIn());
    EXPECT_EQ(editorText(), QStringLiteral("clara's first and more"));

    answers.expect(QStringLiteral("TsaveAsk1"), choose("RadioButton2"));
    answers.expect(QStringLiteral("login1"), [this](QWidget *d) {
        // While the dialog is up, nothing of Clara is left in the window.
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->document().isLoggedIn());
        EXPECT_TRUE(editorText().isEmpty());
        EXPECT_TRUE(w->titleEdit()->text().isEmpty());
        EXPECT_EQ(w->dayList()->count(), 0);
        EXPECT_EQ(pane->ComboBox1->count(), 0);
        EXPECT_EQ(w->calendar()->badgeText(D1), QString());
        EXPECT_TRUE(w->statusText()->text().isEmpty());
        EXPECT_TRUE(w->userNameLabel()->text().isEmpty());
        logInAs(dave)(d);
    });
    trigger(w->logOffAction());
    EXPECT_EQ(storedText(D1, 0), QStringLiteral("clara's first and more"));

    // Dave's diary, Dave's picture, and no way back to Clara's words.
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->document().user().username, dave.name);
    EXPECT_EQ(w->document().dirs().userdir, w->document().dirs().workingdir + dave.name + '/');
    EXPECT_TRUE(w->logOffAction()->isEnabled());
    EXPECT_FALSE(isOpened());
    EXPECT_TRUE(editorText().isEmpty());
    EXPECT_FALSE(w->editor()->document()->isUndoAvailable());
    EXPECT_TRUE(w->titleEdit()->text().isEmpty());
    EXPECT_FALSE(w->titleEdit()->isUndoAvailable());
    EXPECT_EQ(w->dayList()->count(), 0);
    EXPECT_EQ(pane->ComboBox1->count(), 0);
    EXPECT_EQ(w->calendar()->badgeText(D1), QString());
    EXPECT_EQ(w->userNameLabel()->text(), dave.name);
    EXPECT_FALSE(w->userPicture()->pixmap().isNull());
    for (const QString &shown : {w->statusText()->text(), w->windowTitle()})
        EXPECT_FALSE(shown.contains(QStringLiteral("clara"), Qt::CaseInsensitive))
            << shown.toStdString();

    // What Dave writes is his.
    pickDay(D2);
    type(QStringLiteral("dave's day"));
    key(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(w->calendar()->badgeText(D2), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(w->document().dirs().workingdir + QStringLiteral("dave/")
                                  + dayFolderName(D2)));
    EXPECT_FALSE(QFileInfo::exists(user.userdir + dayFolderName(D2)));
}

// With automatic saving on, logging off saves as closing does (the save-decision dialog of an
// opened entry); closing the login dialog then ends the program, as at start-up.
TEST_F(LogOff, SavesAutomaticallyAndClosingTheLoginDialogEndsTheProgram)
{
    storeEntry(D1, 0, QStringLiteral("old"));
    login();
    w->document().preferences().autoSaveDiary = true;
    ASSERT_TRUE(w->openEntry(0, D1));
    type(QStringLiteral(" new"));
    answers.expect(QStringLiteral("Tsavedialog1"), choose("RadioButton2"));
    answers.expect(QStringLiteral("login1"), ModalDriver::reject);
    trigger(w->logOffAction());
    EXPECT_EQ(storedText(D1, 0), QStringLiteral("old new"));
    EXPECT_TRUE(w->document().flags().termIm);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->document().isLoggedIn());
}

} // namespace
} // namespace lrvzq::test
