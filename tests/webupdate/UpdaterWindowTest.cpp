#include "webupdate/ui/Tdevmode1.h"
#include "webupdate/ui/Tmain1.h"
#include "webupdate/ui/UpdatePart.h"
#include "webupdate/ui/UpdateRun.h"

#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "online/OnlineSettings.h"
#include "platform/IniFile.h"
#include "platform/ui/Prompt.h"
#include "startup/Startup.h"
#include "webupdate/UpdateSignature.h"

#include "tests/lang/LangTestSupport.h"
#include "tests/online/ServiceProcess.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"
#include "tests/webupdate/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace lrvzq;
using lrvzq::test::PromptLog;
using lrvzq::test::ServiceProcess;
using lrvzq::test::TempWorkdir;

namespace {

// An update center on a real lrvzq_service, an installed build 100 ("1.0.0") in a program folder
// that trusts the test's own signing key, and the updater's scratch folder.
class UpdateCenter : public testing::Test
{
protected:
    static inline ServiceProcess *service = nullptr;
    static inline test::UpdateKey key;
    test::LangFixture fx;
    QString programDir;
    QString tempdir;
    QString marker;
    QByteArray archive;

    static void SetUpTestSuite()
    {
        service = test::SuiteService::start();
        key = test::makeUpdateKey();
    }
    static void TearDownTestSuite()
    {
        test::SuiteService::stop();
        service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(service->isRunning()) << service->problem().toStdString();
        fx.copyShipped();
        programDir = fx.work.mkdir("program/");
        tempdir = fx.work.mkdir("tmp/");
        marker = fx.work.path() + "/installed.marker";
        setInstalledBuild(100);
        IniFile system(programDir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
        ASSERT_TRUE(system.writeString("online", "endpoint", service->baseUrl()));
        ASSERT_TRUE(system.writeString("online", "cafile", service->caFile()));
        ASSERT_TRUE(system.writeString("update", "publickey", key.publicRaw.toBase64()));
        webClientSetup().settings = OnlineSettings::load(programDir);

        const QByteArray script = "#!/bin/sh\necho installed > '" + marker.toUtf8() + "'\n";
        const QString zip = fx.work.path() + "/lrvzq_101.zip";
        ASSERT_TRUE(test::writeZip(zip, {{"setup.sh", script}}));
        archive = TempWorkdir::readFile(zip);
        service->serveFile("updatecenter", "lrvzq_101.zip", archive);
        serveSignedInfo(infoFor(archive));
    }

    void setInstalledBuild(int build)
    {
        IniFile me(programDir + "me.inf");
        ASSERT_TRUE(me.writeInteger("ver", "int", build));
        ASSERT_TRUE(me.writeString("ver", "str", "1.0.0"));
    }

    static QByteArray infoFor(const QByteArray &published)
    {
        return "[100]\nupdate_int=101\nupdate_str=1.0.1\nupdate_file=lrvzq_101.zip\nsize_int="
               + QByteArray::number(published.size())
               + "\nmd5=nil\nsha512=" + test::sha512Hex(published).toLatin1() + "\n";
    }

    static void serveSignedInfo(const QByteArray &info, const QByteArray &signedText = {})
    {
        QByteArray signature;
        QString error;
        ASSERT_TRUE(signUpdateInfo(signedText.isEmpty() ? info : signedText, key.privatePem,
                                   &signature, &error));
        service->serveFile("updatecenter", "updateinfo.inf", info);
        service->serveFile("updatecenter", "updateinfo.inf.sig", signature);
    }

    webupdate::UpdaterSetup setup() const
    {
        return {programDir + "webupdate/", programDir, tempdir, false, key.publicRaw};
    }

    static void click(QWidget *window, const char *name)
    {
        auto *button = window->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

using UpdaterWindow = UpdateCenter;

TEST_F(UpdaterWindow, OlderBuildIsOfferedTheNewerOneAndRunsItsVerifiedInstaller)
{
    webupdate::Tmain1 window(setup());
    window.show();
    click(&window, "AdvGlowButton5");
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << PromptLog::messages().join("|").toStdString();
    EXPECT_EQ(window.findChild<QLabel *>("Label11")->text(), "1.0.1");
    EXPECT_EQ(window.findChild<QLabel *>("Label12")->text(), "1.0.0");
    EXPECT_TRUE(window.findChild<QGroupBox *>("GroupBox1")->isVisible());
    EXPECT_TRUE(window.findChild<QGroupBox *>("GroupBox2")->isVisible());
    EXPECT_FALSE(window.findChild<QPushButton *>("AdvGlowButton5")->isVisible());

    QSignalSpy started(&window, &webupdate::Tmain1::installerStarted);
    ui::Prompt::queueAnswer(QMessageBox::Yes);
    click(&window, "AdvGlowButton6");
    ASSERT_EQ(started.count(), 1) << PromptLog::messages().join("|").toStdString();
    EXPECT_EQ(TempWorkdir::readFile(marker), "installed\n");
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(QFile::exists(tempdir + "update.zip"));
}

TEST_F(UpdaterWindow, InstallerRunsOnlyWithTheUsersConfirmation)
{
    webupdate::Tmain1 window(setup());
    window.show();
    click(&window, "AdvGlowButton5");
    ui::Prompt::queueAnswer(QMessageBox::No);
    click(&window, "AdvGlowButton6");
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(UpdaterWindow, TamperedArchiveIsRefusedAndNothingRuns)
{
    service->serveFile("updatecenter", "lrvzq_101.zip", archive + "tampered");
    webupdate::Tmain1 window(setup());
    window.show();
    click(&window, "AdvGlowButton5");
    ui::Prompt::queueAnswer(QMessageBox::Yes);
    click(&window, "AdvGlowButton6");
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages()[0].contains("SHA-512"))
        << PromptLog::messages()[0].toStdString();
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(tempdir + "setup.sh"));
    EXPECT_FALSE(QFile::exists(tempdir + "update.zip"));
}

TEST_F(UpdaterWindow, InformationWithoutChecksumOffersNothingToInstall)
{
    serveSignedInfo("[100]\nupdate_int=101\nupdate_str=1.0.1\nupdate_file=lrvzq_101.zip\n");
    webupdate::Tmain1 window(setup());
    window.show();
    click(&window, "AdvGlowButton5");
    click(&window, "AdvGlowButton6");
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages()[0].contains("SHA-512"));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(UpdaterWindow, NoSectionForTheBuildMeansTheLatestIsInstalled)
{
    setInstalledBuild(101);
    webupdate::Tmain1 window(setup());
    window.show();
    click(&window, "AdvGlowButton5");
    EXPECT_EQ(PromptLog::messages(), QStringList{msg(MSG_LATESTISINSTALLED)});
    EXPECT_FALSE(window.findChild<QGroupBox *>("GroupBox1")->isVisible());
}

TEST_F(UpdaterWindow, FailedFetchSaysTheCheckFailed)
{
    IniFile system(programDir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
    ASSERT_TRUE(system.writeString("online", "endpoint", "https://127.0.0.1:1"));
    webClientSetup().settings = OnlineSettings::load(programDir);
    webupdate::Tmain1 window(setup());
    window.show();
    click(&window, "AdvGlowButton5");
    ASSERT_EQ(PromptLog::messages().size(), 1);
    EXPECT_TRUE(PromptLog::messages()[0].startsWith("The check for updates failed"));
    EXPECT_NE(PromptLog::messages()[0], msg(MSG_LATESTISINSTALLED));
}

enum class InfoFault { Tampered, Unsigned, OtherKey };

class RefusedInformation : public UpdateCenter, public testing::WithParamInterface<InfoFault>
{
};

TEST_P(RefusedInformation, IsNeverOfferedAndSaysWhy)
{
    const QByteArray info = infoFor(archive);
    switch (GetParam()) {
    case InfoFault::Tampered:
        serveSignedInfo(QByteArray(info).replace("update_int=101", "update_int=999"), info);
        break;
    case InfoFault::Unsigned:
        QFile::remove(service->root() + "files/updatecenter/updateinfo.inf.sig");
        break;
    case InfoFault::OtherKey: {
        IniFile system(programDir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
        ASSERT_TRUE(
            system.writeString("update", "publickey", test::makeUpdateKey().publicRaw.toBase64()));
        break;
    }
    }
    webupdate::UpdaterSetup s = setup();
    s.publicKey = updatePublicKey(programDir);
    webupdate::Tmain1 window(s);
    window.show();
    click(&window, "AdvGlowButton5");
    ASSERT_EQ(PromptLog::messages().size(), 1);
    const QString text = PromptLog::messages()[0];
    EXPECT_TRUE(text.startsWith("The check for updates failed")) << text.toStdString();
    EXPECT_TRUE(text.contains(GetParam() == InfoFault::Unsigned ? "not signed" : "signature"))
        << text.toStdString();
    EXPECT_FALSE(window.findChild<QGroupBox *>("GroupBox1")->isVisible());
    EXPECT_FALSE(QFile::exists(tempdir + "updinf.ini"));
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedInformation,
                         testing::Values(InfoFault::Tampered, InfoFault::Unsigned,
                                         InfoFault::OtherKey));

// The diary's start-up check: the interval decides whether it runs, the answer whether the
// indicator shows.
struct StartupCase
{
    const char *what;
    int interval;
    int lastCheckDaysAgo; // -1: none stored
    int installed;        // 100 is offered 101; 101 has no section
    bool showUpdateLabel;
    bool indicator;
    bool checked;
};

class StartupCheck : public UpdateCenter, public testing::WithParamInterface<StartupCase>
{
};

TEST_P(StartupCheck, FollowsTheIntervalAndTheOffer)
{
    const StartupCase c = GetParam();
    const QDate today(2026, 12, 14);
    setInstalledBuild(c.installed);
    test::TestHost host;
    host.doc.dirs().curdir = programDir;
    host.doc.dirs().userdir = fx.userDir;
    host.doc.dirs().tempdir = tempdir;
    host.doc.flags().showUpdateLabel = c.showUpdateLabel;
    IniFile user(fx.userDir + "user.ini");
    ASSERT_TRUE(user.writeInteger("Updates", "interval", c.interval));
    if (c.lastCheckDaysAgo >= 0) {
        ASSERT_TRUE(setLastUpdateCheck(fx.userDir, today.addDays(-c.lastCheckDaysAgo)));
    }
    lastUpdateInfo() = updateinfos();

    EXPECT_EQ(runStartupUpdateCheck(host, today), c.indicator) << c.what;
    // A check keeps what it read ("unbekannt" for a build without a section).
    EXPECT_EQ(lastUpdateInfo().ver_str.isEmpty(), !c.checked) << c.what;
    const QDate stored = IniFile(fx.userDir + "user.ini").readDate("Updates", "lastCheck", QDate());
    if (c.checked) {
        EXPECT_EQ(stored, today) << c.what;
    } else if (c.lastCheckDaysAgo >= 0) {
        EXPECT_EQ(stored, today.addDays(-c.lastCheckDaysAgo)) << c.what;
    }
    EXPECT_TRUE(PromptLog::messages().isEmpty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, StartupCheck,
    testing::Values(StartupCase{"never", 0, -1, 100, false, false, false},
                    StartupCase{"never, even with the switch", 0, -1, 100, true, false, false},
                    StartupCase{"every start, newer build", 1, -1, 100, false, true, true},
                    StartupCase{"every start, up to date", 1, -1, 101, false, false, true},
                    StartupCase{"every start, switch", 1, -1, 101, true, true, true},
                    StartupCase{"fortnightly, due", 2, 14, 100, false, true, true},
                    StartupCase{"fortnightly, not yet", 2, 13, 100, false, false, false},
                    StartupCase{"fortnightly, no date yet", 2, -1, 100, false, false, false}));

} // namespace

namespace {

// The developer's checksum window shows what the update information publishes.
TEST(ChecksumWindow, ShowsMd5AndSha512OrSaysTheFileCannotBeOpened)
{
    test::LangFixture fx;
    webupdate::Tdevmode1 window;
    ASSERT_TRUE(window.showChecksums(fx.work.writeFile("empty.bin", QByteArray())));
    EXPECT_EQ(window.findChild<QLineEdit *>("MD5")->text(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(
        window.findChild<QLineEdit *>("Sha512")->text(),
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2"
        "877eec2f63b931bd47417a81a538327af927da3e");
    EXPECT_TRUE(PromptLog::messages().isEmpty());

    const QString missing = fx.work.path() + "/missing.bin";
    EXPECT_FALSE(window.showChecksums(missing));
    EXPECT_EQ(PromptLog::messages(), QStringList{"The file could not be opened: " + missing});
    EXPECT_TRUE(window.findChild<QLineEdit *>("MD5")->text().isEmpty());
    EXPECT_TRUE(window.findChild<QLineEdit *>("Sha512")->text().isEmpty());
}

// Run by hand: LRVZQ_SCREENSHOT_DIR=docs/screenshots lrvzq_webupdate_ui_test
// --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_F(UpdaterWindow, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("LRVZQ_SCREENSHOT_DIR");
    ASSERT_FALSE(out.isEmpty());
    for (const char *code : {"en_UK", "de_DE"}) {
        LangContext::setDefaultLangCode(code);
        loadMessages();
        webupdate::Tmain1 window(setup());
        window.resize(560, 380);
        window.show();
        click(&window, "AdvGlowButton5");
        QApplication::processEvents();
        const QString suffix = QString::fromLatin1(code).left(2);
        ASSERT_TRUE(window.grab().save(out + "/updater_" + suffix + ".png"));
    }
}

} // namespace
