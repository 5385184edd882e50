#include "tests/mainwindow/MainWindowFixture.h"

#include "mainwindow/Ribbon.h"
#include "richtext/RichText.h"

#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "settings/UserSettings.h"

#include <QPixmap>

namespace lrvzq::test {
namespace {

// A person's walk: an account, three entries on one day and one on another, moving between them,
// an edit that is asked about, a deletion, and coming back to the entry left.
TEST_F(MainWindowFixture, DiaryWalkFromAccountToComingBack)
{
    const QString working = w->document().dirs().workingdir;
    NewAccount account;
    account.name = QStringLiteral("clara");
    account.password = QStringLiteral("pw-clara");
    ASSERT_EQ(createAccount(working, account), CreateAccountResult::Created);
    ASSERT_EQ(loginUser(working, account.name, account.password, user), LoginResult::Ok);
    ASSERT_TRUE(UserSettings(user.userdir).writeBool(UserKeys::autoload, true));
    login();

    // Three entries on D1: the second and third are added to the day.
    pickDay(D1);
    for (const char *text : {"morning", "noon", "evening"}) {
        if (count(D1) > 0) {
            key(Qt::CTRL | Qt::Key_N);
            answers.expect(QStringLiteral("Tsavedialog1"), choose("RadioButton1"));
        }
        type(QLatin1String(text));
        key(Qt::CTRL | Qt::Key_S);
    }
    ASSERT_EQ(count(D1), 3);
    pickDay(D2);
    type(QStringLiteral("another day"));
    key(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(w->calendar()->badgeText(D1), QStringLiteral("3"));
    EXPECT_EQ(w->calendar()->badgeText(D2), QStringLiteral("1"));

    // Moving by calendar, day list and Next / Back.
    pickDay(D1);
    EXPECT_EQ(editorText(), QStringLiteral("morning"));
    trigger(w->nextAction());
    EXPECT_EQ(editorText(), QStringLiteral("noon"));
    pickDayListRow(2);
    EXPECT_EQ(editorText(), QStringLiteral("evening"));
    trigger(w->backAction());
    EXPECT_EQ(editorText(), QStringLiteral("noon"));

    // An edit is asked about before leaving; saved, it stays.
    type(QStringLiteral(" and lunch"));
    answers.expect(QStringLiteral("TsaveAsk1"), choose("RadioButton2"));
    trigger(w->nextAction());
    EXPECT_EQ(storedText(D1, 1), QStringLiteral("noon and lunch"));
    EXPECT_EQ(editorText(), QStringLiteral("evening"));

    // Deleting the first entry; the others move down.
    trigger(w->backAction());
    trigger(w->backAction());
    ASSERT_EQ(editorText(), QStringLiteral("morning"));
    ui::Prompt::queueAnswer(QMessageBox::Yes);
    key(Qt::CTRL | Qt::Key_D);
    EXPECT_EQ(count(D1), 2);
    EXPECT_EQ(editorText(), QStringLiteral("noon and lunch"));
    trigger(w->nextAction());
    EXPECT_EQ(editorText(), QStringLiteral("evening"));

    // Quit and come back.
    EXPECT_TRUE(w->close());
    w.reset();
    w = std::make_unique<Tmain1>();
    w->document().dirs().workingdir = working;
    LoggedInUser again;
    ASSERT_EQ(loginUser(working, account.name, account.password, again), LoginResult::Ok);
    user = again;
    login();
    EXPECT_TRUE(isOpened());
    EXPECT_EQ(w->document().openeddiary().openeddate, D1);
    EXPECT_EQ(w->document().openeddiary().entry, 1);
    EXPECT_EQ(editorText(), QStringLiteral("evening"));
    EXPECT_EQ(w->calendar()->selectedDate(), D1);
}

// Pictures of the window with an entry, for the documentation; written only when asked for.
TEST_F(MainWindowFixture, Screenshots)
{
    const QByteArray target = qgetenv("LRVZQ_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "LRVZQ_SCREENSHOT_DIR not set";
    storeEntry(D1, 0, QStringLiteral("A quiet morning by the lake."), QStringLiteral("Lake"));
    {
        // A formatted entry on a tinted page, as the formatting page would leave it.
        QTextDocument doc;
        doc.setHtml(
            QStringLiteral("<p><b>Rain all afternoon.</b></p><p>Read <i>two chapters</i> and wrote "
                           "<span style='color:#1f5fa8'>letters</span> to <u>Grandma</u>.</p>"
                           "<ul><li>tea</li><li>blanket</li></ul>"));
        RichText::setPageColor(&doc, QColor(255, 250, 225));
        OpenedDiary state;
        state.title = QStringLiteral("Rainy afternoon");
        QString error;
        ASSERT_TRUE(EntryStore(user).saveEntry(1, D1, doc, -1, state, &error))
            << error.toStdString();
    }
    storeEntry(D1.addDays(3), 0, QStringLiteral("x"));
    for (const char *code : {"en_UK", "de_DE"}) {
        w.reset();
        LangContext::configure(QStringLiteral(LRVZQ_DATA_DIR "lang/"), user.userdir,
                               QLatin1String(code));
        loadMessages();
        QLocale::setDefault(QLocale(QLatin1String(code)));
        w = std::make_unique<Tmain1>();
        w->document().dirs().workingdir = tmp.path() + QStringLiteral("work/");
        w->setVersionCaption(QStringLiteral("1.0.0"));
        login();
        ASSERT_TRUE(w->openEntry(1, D1));
        w->sidePane()->setCurrentIndex(Tmain1::PageCalendar);
        w->ribbon()->setCurrentIndex(w->ribbon()->pageIndex(QStringLiteral("tab_textformatting")));
        QApplication::processEvents();
        const QString name = QStringLiteral("/main_%1.png").arg(QLatin1String(code).left(2));
        EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(target) + name));
    }
    QLocale::setDefault(QLocale::c());
    LangContext::reset();
    resetMessages();
}

} // namespace
} // namespace lrvzq::test
