/*
 * Drives the search windows in process over a real entry store in a temporary directory, with a
 * host that records what the search asks of it. The fixture stores three entries, logs the user in
 * and lets installSearch hand over its side page, which is then placed in a shown window. Quick
 * searches start from the page's line edit and deliver through the event loop, so those tests wait
 * with the QTRY macros. The dialog tests call searchEntries directly and check as soon as it
 * returns. Messages are read from PromptLog, which outlives a single test.
 */
#include "search/ui/SearchPage.h"
#include "search/ui/SearchPart.h"
#include "search/ui/SearchWindows.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "settings/UserSettings.h"
#include "tests/entries/EntryTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lrvzq {
namespace {

const QDate kMay1(2024, 5, 1);
const QDate kMay2(2024, 5, 2);

// The window side as the search sees it: its side page, its command and the entries it opens.
class SearchHost : public test::TestHost
{
public:
    QWidget *page = nullptr;
    std::function<void()> command;
    QList<QPair<QDate, int>> opened;

    // Other pages are ignored, so page stays null until the search registers its own; SetUp checks
    // this before using it.
    void setSidePage(SidePage p, QWidget *w) override
    {
        if (p == PageSearch)
            page = w;
    }
    void setCommandHandler(const QString &name, std::function<void()> handler) override
    {
        if (name == QLatin1String("searchEntries"))
            command = std::move(handler);
    }
    // Records the request and reports success without opening a window, so a test can compare the
    // exact day and entry number.
    bool openEntryAsking(const QDate &day, int n) override
    {
        opened.append({day, n});
        return true;
    }
};

class SearchPageTest : public ::testing::Test
{
protected:
    // The order of these members matters: anna is made in work, and store is built from anna.
    test::TempWorkdir work;
    LoggedInUser anna = test::makeUser(work, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};
    SearchHost host;

    void SetUp() override
    {
        // The log is static, so messages of an earlier test would otherwise be counted in this
        // one.
        test::PromptLog::clear();
        // Two entries with the same caption text but different days, and equal titles.
        test::saveText(store, kMay1, 0, QStringLiteral("A walk in the garden today"),
                       QStringLiteral("Walk"));
        test::saveText(store, kMay2, 0, QStringLiteral("nothing"), QStringLiteral("Walk"));
        test::saveText(store, kMay2, 1, QStringLiteral("more garden work"), QStringLiteral("Walk"));
        host.doc.dirs().userdir = anna.userdir;
        host.doc.logIn(anna);
        installSearch(host);
        ASSERT_NE(host.page, nullptr);
        // A widget counts as visible only when its ancestors are shown too, so the isVisible
        // checks depend on this parent and on the show below.
        host.page->setParent(&host.window);
        host.window.show();
    }

    // Looks the widget up by object name and type; the result is null when either does not fit.
    template<typename W> W *child(const char *name) const
    {
        return host.page->findChild<W *>(QLatin1String(name));
    }

    void search(const QString &text)
    {
        auto *edit = child<QLineEdit>("edit_searchEntries");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(SearchPageTest, QuickSearchListsHitsWithDateTitleAndWordsAndOpensTheRightOne)
{
    search(QStringLiteral("GARDEN"));
    auto *list = child<QListWidget>("lbSearchResultList");
    ASSERT_NE(list, nullptr);
    // The hits arrive while QTRY_COMPARE runs the event loop. Two of the three entries contain the
    // word: May 1 entry 0 and May 2 entry 1.
    QTRY_COMPARE(list->count(), 2);
    QTRY_VERIFY(!child<QWidget>("progressbarSearch")->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("Walk")));
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("A walk in the garden today")));
    EXPECT_TRUE(list->item(1)->text().contains(QStringLiteral("more garden work")));
    EXPECT_EQ(UserSettings(anna.userdir).readText(UserKeys::lastSearchText),
              QStringLiteral("GARDEN"));

    // Equal titles: the hit itself says which entry it is.
    const QRect second = list->visualItemRect(list->item(1));
    // A double click as the platform delivers it: press, release, then the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // One element in the list also shows that the single click before the double click opened
    // nothing.
    EXPECT_EQ(host.opened, (QList<QPair<QDate, int>>{{kMay2, 1}}));
}

TEST_F(SearchPageTest, NothingFoundShowsTheLabelAndTheMessage)
{
    search(QStringLiteral("orchard"));
    QTRY_VERIFY(child<QLabel>("labelSearchNothingFound")->isVisible());
    EXPECT_FALSE(child<QListWidget>("lbSearchResultList")->isVisible());
    EXPECT_EQ(test::PromptLog::messages(), QStringList{msg(MSG_NOENTRIESFOUNDFORSEARCHTEXT)});
}

TEST_F(SearchPageTest, PeriodOptionWithoutAPeriodAsksForOne)
{
    TSearchEntries1 dialog(host, &host.window);
    dialog.textField()->setText(QStringLiteral("garden"));
    dialog.findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->setChecked(true);
    dialog.searchEntries();
    // Exactly one message, and not the one for an empty result: the missing period is reported
    // instead of a search that found nothing.
    ASSERT_EQ(test::PromptLog::messages().size(), 1);
    EXPECT_NE(test::PromptLog::messages().first(), msg(MSG_NOENTRIESFOUNDFORSEARCHTEXT));
}

// The dialog's search: the wait window comes and goes, the result dialog lists the hits in hit
// order, and its Open entry opens the selected row's own entry (equal captions cannot mix them up).
TEST_F(SearchPageTest, DialogSearchListsHitsAndOpensTheSelectedOne)
{
    test::ModalDriver driver;
    driver.ignore(QStringLiteral("TsearchEntriesWait1"));
    QStringList listed;
    // The handler has to be in place before searchEntries, because the result dialog is answered
    // while that call is still running. The cast relies on the class name given here.
    driver.expect(QStringLiteral("TsearchResults1"), [&](QWidget *w) {
        auto *results = static_cast<TsearchResults1 *>(w);
        for (int i = 0; i < results->list()->count(); ++i)
            listed.append(results->list()->item(i)->text());
        // Row 1 is the second hit, May 2 entry 1, which is the pair expected in opened below.
        results->list()->setCurrentRow(1);
        results->nextButton()->click();
        // Closes the result dialog, so that searchEntries can return.
        results->reject();
    });
    TSearchEntries1 dialog(host, &host.window);
    dialog.textField()->setText(QStringLiteral("garden"));
    dialog.searchEntries();
    EXPECT_EQ(listed, (QStringList{EntryStore::entryCaption(kMay1, 0),
                                   EntryStore::entryCaption(kMay2, 1)}));
    EXPECT_EQ(host.opened, (QList<QPair<QDate, int>>{{kMay2, 1}}));
    EXPECT_TRUE(driver.allAnswered());
}

} // namespace
} // namespace lrvzq
