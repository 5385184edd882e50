/*
 * Checks that installing the online part connects the diary's windows with a running service, from
 * the settings file through the web client to the files written on disk. The suite shares one
 * service process, which offers good, already installed and broken downloads. Each test gets fresh
 * directories, and the service address must be written to the system ini before installOnline
 * runs, because the client is set up from there. The tests then use the language dialog and the
 * download functions and compare the resulting lists, prompts and folders. The last one only
 * builds the wait and copy windows to check their language.
 */
#include "online/ui/OnlinePart.h"
#include "online/OnlineSettings.h"
#include "online/OnlineState.h"
#include "online/ui/OnlineDownloads.h"
#include "online/ui/Twait_animated1.h"
#include "online/ui/WebCopyDialog.h"

#include "lang/Messages.h"
#include "lang/Translate.h"
#include "lang/ui/LanguageDownloadService.h"
#include "lang/ui/TaddLangs1.h"
#include "platform/IniFile.h"
#include "platform/ui/Prompt.h"

#include "tests/lang/LangTestSupport.h"
#include "tests/online/ServiceProcess.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace lrvzq;
using lrvzq::test::LangFixture;
using lrvzq::test::PromptLog;
using lrvzq::test::ServiceProcess;

namespace {

// A small but valid language file. Its name entry is what the download list shows, and the
// installed file is compared with these bytes one for one.
const QByteArray
    kFrench("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><section name=\"general\">"
            "<ident name=\"name\">Français</ident><ident name=\"author\">Pierre</ident>"
            "<ident name=\"ver\">2.0</ident></section></ini>\n");

// The diary's window side with its program directory pointing at a real lrvzq_service.
class OnlinePart : public testing::Test
{
protected:
    // Borrowed from SuiteService, which starts and stops the process; the tests must not delete
    // it.
    static inline ServiceProcess *service = nullptr;
    LangFixture fx;
    test::TestHost host;

    static void SetUpTestSuite()
    {
        service = test::SuiteService::start();
        service->serveFile("lang", "fr_FR.xml", kFrench);
        service->serveFile("lang", "de_DE.xml", kFrench); // installed already: not offered
        // Offered under a language file's name but with the wrong content, to test the check made
        // after the download.
        service->serveFile("lang", "it_IT.xml", "<html>not a language</html>");
        // Begins with the signature of a zip file and names the dictionary files in plain text,
        // but is no real archive. It is enough for the download, which does not unpack it here.
        service->serveFile("dics", "de_DE.oxt", "PK\x03\x04 dictionaries.xcu de_DE.dic de_DE.aff");
    }
    static void TearDownTestSuite()
    {
        test::SuiteService::stop();
        service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(service->isRunning()) << service->problem().toStdString();
        // Puts the shipped languages in place, which is why the de_DE file on the service counts
        // as installed.
        fx.copyShipped();
        const QString programDir = fx.work.mkdir("program/");
        IniFile system(programDir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
        ASSERT_TRUE(system.writeString("online", "endpoint", service->baseUrl()));
        ASSERT_TRUE(system.writeString("online", "cafile", service->caFile()));
        // installOnline looks for the system ini in this directory, so the path must be set first.
        host.doc.dirs().curdir = programDir;
        installOnline(host);
    }
    // The download service is registered globally and would otherwise stay in place for tests that
    // expect none.
    void TearDown() override { setDefaultLanguageDownloadService(nullptr); }
};

TEST_F(OnlinePart, InstallPointsTheClientAtTheConfiguredService)
{
    EXPECT_EQ(webClientSetup().settings.endpoint, service->baseUrl());
    EXPECT_EQ(webClientSetup().settings.caFile, service->caFile());
    EXPECT_EQ(webClientSetup().version, "1.0.0");
    EXPECT_FALSE(getOnlineModeActive());
    EXPECT_EQ(getKundenID(), -1);
    EXPECT_NE(defaultLanguageDownloadService(), nullptr);
}

TEST_F(OnlinePart, DownloadPageListsWhatTheServiceOffersAndInstallsIt)
{
    TaddLangs1 dlg;
    dlg.show();
    // Changing to the second page is what fetches the list, so its content can be checked straight
    // afterwards.
    dlg.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QListWidget *list = dlg.downloadList();
    // Three language files are served and de_DE is left out, which leaves two rows.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Français"));
    // The broken file has no name entry to show, so the row falls back to its code.
    EXPECT_EQ(list->item(1)->text(), "it_IT");
    list->setCurrentRow(0);
    QTest::mouseClick(dlg.installButton(), Qt::LeftButton);
    EXPECT_EQ(test::TempWorkdir::readFile(fx.langDir + "fr_FR.xml"), kFrench);
    // An installed language leaves the list without reopening the dialog. The remaining row is
    // then the one the next click on the button installs.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "it_IT");
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();

    // A file that is no language file is refused and nothing is written.
    QTest::mouseClick(dlg.installButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(fx.langDir + "it_IT.xml"));
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages()[0].contains(
        translate("webclient", "msg_wrongkind",
                  "The downloaded file is not of the expected kind "
                  "and was not installed.")));
    // Hidden files are included, so a partial download left behind after the refusal would be
    // found.
    EXPECT_EQ(QDir(fx.langDir).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(OnlinePart, UnreachableServiceShowsTheErrorAndThePlaceholder)
{
    // The service keeps running, but without its CA file the client cannot verify the certificate
    // and the request fails.
    webClientSetup().settings.caFile.clear();
    TaddLangs1 dlg;
    dlg.show();
    dlg.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    // The single row is the placeholder and no language, so the install button has to stay
    // disabled.
    ASSERT_EQ(dlg.downloadList()->count(), 1);
    EXPECT_FALSE(dlg.installButton()->isEnabled());
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages()[0].startsWith(msg(MSG_ERRORDURINGPOST) + "\n"));
}

TEST_F(OnlinePart, DictionaryPackagesDownloadUnderTheirPlainName)
{
    QByteArray answer;
    QString error;
    ASSERT_TRUE(fetchDictionaryList(&host.window, &answer, &error)) << error.toStdString();
    EXPECT_TRUE(
        answer.contains("<dlurl>" + service->baseUrl().toUtf8() + "/downloads/dics/de_DE.oxt"));
    const QString dicDir = fx.work.mkdir("dics/");
    QString installed;
    ASSERT_TRUE(downloadDictionaryPackage(
        &host.window, service->baseUrl() + "/downloads/dics/de_DE.oxt", dicDir, &installed, &error))
        << error.toStdString();
    EXPECT_EQ(installed, dicDir + "de_DE.oxt");
    // Decoded, %2F is a slash and the name becomes ../x.oxt, which would lie outside dicDir. Only
    // a plain file name is accepted.
    EXPECT_FALSE(downloadDictionaryPackage(&host.window,
                                           service->baseUrl() + "/downloads/dics/..%2Fx.oxt",
                                           dicDir, &installed, &error));
    // This file exists on the service, but it is a language file from another folder, so it must
    // not be taken as a dictionary package.
    EXPECT_FALSE(downloadDictionaryPackage(&host.window,
                                           service->baseUrl() + "/downloads/lang/fr_FR.xml", dicDir,
                                           &installed, &error));
    // The exact listing shows that neither refused download left a file, not even a hidden partial
    // one.
    EXPECT_EQ(QDir(dicDir).entryList(QDir::Files | QDir::Hidden), QStringList{"de_DE.oxt"});
}

TEST_F(OnlinePart, WaitWindowAndDownloadDialogSpeakTheUsersLanguage)
{
    // The language code must be stored before loadMessages reads it, and both windows are built
    // after that because they take their texts when created.
    ASSERT_TRUE(IniFile(fx.userDir + "user.ini").writeString("General", "langcode", "de_DE"));
    loadMessages();
    Twait_animated1 wait(&host.window);
    EXPECT_EQ(wait.text(), "Sammle Informationen vom Server...");
    WebCopyDialog copy(nullptr, "https://diary.home/downloads/lang/fr_FR.xml", "fr_FR.xml");
    EXPECT_EQ(copy.windowTitle(), msg(WEBCOPY_DLG_CAPTION));
    EXPECT_EQ(copy.cancelButton()->text(), "Abbrechen");
    // The label names both the file and the host it comes from, so the user can see where a
    // download is coming from.
    EXPECT_TRUE(copy.findChild<QLabel *>("label_file")->text().contains("fr_FR.xml"));
    EXPECT_TRUE(copy.findChild<QLabel *>("label_file")->text().contains("diary.home"));
}

} // namespace
