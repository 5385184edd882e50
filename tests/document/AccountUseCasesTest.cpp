// Password and question changes through the account store and every entry the user owns, with
// failures and crashes at each file step of the entries' update.
#include "document/AccountUseCases.h"

#include "tests/accounts/AccountTestSupport.h"
#include "tests/entries/EntryTestSupport.h"

#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

const QDate kDay(2013, 5, 12);
const QDate kOtherDay(2014, 1, 2);
const QString kOld = QStringLiteral("pw-old");
const QString kNew = QStringLiteral("pw-new");

// anna with three entries on two days, and one entry of bob inside anna's folder.
class AccountUseCases : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        freshAccount();
    }

    // A new working directory with the account and its entries (for each round of a step table).
    void freshAccount()
    {
        workingdir = m_tmp.mkdir(QStringLiteral("round%1/").arg(++m_round));
        makeAccount(QStringLiteral("anna"), kOld, QStringLiteral("Pet?"), QStringLiteral("Rex"));
        ASSERT_EQ(loginUser(workingdir, QStringLiteral("anna"), kOld, anna), LoginResult::Ok);
        const EntryStore store(anna);
        saveText(store, kDay, 0, QStringLiteral("a0"));
        saveText(store, kDay, 1, QStringLiteral("a1"));
        saveText(store, kOtherDay, 0, QStringLiteral("a2"));
        LoggedInUser bob = anna;
        bob.username = QStringLiteral("bob");
        bob.userpw = QStringLiteral("pw-bob");
        saveText(EntryStore(bob), kDay, 2, QStringLiteral("bob's"));
        filesBefore = allFiles();
    }

    // Every file of anna's day folders with its bytes.
    QMap<QString, QByteArray> allFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QDate &d : {kDay, kOtherDay}) {
            const QString dir = EntryStore(anna).dayFolderPath(d);
            for (const QString &f : filesBelow(dir))
                files.insert(dir + f, TempWorkdir::readFile(dir + f));
        }
        return files;
    }

    // The files a secrets change may rewrite: anna's information files.
    static bool isOwnInfo(const QString &path)
    {
        return path.endsWith(QLatin1String(".info"))
               && !path.endsWith(QLatin1String("diary2.info"));
    }

    // Everything else is byte for byte as before: bodies, bob's entry.
    void expectOnlyOwnInfoFilesChanged() const
    {
        const QMap<QString, QByteArray> now = allFiles();
        EXPECT_EQ(now.keys(), filesBefore.keys());
        for (auto it = filesBefore.cbegin(); it != filesBefore.cend(); ++it) {
            if (!isOwnInfo(it.key())) {
                EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }

    // The secret of each of anna's entries, read through the store's checks.
    QStringList ownEntryPasswords() const
    {
        QStringList out;
        const EntryStore store(anna);
        for (const auto &[d, n] : {std::pair{kDay, 0}, {kDay, 1}, {kOtherDay, 0}})
            out.append(store.readEntryInfo(d, n).info.usrpw);
        return out;
    }

    // Whether each of anna's entries opens, all checks passed, for a user with this password.
    bool ownEntriesOpenWith(const QString &pw) const
    {
        LoggedInUser u = anna;
        u.userpw = pw;
        const EntryStore store(u);
        for (const auto &[d, n] : {std::pair{kDay, 0}, {kDay, 1}, {kOtherDay, 0}})
            if (!store.readEntry(d, n).ok())
                return false;
        return true;
    }

    bool eachOwnEntryOpensWithOldOrNewPassword() const
    {
        LoggedInUser withOld = anna;
        withOld.userpw = kOld;
        LoggedInUser withNew = anna;
        withNew.userpw = kNew;
        for (const auto &[d, n] : {std::pair{kDay, 0}, {kDay, 1}, {kOtherDay, 0}})
            if (!EntryStore(withOld).readEntry(d, n).ok()
                && !EntryStore(withNew).readEntry(d, n).ok())
                return false;
        return true;
    }

    LoggedInUser anna;
    QMap<QString, QByteArray> filesBefore;
    int m_round = 0;
};

const QStringList kAllNew = {kNew, kNew, kNew};
const QStringList kAllOld = {kOld, kOld, kOld};

TEST_F(AccountUseCases, PasswordChangeReencryptsOwnEntriesOnlyAndReportsEachEntry)
{
    QList<std::pair<int, int>> progress;
    QString error;
    ASSERT_TRUE(changeUserPassword(
        workingdir, anna, kNew,
        [&](int done, int total) {
            progress.append({done, total});
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(anna.userpw, kNew);
    LoggedInUser again;
    EXPECT_EQ(loginUser(workingdir, QStringLiteral("anna"), kNew, again), LoginResult::Ok);
    EXPECT_EQ(ownEntryPasswords(), kAllNew);
    EXPECT_TRUE(ownEntriesOpenWith(kNew));
    expectOnlyOwnInfoFilesChanged();
}

TEST_F(AccountUseCases, QuestionChangeReachesAccountAndOwnEntries)
{
    QString error;
    ASSERT_TRUE(
        changeSecurityQuestion(anna, QStringLiteral("Town?"), QStringLiteral("Ulm"), {}, &error))
        << error.toStdString();
    const RecoveryData stored = readRecoveryData(workingdir, QStringLiteral("anna"));
    EXPECT_EQ(stored.quest, QStringLiteral("Town?"));
    EXPECT_EQ(stored.answer, QStringLiteral("Ulm"));
    EXPECT_EQ(stored.pw, kOld);
    const EntryStore store(anna);
    for (const auto &[d, n] : {std::pair{kDay, 0}, {kDay, 1}, {kOtherDay, 0}}) {
        const EntryInfo info = store.readEntryInfo(d, n).info;
        EXPECT_EQ(info.quest, QStringLiteral("Town?"));
        EXPECT_EQ(info.answer, QStringLiteral("Ulm"));
        EXPECT_EQ(info.usrpw, kOld);
    }
    EXPECT_EQ(store.readEntryInfo(kDay, 2).info.quest, QStringLiteral("Pet?"));
    expectOnlyOwnInfoFilesChanged();
}

TEST_F(AccountUseCases, AutomaticLoginFollowsOnlyItsOwnUser)
{
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("anna"), kOld));
    ASSERT_TRUE(changeUserPassword(workingdir, anna, kNew));
    LoggedInUser auto1;
    EXPECT_EQ(loginAutomatically(workingdir, auto1), LoginResult::Ok);
    EXPECT_EQ(auto1.userpw, kNew);

    makeAccount(QStringLiteral("carl"), QStringLiteral("pw-carl"));
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("carl"), QStringLiteral("pw-carl")));
    const QByteArray autoFile = TempWorkdir::readFile(autoLoginPath(workingdir));
    ASSERT_TRUE(changeUserPassword(workingdir, anna, QStringLiteral("pw-third")));
    EXPECT_EQ(TempWorkdir::readFile(autoLoginPath(workingdir)), autoFile);
}

// The account cannot be written: nothing changes, no new file is left behind.
TEST_F(AccountUseCases, AccountWriteFailureChangesNoEntry)
{
    const QString ini = anna.userdir + QStringLiteral("user.ini");
    ASSERT_TRUE(QFile::rename(ini, ini + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkdir(ini)); // a folder where the file must go
    QString error;
    EXPECT_FALSE(changeUserPassword(workingdir, anna, kNew, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(anna.userpw, kOld);
    EXPECT_EQ(allFiles(), filesBefore);
}

// --- a failure or a crash at each file step ---

enum class Change { Password, Question };

class SecretsChangeSteps : public AccountUseCases, public ::testing::WithParamInterface<Change>
{
protected:
    HookGuard guard;

    bool change(QString *error)
    {
        if (GetParam() == Change::Password)
            return changeUserPassword(workingdir, anna, kNew, {}, error);
        return changeSecurityQuestion(anna, QStringLiteral("Town?"), QStringLiteral("Ulm"), {},
                                      error);
    }

    // What each of anna's entries carries of the changed secret.
    QStringList ownEntrySecrets() const
    {
        if (GetParam() == Change::Password)
            return ownEntryPasswords();
        QStringList out;
        const EntryStore store(anna);
        for (const auto &[d, n] : {std::pair{kDay, 0}, {kDay, 1}, {kOtherDay, 0}})
            out.append(store.readEntryInfo(d, n).info.answer);
        return out;
    }

    QString accountSecret() const
    {
        const RecoveryData stored = readRecoveryData(workingdir, QStringLiteral("anna"));
        return GetParam() == Change::Password ? stored.pw : stored.answer;
    }

    QString oldSecret() const
    {
        return GetParam() == Change::Password ? kOld : QStringLiteral("Rex");
    }
    QString newSecret() const
    {
        return GetParam() == Change::Password ? kNew : QStringLiteral("Ulm");
    }

    // The next login: the user as the account now holds it, then the clean-up.
    void logInAgain()
    {
        const RecoveryData stored = readRecoveryData(workingdir, QStringLiteral("anna"));
        LoggedInUser login;
        ASSERT_EQ(loginUser(workingdir, QStringLiteral("anna"), stored.pw, login), LoginResult::Ok);
        (void)EntryStore(login).cleanUpAfterCrash();
        anna = login;
    }

    int countSteps()
    {
        int steps = 0;
        entryfs::setFileStepHook([&](entryfs::FileStep, const QString &) { return ++steps, true; });
        QString error;
        EXPECT_TRUE(change(&error)) << error.toStdString();
        entryfs::setFileStepHook({});
        return steps;
    }
};

TEST_P(SecretsChangeSteps, EveryStepFailingOrCrashingLeavesOldOrNew)
{
    const int steps = countSteps();
    // Three new files written, one flush; one flush, three renames, one flush.
    ASSERT_EQ(steps, 9);
    for (const bool crash : {false, true}) {
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE(testing::Message()
                         << (crash ? "crash before" : "failing") << " step " << k);
            freshAccount();
            int step = 0;
            entryfs::setFileStepHook([&](entryfs::FileStep, const QString &) {
                ++step;
                return crash ? step < k : step != k;
            });
            QString error;
            const bool reported = change(&error);
            entryfs::setFileStepHook({});
            const QString held = accountSecret();
            EXPECT_TRUE(held == oldSecret() || held == newSecret());
            if (reported) {
                EXPECT_FALSE(crash);
                EXPECT_EQ(ownEntrySecrets(), QStringList(3, newSecret()));
            } else {
                EXPECT_FALSE(error.isEmpty());
            }
            // The caller's user holds what the account holds.
            EXPECT_EQ(GetParam() == Change::Password ? anna.userpw : anna.answer, held);
            for (const QString &s : ownEntrySecrets())
                EXPECT_TRUE(s == oldSecret() || s == newSecret()) << s.toStdString();
            EXPECT_TRUE(eachOwnEntryOpensWithOldOrNewPassword());
            // The next login finishes or undoes the change as a whole, by what the account holds.
            logInAgain();
            EXPECT_EQ(ownEntrySecrets(), QStringList(3, held));
            EXPECT_EQ(allFiles().keys(), filesBefore.keys()); // no file left waiting
            expectOnlyOwnInfoFilesChanged();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, SecretsChangeSteps,
                         ::testing::Values(Change::Password, Change::Question),
                         [](const auto &info) {
                             return std::string(info.param == Change::Password ? "Password"
                                                                               : "Question");
                         });

} // namespace
