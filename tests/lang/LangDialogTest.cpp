/*
 * Operates the language dialog, the help popup and the language menu with simulated clicks and
 * checks their effect on a temporary languages folder. Every test starts with the shipped
 * languages copied there and German stored for the user, which is why most expected texts are
 * German. Answers to questions are queued before the click that raises them. Downloads go to a
 * service object passed to the dialog, so a test can supply one that answers from memory.
 */
#include "tests/lang/LangTestSupport.h"
#include "tests/support/PromptLog.h"

#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"
#include "lang/ui/HelpPopup.h"
#include "lang/ui/LanguageDownloadService.h"
#include "lang/ui/LanguageMenu.h"
#include "lang/ui/TaddLangs1.h"

#include "platform/IniFile.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::LangFixture;

namespace {

class LangDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::Prompt::clearQueue();
        // In automatic mode questions are answered from the queue; a real message box would block
        // the test inside the click. Clearing the queue here and in TearDown keeps unused answers
        // away from other tests.
        ui::Prompt::setAutomatic(true);
        fx.copyShipped();
        ASSERT_TRUE(IniFile(fx.userDir + "user.ini").writeString("General", "langcode", "de_DE"));
    }
    void TearDown() override { ui::Prompt::clearQueue(); }

    // Returns -1 for a name that is not listed, and selecting that index leaves the box without a
    // selection.
    int indexOf(QComboBox *box, const QString &name) { return box->findText(name); }

    LangFixture fx;
};

TEST_F(LangDialog, LanguageInUseCannotBeRemoved)
{
    TaddLangs1 dlg;
    dlg.show();
    QComboBox *list = dlg.installedList();
    ASSERT_EQ(list->count(), 2);
    // German is the language in use, so it may be looked at but not removed.
    list->setCurrentIndex(indexOf(list, "Deutsch"));
    EXPECT_FALSE(dlg.removeButton()->isEnabled());
    EXPECT_TRUE(dlg.headerText()->toPlainText().startsWith("Name: Lorvenda-ZQ-Team"));

    list->setCurrentIndex(indexOf(list, "English (UK)"));
    ASSERT_TRUE(dlg.removeButton()->isEnabled());
    // The same click is tried with both answers: No must leave the file in place, and Yes removes
    // just that file and its row in the list.
    ui::Prompt::queueAnswer(QMessageBox::No);
    QTest::mouseClick(dlg.removeButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(fx.langDir + "en_UK.xml"));

    ui::Prompt::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(dlg.removeButton(), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(fx.langDir + "en_UK.xml"));
    EXPECT_TRUE(QFileInfo::exists(fx.langDir + "de_DE.xml"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(test::PromptLog::messages().value(0),
              QStringLiteral("Möchten Sie die ausgewählte Sprachdatei wirklich löschen?"));
}

TEST_F(LangDialog, DownloadPageWithoutServiceSaysNotAvailable)
{
    // No service is passed, so the download page still exists but offers nothing to select or
    // install.
    TaddLangs1 dlg;
    dlg.show();
    dlg.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    EXPECT_FALSE(dlg.downloadList()->isEnabled());
    EXPECT_FALSE(dlg.installButton()->isEnabled());
}

// Answers from memory: the test sets the list text before the dialog asks for it. A download is
// recorded as address followed by target path and reported as successful, but no file is created.
class FakeDownloads : public LanguageDownloadService
{
public:
    QByteArray answer;
    QStringList downloaded;
    bool fetchLanguageList(QWidget *, QByteArray *out, QString *) override
    {
        *out = answer;
        return true;
    }
    bool downloadFile(QWidget *, const QString &url, const QString &target, QString *) override
    {
        downloaded << url << target;
        return true;
    }
};

TEST_F(LangDialog, DownloadPageOffersOnlyLanguagesNotInstalled)
{
    FakeDownloads downloads;
    downloads.answer = "<r><1><langname>Deutsch</langname><author>A</author><version>2</version>"
                       "<dlurl>https://h/de_DE.xml</dlurl></1>"
                       "<2><langname>Francais</langname><author>B</author><version>3</version>"
                       "<dlurl>https://h/fr_FR.xml</dlurl></2></r>";
    TaddLangs1 dlg(nullptr, QString(), &downloads);
    dlg.show();
    dlg.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    // Two languages are offered, but German is already installed, so only the other one is left.
    ASSERT_EQ(dlg.downloadList()->count(), 1);
    EXPECT_EQ(dlg.downloadList()->item(0)->text(), QStringLiteral("Francais"));
    ASSERT_TRUE(dlg.installButton()->isEnabled());
    QTest::mouseClick(dlg.installButton(), Qt::LeftButton);
    // The target is the languages folder plus the last part of the address.
    EXPECT_EQ(downloads.downloaded, (QStringList{"https://h/fr_FR.xml", fx.langDir + "fr_FR.xml"}));
    // The count is still 1, but the row is now the notice that nothing is available, hence the
    // check of its text. The fake created no file, so the entry goes because the download reported
    // success.
    ASSERT_EQ(dlg.downloadList()->count(), 1);
    EXPECT_EQ(dlg.downloadList()->item(0)->text(),
              QStringLiteral("Keine Sprachdateien verfügbar."));
    EXPECT_FALSE(dlg.installButton()->isEnabled());
}

TEST_F(LangDialog, HelpPopupShowsTopicOfCurrentLanguageAndOpensFaq)
{
    QPushButton anchor("Help");
    anchor.show();
    QStringList opened;
    // Records addresses instead of opening a browser. The function refers to the local list, so it
    // has to be taken out again before the test ends.
    ui::Prompt::setUrlOpener([&](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    loadMessages();
    // The guarded pointer becomes null when the popup is deleted, which the end of the test uses
    // to see that it is gone.
    QPointer<HelpPopup> popup = showHelpTopic(&anchor, 27, HelpDirection::Below);
    ASSERT_TRUE(popup->hasTopic());
    EXPECT_TRUE(popup->browser()->toPlainText().contains(QStringLiteral("Sprach")));
    QTest::mouseClick(popup->faqButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{makerFaqUrl() + msg(MSG_LANGGETPARAMETERWEBSITE)});
    QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    // A deferred deletion waits for the event loop, which does not run here, so it is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    ui::Prompt::setUrlOpener({});
}

// A topic number without a help page must still give a usable popup object that merely reports
// having no topic.
TEST_F(LangDialog, MissingTopicGivesEmptyPopup)
{
    QPushButton anchor;
    HelpPopup popup(&anchor, 999, HelpDirection::Right);
    EXPECT_FALSE(popup.hasTopic());
}

TEST_F(LangDialog, LanguageMenuListsInstalledLanguagesAfterFixedItem)
{
    QMenu menu;
    int manageCalls = 0;
    QStringList picked;
    fillLanguageMenu(
        &menu, [&] { ++manageCalls; }, [&](const QString &code) { picked << code; });
    const QList<QAction *> actions = menu.actions();
    // One fixed item for managing languages plus the two installed ones.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Installierte Sprachen verwalten"));
    actions[0]->trigger();
    EXPECT_EQ(manageCalls, 1);
    QStringList codes;
    // Starts at 1 to skip the fixed item. Each language item carries its code as data, and
    // triggering it passes a code to the second callback. The codes are sorted before comparing,
    // as the order of languages in the menu is not tested.
    for (int i = 1; i < actions.size(); ++i) {
        codes << actions[i]->data().toString();
        actions[i]->trigger();
    }
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"de_DE", "en_UK"}));
    EXPECT_EQ(picked.size(), 2);
}

} // namespace
