// The online account stored per diary user and the login steps that use it, against a real
// lrvzq_service on 127.0.0.1.
#include "online/OnlineAccount.h"
#include "online/OnlineState.h"
#include "online/WebClient.h"

#include "accounts/AccountCreation.h"
#include "crypto/Secrets.h"
#include "crypto/TDCP_blowfish.h"
#include "entries/AccountWriteLock.h"
#include "lang/Messages.h"
#include "platform/IniFile.h"

#include "tests/online/OnlineTestSupport.h"
#include "tests/online/ServiceProcess.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTimer>

#include <chrono>

using namespace lrvzq;
using lrvzq::test::SilentPort;
using lrvzq::test::TempWorkdir;

namespace {

const QString kMail = QStringLiteral("anna@home");
const QString kPw = QStringLiteral("Anna's pw");

QString onlineKey(const QString &userdir, const char *key)
{
    return IniFile(userdir + "user.ini").readString("online", QLatin1String(key));
}

// A working directory with the diary user "anna".
class OnlineAccountBase : public test::ServiceSuite
{
protected:
    TempWorkdir t;
    QString workingdir;
    QString userdir;

    void SetUp() override
    {
        workingdir = t.mkdir("work/");
        NewAccount a;
        a.name = "anna";
        a.password = QStringLiteral("diary pw");
        ASSERT_EQ(createAccount(workingdir, a), CreateAccountResult::Created);
        userdir = workingdir + "anna/";
        resetOnlineState();
    }
    void TearDown() override { resetOnlineState(); }
};

// --- the stored keys ------------------------------------------------------------------------

struct StoredCase
{
    const char *mail;
    const char *password;
};

class StoredAccount : public OnlineAccountBase, public testing::WithParamInterface<StoredCase>
{
};

// Stored as every version stores them: mail and pwd in ONE cipher run, so pwd alone (a fresh key
// set-up, as for the diary password) decrypts to something else whenever mail is not empty.
TEST_P(StoredAccount, MailAndPasswordAreOneCipherRunAndReadBack)
{
    const QString mail = QString::fromUtf8(GetParam().mail);
    const QString pw = QString::fromUtf8(GetParam().password);
    ASSERT_TRUE(writeOnlineSettings(userdir, mail, pw, true));

    TDCP_blowfish run;
    ASSERT_TRUE(run.initWithProgramKey());
    EXPECT_EQ(onlineKey(userdir, "mail"), run.EncryptString(mail));
    EXPECT_EQ(onlineKey(userdir, "pwd"), run.EncryptString(pw));
    EXPECT_EQ(onlineKey(userdir, "active"), "1");

    const bool alone = decryptSecret(onlineKey(userdir, "pwd")) == pw;
    EXPECT_EQ(alone, mail.isEmpty() || pw.isEmpty()) << "pwd must continue the run mail began";

    QString readMail, readPw;
    EXPECT_TRUE(readOnlineSettings(workingdir, "anna", &readMail, &readPw));
    EXPECT_EQ(readMail, mail);
    EXPECT_EQ(readPw, pw);
}

INSTANTIATE_TEST_SUITE_P(Accounts, StoredAccount,
                         testing::Values(StoredCase{"anna@home", "Anna's pw"},
                                         StoredCase{"", "only a password"},
                                         StoredCase{"jörg@bäckerei.de", "Käse € 😀"},
                                         StoredCase{"a@b", ""}));

TEST_F(OnlineAccountBase, ClearOnlineActiveKeepsTheAccount)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, kPw, true));
    const QString mail = onlineKey(userdir, "mail");
    const QString pwd = onlineKey(userdir, "pwd");
    ASSERT_TRUE(clearOnlineActive(userdir));
    EXPECT_EQ(onlineKey(userdir, "active"), "0");
    EXPECT_EQ(onlineKey(userdir, "mail"), mail);
    EXPECT_EQ(onlineKey(userdir, "pwd"), pwd);
}

TEST_F(OnlineAccountBase, MissingSectionOrNoAccountReadsAsNothing)
{
    QString mail = "x", pw = "y";
    EXPECT_FALSE(readOnlineSettings(workingdir, "anna", &mail, &pw));
    EXPECT_TRUE(mail.isEmpty());
    EXPECT_TRUE(pw.isEmpty());
    // A name that is no account folder of this working directory is never read.
    t.writeFile("outside/user.ini", "[online]\nactive=1\n");
    EXPECT_FALSE(readOnlineSettings(workingdir, "../outside", &mail, &pw));
    EXPECT_FALSE(loadOnlineStateForUser(workingdir, "nobody"));
}

TEST_F(OnlineAccountBase, LoadingAUserTakesItsStoredAccountIntoTheState)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, kPw, true));
    EXPECT_TRUE(loadOnlineStateForUser(workingdir, "anna"));
    EXPECT_EQ(getOnlineMail(), kMail);
    EXPECT_EQ(getOnlinePw(), kPw);
}

// Another writer holds the account: nothing is written beside it.
TEST_F(OnlineAccountBase, WritingWaitsForTheAccountsWriteLock)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, kPw, true));
    const QByteArray before = TempWorkdir::readFile(userdir + "user.ini");
    AccountWriteLock::setWaitTime(std::chrono::milliseconds(50));
    {
        QLockFile other(AccountWriteLock::lockFilePath(userdir));
        ASSERT_TRUE(other.tryLock());
        QString error;
        EXPECT_FALSE(writeOnlineSettings(userdir, "new@home", "new", false, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(clearOnlineActive(userdir));
    }
    AccountWriteLock::setWaitTime(AccountWriteLock::DefaultWait);
    EXPECT_EQ(TempWorkdir::readFile(userdir + "user.ini"), before);
}

// --- the login steps against the service ------------------------------------------------------

class OnlineLogin : public OnlineAccountBase
{
protected:
    static void SetUpTestSuite() { startService(kMail, kPw); }
    void SetUp() override
    {
        requireService();
        OnlineAccountBase::SetUp();
        pointClientAtService(QStringLiteral("anna"));
    }
    OnlineLoginStep step(bool online) const
    {
        OnlineLoginStep s;
        s.workingdir = workingdir;
        s.username = "anna";
        s.online = online;
        return s;
    }
};

TEST_F(OnlineLogin, SwitchOnLogsTheStoredAccountInAndStoresItActive)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, kPw, false));
    ASSERT_TRUE(runOnlineLoginStep(step(true)));
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoggedIn);
    EXPECT_TRUE(getOnlineModeActive());
    EXPECT_GT(getKundenID(), 0);
    EXPECT_EQ(getOnlineMail(), kMail);
    EXPECT_EQ(onlineKey(userdir, "active"), "1");
}

// The account typed into the login dialog's pop-up replaces the stored one.
TEST_F(OnlineLogin, EnteredAccountIsStoredAndLoggedIn)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, "old@home", "old", true));
    OnlineLoginStep s = step(true);
    s.useEntered = true;
    s.enteredMail = kMail;
    s.enteredPassword = kPw;
    ASSERT_TRUE(runOnlineLoginStep(s));
    EXPECT_TRUE(getOnlineModeActive());
    QString mail, pw;
    EXPECT_TRUE(readOnlineSettings(workingdir, "anna", &mail, &pw));
    EXPECT_EQ(mail, kMail);
    EXPECT_EQ(pw, kPw);
}

// Switch off for a user whose active is stored true: active = false, the account stays, and the
// state is "not connected" with the stored account in memory for the sidebar's Log in.
TEST_F(OnlineLogin, SwitchOffStoresInactiveAndKeepsTheAccount)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, kPw, true));
    const QString mail = onlineKey(userdir, "mail");
    const QString pwd = onlineKey(userdir, "pwd");
    ASSERT_TRUE(runOnlineLoginStep(step(false)));
    EXPECT_EQ(onlineKey(userdir, "active"), "0");
    EXPECT_EQ(onlineKey(userdir, "mail"), mail);
    EXPECT_EQ(onlineKey(userdir, "pwd"), pwd);
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::NotConnected);
    EXPECT_EQ(getKundenID(), -1);
    EXPECT_EQ(getOnlinePw(), kPw);
    QString message;
    EXPECT_TRUE(logInOnlineFromMemory(&message)) << message.toStdString();
}

TEST_F(OnlineLogin, WrongPasswordFailsWithTheServicesMessage)
{
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, "wrong", true));
    ASSERT_TRUE(runOnlineLoginStep(step(true)));
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoginFailed);
    EXPECT_LE(getKundenID(), 0);
    QString message;
    EXPECT_FALSE(logInOnlineFromMemory(&message));
    EXPECT_EQ(message, msg(MSG_ERROR_WRONGPW));
}

// Saved with online login switched off: logged off for good, no customer id left behind.
TEST_F(OnlineLogin, SettingsSavedUntickedLogOffAndDropTheCustomerId)
{
    ASSERT_TRUE(saveOnlineAccountSettings(userdir, kMail, kPw, true));
    ASSERT_GT(getKundenID(), 0);
    ASSERT_TRUE(saveOnlineAccountSettings(userdir, kMail, kPw, false));
    EXPECT_EQ(getKundenID(), -1);
    EXPECT_FALSE(getOnlineModeActive());
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::NotConnected);
    EXPECT_EQ(onlineKey(userdir, "active"), "0");
    QString mail, pw;
    EXPECT_FALSE(readOnlineSettings(workingdir, "anna", &mail, &pw));
    EXPECT_EQ(mail, kMail);
    EXPECT_EQ(pw, kPw);
}

// A service that takes the connection and never answers: the login gives up within the time-out,
// and the calling thread handled its events all the while.
TEST_F(OnlineLogin, SilentServiceFailsWithinTheTimeOutWhileEventsRun)
{
    SilentPort silent;
    ASSERT_TRUE(silent.isOpen());
    webClientSetup().settings.endpoint = silent.url();
    webClientSetup().settings.timeoutMs = 1500;
    ASSERT_TRUE(writeOnlineSettings(userdir, kMail, kPw, true));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runOnlineLoginStep(step(true)));
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoginFailed);
    EXPECT_FALSE(getOnlineModeActive());
}

TEST_F(OnlineLogin, StoppedServiceFailsWithTheTransferMessage)
{
    SilentPort stopped;
    ASSERT_TRUE(stopped.isOpen());
    webClientSetup().settings.endpoint = stopped.url();
    stopped.close();
    setOnlineMail(kMail);
    setOnlinePw(kPw);
    QString message;
    EXPECT_FALSE(logInOnlineFromMemory(&message));
    EXPECT_TRUE(message.startsWith(msg(MSG_ERRORDURINGPOST))) << message.toStdString();
    EXPECT_EQ(getOnlineStatus(), OnlineStatus::LoginFailed);
}

} // namespace
