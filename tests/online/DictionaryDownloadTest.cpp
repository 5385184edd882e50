// The dictionary manager's download page against a real lrvzq_service on 127.0.0.1.

#include "online/OnlineSettings.h"
#include "online/WebRequest.h"
#include "online/ui/OnlineDownloads.h"
#include "online/ui/OnlinePart.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/DownloadPage.h"
#include "platform/ui/Prompt.h"
#include "spelling/Dictionaries.h"
#include "spelling/SpellEngine.h"
#include "spelling/ui/DictionaryDownloadService.h"
#include "spelling/ui/TaddDicLangs1.h"

#include "tests/lang/LangTestSupport.h"
#include "tests/online/ServiceProcess.h"
#include "tests/spelling/SpellFixtures.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

// A file that cannot be opened reads as empty, so a missing package never equals the non-empty
// bytes it is compared with.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names a dictionaries.xcu and a .dic, so it passes the client's first look, but the .aff the
// xcu points at is missing: the engine could not load it.
QByteArray packageWithoutAff(const QString &folder)
{
    // The name on disk does not matter to the client: the bytes are served as broken.oxt, and that
    // is the name the messages must show.
    const QString path = folder + "no_aff.oxt";
    const bool written = writeZip(
        path, {{"description.xml", descriptionXml({{"en", "Broken German"}})},
               {"dictionaries.xcu", dictionariesXcu("%origin%/de.aff", "%origin%/de.dic", "de-DE")},
               {"de.dic", latin1GermanDic()}});
    return written ? fileBytes(path) : QByteArray();
}

// The page shows this text as a row of the list itself, so rows() returns it as a single entry
// when nothing is offered.
QString nothingOffered()
{
    return translate("addDictionaries", "msg_nodicavailable", "No language libraries available.");
}

// One service process runs for the whole suite, while each test gets its own folders, host and
// dictionary directory. The served files are set up once and stay the same; a test that needs a
// different or a stopped service starts its own.
class DictionaryDownload : public testing::Test
{
protected:
    // SuiteService starts and stops the process, so this pointer is only set to null at the end,
    // not deleted.
    static inline ServiceProcess *service = nullptr;
    static inline QByteArray goodPackage;
    LangFixture fx;
    TestHost host;
    QString dicDir;

    static void SetUpTestSuite()
    {
        service = SuiteService::start();
        // The folder goes away when this function returns. The packages are therefore read into
        // memory and handed to the service as bytes.
        QTemporaryDir dir;
        ASSERT_TRUE(writeLatin1GermanPackage(dir.path() + "/de.oxt"));
        goodPackage = fileBytes(dir.path() + "/de.oxt");
        service->serveFile("dics", "de_DE.oxt", goodPackage);
        // The text beside a package supplies its title, version and author. broken.oxt has none
        // and is listed by its file name without the extension.
        service->serveFile("dics", "de_DE.oxt.info",
                           "langname=Deutsch (Test)\nversion=2.1\nauthor=Example Publisher\n");
        service->serveFile("dics", "broken.oxt", packageWithoutAff(dir.path() + "/"));
        service->serveFile("dics", "de_AT.oxt", goodPackage);      // installed already: not offered
        service->serveFile("dics", "readme.txt", "not a package"); // no package name: not offered
    }
    static void TearDownTestSuite()
    {
        SuiteService::stop();
        service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(service->isRunning()) << service->problem().toStdString();
        fx.copyShipped();
        const QString programDir = fx.work.mkdir("program/");
        // The client settings and curdir are in place before installOnline() receives the host, so
        // the online part is set up with this test's service.
        ASSERT_TRUE(service->writeClientSettings(programDir));
        host.doc.dirs().curdir = programDir;
        dicDir = fx.work.mkdir("dics/");
        // This takes the name of one of the three served packages, which leaves two for the page
        // to offer.
        ASSERT_TRUE(writeLatin1GermanPackage(dicDir + "de_AT.oxt"));
        installOnline(host);
        ui::Prompt::clearQueue();
    }
    // The default service is global and outlives the fixture, so it is cleared to keep it from
    // reaching into the next test.
    void TearDown() override { setDefaultDictionaryDownloadService(nullptr); }

    // Switching to tab 1 is what fetches the list. Anything that decides the answer, such as the
    // endpoint or the default service, must be set before this call.
    std::unique_ptr<TaddDicLangs1> openDownloadPage()
    {
        auto dlg = std::make_unique<TaddDicLangs1>(&host.window, dicDir, QStringList(), QString(),
                                                   TaddDicLangs1::Hooks());
        dlg->show();
        dlg->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        return dlg;
    }

    static QStringList rows(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    // Hidden files are included so that an unfinished download is found even if its name starts
    // with a dot.
    QStringList leftovers() const
    {
        return QDir(dicDir).entryList({"*.part"}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(DictionaryDownload, ThePageListsWhatTheServiceOffersAndInstallsALoadablePackage)
{
    auto dlg = openDownloadPage();
    EXPECT_TRUE(dlg->notAvailableLabel()->isHidden());
    QListWidget *list = dlg->downloadPage()->list();
    // The tests select by row number, so the order counts: row 0 is the package without a
    // description, row 1 the loadable one.
    ASSERT_EQ(rows(list), (QStringList{"broken", "Deutsch (Test)"}));

    list->setCurrentRow(1);
    EXPECT_EQ(dlg->downloadPage()->authorLabel()->text(), "Author: Example Publisher");
    EXPECT_EQ(dlg->downloadPage()->versionLabel()->text(), "Version: 2.1");
    ASSERT_TRUE(dlg->downloadPage()->installButton()->isEnabled());
    // The click returns only after the download, the check and the installation are through, so
    // the results can be tested right away without waiting.
    QTest::mouseClick(dlg->downloadPage()->installButton(), Qt::LeftButton);
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();

    EXPECT_EQ(fileBytes(dicDir + "de_DE.oxt"), goodPackage);
    EXPECT_TRUE(dlg->dictionariesChanged());
    EXPECT_EQ(rows(list), QStringList{"broken"});
    // The installed page lists it at once, selected.
    const QList<dicInfo> installed = listDictionaries(dicDir, {});
    // The index of the installed list is used below to look into listDictionaries(), which works
    // only while both hold the same entries in the same order. Equal counts are the precondition
    // for that.
    ASSERT_EQ(dlg->installedList()->count(), installed.size());
    EXPECT_EQ(installed.at(dlg->installedList()->currentIndex()).dicFileName, "de_DE.oxt");

    // What was installed is a dictionary hunspell loads.
    dicInfo dict;
    ASSERT_TRUE(findDictionary(installed, "de_DE.oxt", &dict));
    SpellEngine engine;
    QString error;
    ASSERT_TRUE(engine.load(dict, &error)) << error.toStdString();
    // The sharp s lies outside ASCII, so this word is found only if the dictionary's encoding is
    // converted properly. The refused spelling after it shows that the engine does not simply
    // accept everything.
    EXPECT_TRUE(engine.isCorrect(QString::fromUtf8("Straße")));
    EXPECT_FALSE(engine.isCorrect("Strasse"));
    EXPECT_TRUE(leftovers().isEmpty());

    // Entering the page again asks the service again; the installed package is no longer offered.
    dlg->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(0);
    // Going through tab 0 first is necessary: setting a tab that is already current emits no
    // change signal, and the list would not be fetched again.
    dlg->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(rows(list), QStringList{"broken"});
}

TEST_F(DictionaryDownload, APackageTheEngineCannotLoadIsRefusedWithTheReason)
{
    auto dlg = openDownloadPage();
    ASSERT_EQ(rows(dlg->downloadPage()->list()).value(0), "broken");
    dlg->downloadPage()->list()->setCurrentRow(0);
    QTest::mouseClick(dlg->downloadPage()->installButton(), Qt::LeftButton);

    // One refusal gives one message. It is built in layers, checked in turn below: the dialog's
    // heading, the web client's verdict, and the detail from the package check.
    ASSERT_EQ(PromptLog::messages().size(), 1);
    const QString shown = PromptLog::messages().at(0);
    EXPECT_TRUE(shown.startsWith(translate("addDictionaries", "msg_installfailed",
                                           "The dictionary package could not be installed:")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(translate("webclient", "msg_wrongkind",
                                         "The downloaded file is not of the expected kind "
                                         "and was not installed.")));
    // The reason names the package and the member it lacks, not a temporary file.
    EXPECT_TRUE(shown.contains("broken.oxt")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("de.aff")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(".part")) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(dicDir + "broken.oxt"));
    EXPECT_TRUE(leftovers().isEmpty());
    // A refused package must not count as a change, or the caller would be told of dictionaries
    // that were never added.
    EXPECT_FALSE(dlg->dictionariesChanged());
    EXPECT_EQ(rows(dlg->downloadPage()->list()).value(0), "broken"); // still offered
}

TEST_F(DictionaryDownload, AFailedDownloadLeavesAnInstalledPackageOfTheSameNameAlone)
{
    // The page offers no installed name, but the client must not rely on that.
    DictionaryDownloadService *downloads = defaultDictionaryDownloadService();
    ASSERT_NE(downloads, nullptr);
    // A loadable package is stored under the name of the one that will be refused. The two differ
    // in content, so any overwriting shows up in the byte comparison.
    ASSERT_TRUE(writeLatin1GermanPackage(dicDir + "broken.oxt"));
    const QByteArray before = fileBytes(dicDir + "broken.oxt");
    QString error;
    // The service is called directly, past the page and its filter of installed names. The
    // transfer itself succeeds here; it is the check passed in that rejects the file and fills in
    // the reason.
    EXPECT_FALSE(downloads->downloadPackage(
        &host.window, service->baseUrl() + "/downloads/dics/broken.oxt", dicDir,
        [](const QString &file, QString *why) { return checkPackage(file, why); }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fileBytes(dicDir + "broken.oxt"), before);
    // A missing file on the service: the status is the reason, and nothing is written.
    EXPECT_FALSE(downloads->downloadPackage(
        &host.window, service->baseUrl() + "/downloads/dics/gone.oxt", dicDir, {}, &error));
    // The string still held the first call's reason, so finding the status in it shows that the
    // second failure reported its own.
    EXPECT_TRUE(error.contains("404")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dicDir + "gone.oxt"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(DictionaryDownload, AStoppedServiceGivesTheTransferErrorAndTheEmptyList)
{
    // A service of its own, so that stopping it leaves the suite's one running.
    auto own = std::make_unique<ServiceProcess>(QStringLiteral(LRVZQ_SERVICE_PATH),
                                                fx.work.mkdir("own-service/"));
    ASSERT_TRUE(own->isRunning()) << own->problem().toStdString();
    // Served without a description, so the row reads de_DE, unlike the titled row of the suite's
    // service.
    own->serveFile("dics", "de_DE.oxt", goodPackage);
    // The address and the CA file belong together: the client has to verify this process by its
    // own certificate authority, not by that of the suite's service.
    webClientSetup().settings.endpoint = own->baseUrl();
    webClientSetup().settings.caFile = own->caFile();
    auto dlg = openDownloadPage();
    ASSERT_EQ(rows(dlg->downloadPage()->list()), QStringList{"de_DE"});
    dlg->downloadPage()->list()->setCurrentRow(0);

    // The service stops only after the list has been fetched and a row chosen, so the page still
    // offers a package whose download can no longer connect.
    own.reset();
    QTest::mouseClick(dlg->downloadPage()->installButton(), Qt::LeftButton);
    ASSERT_EQ(PromptLog::messages().size(), 1);
    // Here the transfer error is part of the dialog's installation message, hence a search within
    // the text. The failed list request below shows it at the very start.
    EXPECT_TRUE(PromptLog::messages().at(0).contains(msg(MSG_ERRORDURINGPOST) + "\n"));
    EXPECT_FALSE(QFile::exists(dicDir + "de_DE.oxt"));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(dlg->dictionariesChanged());

    // Asking for the list again: the same message, and only the placeholder line is left.
    PromptLog::clear();
    QTest::mouseClick(dlg->downloadPage()->updateButton(), Qt::LeftButton);
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages().at(0).startsWith(msg(MSG_ERRORDURINGPOST) + "\n"));
    // The old offers must go as well. The placeholder is a row but not a package, so it can
    // neither be installed nor show an author.
    EXPECT_EQ(rows(dlg->downloadPage()->list()), QStringList{nothingOffered()});
    EXPECT_FALSE(dlg->downloadPage()->installButton()->isEnabled());
    EXPECT_TRUE(dlg->downloadPage()->authorLabel()->text().isEmpty());
}

TEST_F(DictionaryDownload, WithoutAServiceThePageSaysDownloadingIsNotAvailable)
{
    // This undoes what SetUp() installed. It has to happen before the dialog is opened, which then
    // disables the page's controls and shows the label in place of a message.
    setDefaultDictionaryDownloadService(nullptr);
    auto dlg = openDownloadPage();
    EXPECT_FALSE(dlg->notAvailableLabel()->isHidden());
    EXPECT_FALSE(dlg->downloadPage()->list()->isEnabled());
    EXPECT_FALSE(dlg->downloadPage()->updateButton()->isEnabled());
    EXPECT_FALSE(dlg->downloadPage()->installButton()->isEnabled());
    EXPECT_TRUE(PromptLog::messages().isEmpty());
}

} // namespace
