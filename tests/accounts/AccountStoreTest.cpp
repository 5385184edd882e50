/*
 * Checks the account functions against real folders and ini files under the fixture's temporary
 * directory: logging in and off, the stored automatic login, creating accounts, the rules for
 * names and passwords, and changes to password, question and avatar. A typical test builds
 * accounts with makeAccount or createAccount, calls the function under test, then looks at the
 * result code, the LoggedInUser it filled and what is left on disk. Table-driven tests pair a case
 * struct with a TEST_P body. Accounts are folders directly below workingdir, while the automatic
 * login is a separate file that password changes have to keep in step. PasswordChangeRules needs
 * no files, because it works on a LoggedInUser built in memory.
 */
#include "tests/accounts/AccountTestSupport.h"

#include "accounts/AccountNames.h"
#include "accounts/AccountValidation.h"
#include "accounts/LoggedInUser.h"
#include "crypto/TDCP_blowfish.h"
#include "platform/IniFile.h"
#include "startup/Startup.h"
#include "tests/platform/UmaskGuard.h"

#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace lrvzq;
using lrvzq::test::AccountFixture;

namespace {

// Sets just four fields and leaves the others, such as the security question, at the defaults of
// NewAccount. An empty avatar or langCode stands for "not given".
NewAccount plainAccount(const QString &name, const QString &password, const QString &avatar = {},
                        const QString &langCode = {})
{
    NewAccount a;
    a.name = name;
    a.password = password;
    a.avatarPath = avatar;
    a.langCode = langCode;
    return a;
}

// Builds the exact value that QFile::permissions gives for a file private to the account running
// the tests. Qt reports the owner's rights and the current user's rights as separate flags, so
// both sets are needed. The callers compare with equality, so one extra group or other bit fails
// the test. Pass true for folders, which need the execute bit to be entered.
QFileDevice::Permissions ownerOnly(bool exec)
{
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                 | QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (exec)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    return p;
}

// --- login ---

struct LoginCase
{
    // Becomes the last part of the test name, so it has to be unique within the table and made of
    // letters, digits and underscores only.
    const char *label;
    const char *name;
    const char *password;
    LoginResult expected;
};

class LoginResults : public AccountFixture, public ::testing::WithParamInterface<LoginCase>
{
};

// Runs each case against the same four folders, so a case differs from the next only in the name
// and password it tries. Besides the result code it checks that the user object and the global
// settings file change on success alone.
TEST_P(LoginResults, GivesTheResultCode)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    // A folder without user.ini still counts as an existing account, so the "noini" case expects
    // WrongPassword and not UnknownUser.
    m_tmp.mkdir(QStringLiteral("work/noini/"));
    // The key is present but empty. An empty password must not match it, which the "emptyStoredPw"
    // case checks.
    m_tmp.writeFile(QStringLiteral("work/emptypw/user.ini"), "[lorvenda_zq]\npw=\n");
    // Here the file exists but has neither the account section nor a pw key, and the login must
    // still fail with WrongPassword.
    m_tmp.writeFile(QStringLiteral("work/nopw/user.ini"), "[General]\nlangcode=de_DE\n");
    const LoginCase &c = GetParam();
    LoggedInUser user;
    EXPECT_EQ(loginUser(workingdir, QString::fromUtf8(c.name), QString::fromUtf8(c.password), user),
              c.expected);
    EXPECT_EQ(user.isLoggedIn(), c.expected == LoginResult::Ok);
    // Nothing is written unless the login succeeded.
    EXPECT_EQ(QFileInfo::exists(globalSettingsPath(workingdir)), c.expected == LoginResult::Ok);
}

// The name is matched with its case, so "Alice" is unknown although "alice" exists. The
// "traversal" case gives a path that does lead to alice's folder, together with her correct
// password, and must still end in UnknownUser: the name is refused for its form, before the
// password matters. "lang" is refused as a reserved name in the same way.
INSTANTIATE_TEST_SUITE_P(
    Accounts, LoginResults,
    ::testing::Values(LoginCase{"ok", "alice", "Secret1", LoginResult::Ok},
                      LoginCase{"caseDiffers", "alice", "secret1", LoginResult::WrongPassword},
                      LoginCase{"empty", "alice", "", LoginResult::WrongPassword},
                      LoginCase{"missingUserIni", "noini", "Secret1", LoginResult::WrongPassword},
                      LoginCase{"emptyStoredPw", "emptypw", "", LoginResult::WrongPassword},
                      LoginCase{"noPwKey", "nopw", "418305962180437", LoginResult::WrongPassword},
                      LoginCase{"unknownUser", "bob", "Secret1", LoginResult::UnknownUser},
                      LoginCase{"nameCaseDiffers", "Alice", "Secret1", LoginResult::UnknownUser},
                      LoginCase{"parent", "..", "x", LoginResult::UnknownUser},
                      LoginCase{"traversal", "../work/alice", "Secret1", LoginResult::UnknownUser},
                      LoginCase{"reserved", "lang", "x", LoginResult::UnknownUser}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AccountFixture, LoginFillsTheUserAndRemembersTheLastUser)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                QStringLiteral("Rex"));
    LoggedInUser user;
    // Collects the percentages handed to the callback. Only the two ends are checked, 1 first and
    // 100 last, so the steps between may change freely.
    QList<int> progress;
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user,
                        [&](int p) { progress.append(p); }),
              LoginResult::Ok);
    EXPECT_EQ(user.username, QStringLiteral("alice"));
    EXPECT_EQ(user.userpw, QStringLiteral("Secret1"));
    EXPECT_EQ(user.quest, QStringLiteral("Pet?"));
    EXPECT_EQ(user.answer, QStringLiteral("Rex"));
    EXPECT_EQ(user.userdir, workingdir + QStringLiteral("alice/"));
    // Read back from the working directory and not from the user object, so this shows that the
    // login stored the name on disk.
    EXPECT_EQ(getLastLoggedInUser(workingdir), QStringLiteral("alice"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 1);
    EXPECT_EQ(progress.last(), 100);

    // Logging off has to wipe the password, question and answer from memory and also make
    // isLoggedIn false.
    logOffUser(user);
    EXPECT_TRUE(user.userpw.isEmpty());
    EXPECT_TRUE(user.quest.isEmpty());
    EXPECT_TRUE(user.answer.isEmpty());
    EXPECT_FALSE(user.isLoggedIn());
}

// Alice has a question and bob has none, and both log in through the same object. If loginUser
// filled in only what it found in bob's file, alice's question and answer would remain in his
// session.
TEST_F(AccountFixture, LoggingOnAsAnotherUserReplacesTheSecrets)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                QStringLiteral("Rex"));
    makeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"));
    LoggedInUser user;
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("bob"), QStringLiteral("bobpw"), user),
              LoginResult::Ok);
    EXPECT_EQ(user.userpw, QStringLiteral("bobpw"));
    EXPECT_TRUE(user.quest.isEmpty());
    EXPECT_TRUE(user.answer.isEmpty());
}

TEST_F(AccountFixture, AccountWithoutQuestionHasNone)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    makeAccount(QStringLiteral("carol"), QStringLiteral("pw3"), QStringLiteral("Town?"),
                QStringLiteral("Ulm"));
    EXPECT_FALSE(hasSecurityQuestion(workingdir, QStringLiteral("alice")));
    EXPECT_TRUE(hasSecurityQuestion(workingdir, QStringLiteral("carol")));
    // The recovery data is looked up by account name alone, with no LoggedInUser, and the values
    // come back in plain text.
    const RecoveryData r = readRecoveryData(workingdir, QStringLiteral("carol"));
    EXPECT_EQ(r.quest, QStringLiteral("Town?"));
    EXPECT_EQ(r.answer, QStringLiteral("Ulm"));
    EXPECT_EQ(r.pw, QStringLiteral("pw3"));
}

// --- automatic login ---

TEST_F(AccountFixture, AutoLoginLogsTheStoredUserIn)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1")));
    // The file holds a login, so it must be readable and writable by its owner and by nobody else.
    EXPECT_EQ(QFile::permissions(autoLoginPath(workingdir)), ownerOnly(false));
    LoggedInUser user;
    EXPECT_EQ(loginAutomatically(workingdir, user), LoginResult::Ok);
    EXPECT_EQ(user.username, QStringLiteral("alice"));
}

// Shows that the two stored values form one chain: the cipher carries state from one string to the
// next, so the pw text can be read only by a cipher that has just decrypted the user text. Code
// that reads or writes this file must keep the order user, then pw, on a single cipher object.
TEST_F(AccountFixture, AutoLoginPasswordNeedsTheUserNameDecryptedFirst)
{
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1")));
    const IniFile ini(autoLoginPath(workingdir));
    const QString storedUser = ini.readString(QStringLiteral("autologin"), QStringLiteral("user"));
    const QString storedPw = ini.readString(QStringLiteral("autologin"), QStringLiteral("pw"));
    // The user name comes first in the chain, so it equals what a fresh encryption of the same
    // text gives. The password comes second and therefore differs from its fresh encryption, as
    // checked below.
    EXPECT_EQ(storedUser, encryptSecret(QStringLiteral("alice")));
    // On its own (fresh key set-up) the password text gives garbage.
    EXPECT_NE(decryptSecret(storedPw), QStringLiteral("Secret1"));
    EXPECT_NE(storedPw, encryptSecret(QStringLiteral("Secret1")));
    // One cipher object serves both calls. Setting the key up again between them, or swapping
    // them, would lose the state that the password depends on.
    TDCP_blowfish cipher;
    ASSERT_TRUE(cipher.initWithProgramKey());
    EXPECT_EQ(cipher.DecryptString(storedUser), QStringLiteral("alice"));
    EXPECT_EQ(cipher.DecryptString(storedPw), QStringLiteral("Secret1"));
}

TEST_F(AccountFixture, AutoLoginOfADeletedOrForeignUserFails)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1")));
    // Removes the account folder but leaves the stored automatic login, which now names an account
    // that no longer exists.
    ASSERT_TRUE(QDir(workingdir + QStringLiteral("alice")).removeRecursively());
    LoggedInUser user;
    EXPECT_EQ(loginAutomatically(workingdir, user), LoginResult::UnknownUser);

    // A name that leaves the working directory never logs in, even with a valid account there.
    m_tmp.writeFile(QStringLiteral("outside/user.ini"), QByteArray());
    // Saving succeeds even for this name, because saveAutoLogin does not judge it. The refusal has
    // to come when the entry is used, in loginAutomatically.
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("../outside"), QStringLiteral("x")));
    EXPECT_EQ(loginAutomatically(workingdir, user), LoginResult::UnknownUser);
    EXPECT_FALSE(user.isLoggedIn());

    ASSERT_TRUE(removeAutoLogin(workingdir));
    EXPECT_FALSE(autoLoginExists(workingdir));
    // Without a stored entry the result is also UnknownUser, so callers cannot tell "nothing
    // stored" from "stored user is gone" by the code alone. They have autoLoginExists for that.
    EXPECT_EQ(loginAutomatically(workingdir, user), LoginResult::UnknownUser);
    // A second removal finds nothing to delete and reports false, so false does not have to mean
    // that a file was left behind.
    EXPECT_FALSE(removeAutoLogin(workingdir));
}

TEST_F(AccountFixture, AFolderNamedLikeTheAutoLoginFileIsNeverRemoved)
{
    // What an account called "autologin.ini" would be: deactivating the automatic login must
    // neither offer itself for it nor delete it.
    m_tmp.writeFile(QStringLiteral("work/autologin.ini/user.ini"), "[lorvenda_zq]\npw=x\n");
    // A plain test for existence would say true here, since a folder has that path. The check has
    // to insist on a file.
    EXPECT_FALSE(autoLoginExists(workingdir));
    QString error;
    EXPECT_FALSE(removeAutoLogin(workingdir, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(workingdir + QStringLiteral("autologin.ini/user.ini")));
}

// --- account creation ---

TEST_F(AccountFixture, CreatedAccountIsPrivate)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                QStringLiteral("Rex"));
    const QString dir = workingdir + QStringLiteral("alice/");
    // The path is given without the trailing slash, and the folder needs the execute bit that its
    // files must not have.
    EXPECT_EQ(QFile::permissions(workingdir + QStringLiteral("alice")), ownerOnly(true));
    EXPECT_EQ(QFile::permissions(dir + QStringLiteral("user.ini")), ownerOnly(false));
    EXPECT_EQ(findAvatarFile(dir), dir + QStringLiteral("avatar.png"));
    const IniFile ini(dir + QStringLiteral("user.ini"));
    // Encrypting the same text with a fresh key set-up gives the same result each time, so the
    // stored value can be compared directly. It also shows that pw starts a chain of its own in
    // user.ini, unlike in the automatic login file.
    EXPECT_EQ(ini.readString(QStringLiteral("lorvenda_zq"), QStringLiteral("pw")),
              encryptSecret(QStringLiteral("Secret1")));
    // No per-run language override: no empty langcode that would hide the default.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("General"), QStringLiteral("langcode")));
}

// With a umask of 0 the system takes no rights away, so a private mode can come only from
// createAccount itself. Under a common umask such as 022 a forgotten mode would show for group and
// others too, but under 077 it would go unnoticed.
TEST_F(AccountFixture, CreatedAccountIsPrivateWhateverTheUmask)
{
    const lrvzq::test::UmaskGuard open(0);
    // None of these three levels exists yet, so createAccount has to make the parents as well, and
    // they are held to the same 0700 as the account folder.
    const QString fresh = path(QStringLiteral("new/place/work/"));
    const NewAccount a = plainAccount(QStringLiteral("anna"), QStringLiteral("pw123"),
                                      picture(QStringLiteral("anna.png"), Qt::red));
    ASSERT_EQ(createAccount(fresh, a), CreateAccountResult::Created);
    // Reads the plain mode bits, so the values can be compared with octal numbers and not with
    // Qt's flags.
    const auto mode = [](const QString &p) { return lrvzq::test::modeOf(QFile::encodeName(p)); };
    for (const QString &dir : {path(QStringLiteral("new")), path(QStringLiteral("new/place")),
                               fresh, fresh + QStringLiteral("anna")})
        EXPECT_EQ(mode(dir), 0700) << dir.toStdString();
    EXPECT_EQ(mode(fresh + QStringLiteral("anna/user.ini")), 0600);
    EXPECT_EQ(mode(fresh + QStringLiteral("anna/avatar.png")), 0600);
}

TEST_F(AccountFixture, CreationWritesTheLanguageOverride)
{
    const NewAccount a = plainAccount(QStringLiteral("dora"), QStringLiteral("pw123"), {},
                                      QStringLiteral("de_DE"));
    ASSERT_EQ(createAccount(workingdir, a), CreateAccountResult::Created);
    EXPECT_EQ(IniFile(workingdir + QStringLiteral("dora/user.ini"))
                  .readString(QStringLiteral("General"), QStringLiteral("langcode")),
              QStringLiteral("de_DE"));
}

TEST_F(AccountFixture, FailedCreationReportsAndLeavesNoFolder)
{
    // The picture is never written, so the copy of the avatar fails after the name has passed. The
    // account folder must be gone again afterwards, or the name would count as taken at the next
    // try.
    const NewAccount a = plainAccount(QStringLiteral("erin"), QStringLiteral("pw123"),
                                      path(QStringLiteral("missing.png")));
    QString error;
    EXPECT_EQ(createAccount(workingdir, a, &error), CreateAccountResult::FailedAvatar);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workingdir + QStringLiteral("erin")));

    // An existing account is never overwritten.
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    const NewAccount again = plainAccount(QStringLiteral("alice"), QStringLiteral("other"));
    // The second attempt uses another password. That the login with "Secret1" still works shows
    // that user.ini was left as it was.
    EXPECT_EQ(createAccount(workingdir, again), CreateAccountResult::FailedUnknown);
    LoggedInUser user;
    EXPECT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
}

// --- hostile user names ---

struct NameCase
{
    const char *label;
    QString name;
    // The strict rule for names of new accounts. It is the expected outcome of both
    // userNameRefusal and validateNewAccount.
    bool acceptedForNewAccount;
    // The looser rule: whether the name can stand for a folder directly below the working
    // directory. Names such as ".abc" or "-rf" fail the strict rule but pass this one. In the
    // table a name accepted for a new account always passes this rule too.
    bool directAccountName;
};

class HostileNames : public AccountFixture, public ::testing::WithParamInterface<NameCase>
{
};

// Puts one name through every entry point. The name checks and validateNewAccount run for all
// cases, while createAccount and loginUser run only for names that are no direct account name,
// since those two must refuse such names by themselves, without relying on an earlier validation.
TEST_P(HostileNames, AreRefusedEverywhere)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(userNameRefusal(c.name).isEmpty(), c.acceptedForNewAccount);
    EXPECT_EQ(isDirectAccountName(c.name), c.directAccountName);
    QString reasons;
    EXPECT_EQ(validateNewAccount(workingdir, c.name, QStringLiteral("pw123"),
                                 QStringLiteral("pw123"), &reasons),
              c.acceptedForNewAccount)
        << reasons.toStdString();
    // Names that fail only the strict rule are left out here: nothing in this test states what
    // createAccount does with them.
    if (!c.directAccountName) {
        const NewAccount a = plainAccount(c.name, QStringLiteral("pw123"));
        EXPECT_EQ(createAccount(workingdir, a), CreateAccountResult::FailedUnknown);
        LoggedInUser user;
        EXPECT_EQ(loginUser(workingdir, c.name, QStringLiteral("pw123"), user),
                  LoginResult::UnknownUser);
    }
    // Nothing appeared outside the working directory.
    EXPECT_EQ(QDir(m_tmp.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  .filter(QStringLiteral("pw123"))
                  .size(),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, HostileNames,
    ::testing::Values(NameCase{"plain", QStringLiteral("Anna Maria"), true, true},
                      NameCase{"umlaut", QStringLiteral("J\u00f6rg"), true, true},
                      NameCase{"capitalLang", QStringLiteral("Lang"), true, true},
                      NameCase{"slash", QStringLiteral("a/bc"), false, false},
                      NameCase{"backslash", QStringLiteral("a\\bc"), false, false},
                      NameCase{"traversal", QStringLiteral("../evil"), false, false},
                      NameCase{"newline", QStringLiteral("abc\ndef"), false, false},
                      NameCase{"tab", QStringLiteral("\tabc"), false, false},
                      NameCase{"escape",
                               QStringLiteral("ab\x1b"
                                              "c"),
                               false, false},
                      NameCase{"leadingSpace", QStringLiteral(" abc"), false, true},
                      NameCase{"trailingSpace", QStringLiteral("abc "), false, true},
                      NameCase{"leadingDot", QStringLiteral(".abc"), false, true},
                      NameCase{"trailingDot", QStringLiteral("abc."), false, true},
                      NameCase{"dotdotdot", QStringLiteral("..."), false, true},
                      NameCase{"dot", QStringLiteral("."), false, false},
                      NameCase{"dotdot", QStringLiteral(".."), false, false},
                      NameCase{"dBooks", QStringLiteral("dBooks"), false, false},
                      NameCase{"lang", QStringLiteral("lang"), false, false},
                      NameCase{"notInCodePage", QStringLiteral("Zo\u00eb\u4e16"), false, true},
                      NameCase{"autoLoginFile", QStringLiteral("autologin.ini"), false, true},
                      NameCase{"settingsFileUpper", QStringLiteral("LORVENDA_ZQ.INI"), false, true},
                      NameCase{"relocationFile", QStringLiteral("NewPath.ini"), false, true},
                      NameCase{"leadingDash", QStringLiteral("-rf"), false, true},
                      NameCase{"optionLike", QStringLiteral("--help"), false, true},
                      NameCase{"innerDash", QStringLiteral("anne-marie"), true, true}),
    [](const auto &info) { return std::string(info.param.label); });

// --- validation reason lists ---

const QString kUsr1 = QStringLiteral("Username has to be at least 3 signs long.");
// These texts are compared as whole strings with what the validators return, so a change of
// wording, even of one full stop, has to be made here too.
const QString kUsr2 = QStringLiteral("User account already exists.");
const QString kPwLen = QStringLiteral("Passwords have to be at least 3 signs long.");
const QString kPwMatch = QStringLiteral("Passwords do not match.");
const QString kPwCodePage
    = QStringLiteral("The password contains characters that cannot be stored.");
const QString kUsrFile
    = QStringLiteral("The username must not be the name of a file that Lorvenda ZQ "
                     "keeps in its folders, such as \"autologin.ini\".");
const QString kUsrDash = QStringLiteral("The username must not begin with \"-\".");

// Rebuilds the layout of the validators' reason text: a leading tab, then each line followed by a
// newline and a tab. Two reasons A and B give "\tA\n\tB\n\t". With no reasons the result is a
// single tab and not an empty string, so callers must go by the return value and not by an empty
// text.
QString reasonText(const QStringList &lines)
{
    QString text = QStringLiteral("\t");
    for (const QString &l : lines)
        text += l + QStringLiteral("\n\t");
    return text;
}

struct NewAccountCase
{
    const char *label;
    QString name;
    QString password;
    QString repeated;
    // The expected reasons in the order they are reported. An empty list means that the input is
    // accepted.
    QStringList lines;
};

class NewAccountRules : public AccountFixture, public ::testing::WithParamInterface<NewAccountCase>
{
};

TEST_P(NewAccountRules, ListReasonsInOrder)
{
    // An empty folder is enough to make the name count as taken, no user.ini is needed. It exists
    // in every case but matters only for the one called "taken".
    m_tmp.mkdir(QStringLiteral("work/taken/"));
    const NewAccountCase &c = GetParam();
    QString reasons;
    EXPECT_EQ(validateNewAccount(workingdir, c.name, c.password, c.repeated, &reasons),
              c.lines.isEmpty());
    EXPECT_EQ(reasons, reasonText(c.lines));
}

// The length rule covers both password fields yet adds one line at most. In "shortRepeat" the
// password has 3 signs and the repeat 2, which gives the length line and the mismatch line; in
// "everything" both are too short and the length line still appears once. "mismatch" differs only
// in the case of one letter. In "codePage" both fields are equal and 3 signs long, so only the
// code page reason is left.
INSTANTIATE_TEST_SUITE_P(Accounts, NewAccountRules,
                         ::testing::Values(NewAccountCase{"ok",
                                                          QStringLiteral("abc"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xyz"),
                                                          {}},
                                           NewAccountCase{"shortName",
                                                          QStringLiteral("ab"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xyz"),
                                                          {kUsr1}},
                                           NewAccountCase{"shortRepeat",
                                                          QStringLiteral("abc"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xy"),
                                                          {kPwLen, kPwMatch}},
                                           NewAccountCase{"mismatch",
                                                          QStringLiteral("abc"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xyZ"),
                                                          {kPwMatch}},
                                           NewAccountCase{"taken",
                                                          QStringLiteral("taken"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xyz"),
                                                          {kUsr2}},
                                           NewAccountCase{"everything",
                                                          QStringLiteral(""),
                                                          QStringLiteral("x"),
                                                          QStringLiteral(""),
                                                          {kUsr1, kPwLen, kPwMatch}},
                                           NewAccountCase{"codePage",
                                                          QStringLiteral("abc"),
                                                          QStringLiteral("\u20ac\u4e16x"),
                                                          QStringLiteral("\u20ac\u4e16x"),
                                                          {kPwCodePage}},
                                           NewAccountCase{"fileName",
                                                          QStringLiteral("Autologin.ini"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xyz"),
                                                          {kUsrFile}},
                                           NewAccountCase{"dash",
                                                          QStringLiteral("-abc"),
                                                          QStringLiteral("xyz"),
                                                          QStringLiteral("xyz"),
                                                          {kUsrDash}}),
                         [](const auto &info) { return std::string(info.param.label); });

struct PasswordChangeCase
{
    const char *label;
    QString oldPw;
    QString newPw;
    QString repeated;
    QStringList lines;
};

// Needs no account fixture, since the old password is checked against the LoggedInUser in memory
// and nothing is read from disk.
class PasswordChangeRules : public ::testing::TestWithParam<PasswordChangeCase>
{
};

TEST_P(PasswordChangeRules, ListReasonsInOrder)
{
    // The values follow the order in which LoggedInUser declares its fields, name and password
    // first. A new or moved field there has to be followed here.
    LoggedInUser user{QStringLiteral("alice"), QStringLiteral("Secret1"), {}, {}, {}};
    const PasswordChangeCase &c = GetParam();
    QString reasons;
    EXPECT_EQ(validatePasswordChange(user, c.oldPw, c.newPw, c.repeated, &reasons),
              c.lines.isEmpty());
    EXPECT_EQ(reasons, reasonText(c.lines));
}

const QString kWrongOld = QStringLiteral("The old password entered is not correct.");
const QString kNewLen = QStringLiteral("The new password has to be at least 3 signs long.");
const QString kNewMatch = QStringLiteral("The entered new passwords don't match.");

// "all" shows the fixed order: wrong old password, then length, then mismatch. The new password
// "ab" has 2 signs and is too short, while its repeat "abc" has 3 and differs from it. "oldCase"
// shows that the old password is compared with its case.
INSTANTIATE_TEST_SUITE_P(Accounts, PasswordChangeRules,
                         ::testing::Values(PasswordChangeCase{"ok",
                                                              QStringLiteral("Secret1"),
                                                              QStringLiteral("abc"),
                                                              QStringLiteral("abc"),
                                                              {}},
                                           PasswordChangeCase{"oldCase",
                                                              QStringLiteral("secret1"),
                                                              QStringLiteral("abc"),
                                                              QStringLiteral("abc"),
                                                              {kWrongOld}},
                                           PasswordChangeCase{"short",
                                                              QStringLiteral("Secret1"),
                                                              QStringLiteral("ab"),
                                                              QStringLiteral("ab"),
                                                              {kNewLen}},
                                           PasswordChangeCase{"all",
                                                              QStringLiteral(""),
                                                              QStringLiteral("ab"),
                                                              QStringLiteral("abc"),
                                                              {kWrongOld, kNewLen, kNewMatch}}),
                         [](const auto &info) { return std::string(info.param.label); });

// --- maintenance ---

TEST_F(AccountFixture, PasswordChangeKeepsAutoLoginWorking)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    LoggedInUser user;
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    // The entry has to be there before the password changes, because the test is about
    // writePassword bringing an existing entry up to date.
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1")));
    ASSERT_TRUE(writePassword(workingdir, user, QStringLiteral("NewPw")));
    EXPECT_EQ(user.userpw, QStringLiteral("NewPw"));
    LoggedInUser again;
    EXPECT_EQ(loginAutomatically(workingdir, again), LoginResult::Ok);
    // The old password must stop working. Otherwise the automatic login above could have succeeded
    // simply because nothing had changed.
    EXPECT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), again),
              LoginResult::WrongPassword);
}

namespace {
// Makes a folder refuse new files, even for root; undone on destruction.
class ImmutableFolder
{
public:
    // Opens the folder only to have a descriptor for the ioctl calls. O_DIRECTORY makes the open
    // fail if the path is anything but a folder.
    explicit ImmutableFolder(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY))
    {
        int flags = 0;
        // Reads the present flags first and adds one bit, so the other attributes of the folder
        // survive. The chain stops at the first step that fails and leaves m_on false. Setting
        // this flag needs a special privilege and a file system that supports it, so failure is an
        // ordinary outcome here.
        m_on = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0
               && (flags |= FS_IMMUTABLE_FL, ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    // Takes the flag off only if the constructor put it on. Until that is done nothing can be
    // created, renamed or deleted in the folder, so the temporary directory could not be cleaned
    // up either.
    ~ImmutableFolder()
    {
        int flags = 0;
        if (m_on && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Has to be asked before relying on the effect, since the constructor reports a failure in no
    // other way.
    bool isOn() const { return m_on; }

private:
    int m_fd;
    bool m_on = false;
};
} // namespace

// The automatic login cannot follow: then the password does not change either.
TEST_F(AccountFixture, PasswordChangeIsAllOrNothingWithTheAutoLogin)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    LoggedInUser user;
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1")));
    bool changed = false;
    {
        // The inner block limits the freeze to the one call under test. The flag blocks new,
        // renamed and removed entries directly in workingdir, where the automatic login file is
        // replaced, while files inside alice's own folder can still be written. So the password
        // could be stored and the automatic login could not, which is the half-done state the test
        // rules out.
        const ImmutableFolder frozen(workingdir);
        // Skipping leaves the test function, and the destructor of frozen still runs on the way
        // out.
        if (!frozen.isOn())
            GTEST_SKIP() << "the file system cannot make a folder immutable here";
        changed = writePassword(workingdir, user, QStringLiteral("NewPw"));
    }
    EXPECT_FALSE(changed);
    // The session in memory must keep the old password too, or it would no longer match user.ini.
    EXPECT_EQ(user.userpw, QStringLiteral("Secret1"));
    // A fresh object reads everything from disk again, so both logins below show that the two
    // files still agree on the old password.
    LoggedInUser again;
    EXPECT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), again),
              LoginResult::Ok);
    EXPECT_EQ(loginAutomatically(workingdir, again), LoginResult::Ok);
}

TEST_F(AccountFixture, PasswordChangeLeavesAnotherUsersAutoLogin)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    makeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"));
    ASSERT_TRUE(saveAutoLogin(workingdir, QStringLiteral("bob"), QStringLiteral("bobpw")));
    // Keeps the raw bytes, so any change to the content shows, even one that would still decrypt
    // to bob's login.
    const QByteArray before = test::TempWorkdir::readFile(autoLoginPath(workingdir));
    LoggedInUser user;
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    ASSERT_TRUE(writePassword(workingdir, user, QStringLiteral("NewPw")));
    EXPECT_EQ(test::TempWorkdir::readFile(autoLoginPath(workingdir)), before);
}

TEST_F(AccountFixture, QuestionChangeReplacesTheQuestionInMemory)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    LoggedInUser user;
    ASSERT_EQ(loginUser(workingdir, QStringLiteral("alice"), QStringLiteral("Secret1"), user),
              LoginResult::Ok);
    // The account starts without a question. The checks below look at the user object first and
    // then read the account again from disk, since both have to be updated.
    ASSERT_TRUE(writeSecurityQuestion(user, QStringLiteral("Colour?"), QStringLiteral("Green")));
    EXPECT_EQ(user.quest, QStringLiteral("Colour?"));
    EXPECT_EQ(user.answer, QStringLiteral("Green"));
    EXPECT_TRUE(hasSecurityQuestion(workingdir, QStringLiteral("alice")));
    EXPECT_EQ(readRecoveryData(workingdir, QStringLiteral("alice")).answer,
              QStringLiteral("Green"));
}

TEST_F(AccountFixture, AvatarChangeKeepsTheOldPictureWhenTheCopyFails)
{
    makeAccount(QStringLiteral("alice"), QStringLiteral("Secret1"));
    const QString dir = workingdir + QStringLiteral("alice/");
    const QByteArray old = test::TempWorkdir::readFile(dir + QStringLiteral("avatar.png"));
    // The source does not exist, so the change must fail before the old picture is given up.
    EXPECT_FALSE(changeAvatar(dir, path(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(test::TempWorkdir::readFile(findAvatarFile(dir)), old);

    const QString jpg = picture(QStringLiteral("new.jpg"), Qt::red);
    ASSERT_TRUE(changeAvatar(dir, jpg));
    // The new picture keeps its own extension, so it does not simply overwrite avatar.png. The old
    // file has to be deleted separately, or the folder would hold two avatars.
    EXPECT_EQ(findAvatarFile(dir), dir + QStringLiteral("avatar.jpg"));
    // The complete listing, hidden files included, shows that neither avatar.png nor a temporary
    // copy is left. entryList sorts by name, which gives the order expected here.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("avatar.jpg"), QStringLiteral("user.ini")}));
    EXPECT_EQ(loaduseravatar(workingdir, QStringLiteral("alice")),
              dir + QStringLiteral("avatar.jpg"));
}

} // namespace
