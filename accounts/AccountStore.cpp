/*
 * Reads and writes the secrets and settings kept in an account's user.ini and in the shared
 * autologin.ini, and turns a correct password into a filled LoggedInUser. Functions that open
 * user.ini for a given name ask accountExists first; those that get a LoggedInUser or a userdir
 * rely on the path already in it. An automatic login runs from loginAutomatically through
 * loginUser to checkUserPassword, the same check a typed password gets. Changes of password and
 * question reach the file first and the user in memory only after that succeeded.
 */
#include "accounts/AccountStore.h"

#include "accounts/AccountNames.h"
#include "crypto/TDCP_blowfish.h"
#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"
#include "startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lrvzq {

namespace {
const QString kSecrets = QStringLiteral("lorvenda_zq");
const QString kAutoLogin = QStringLiteral("autologin");
// Read when no password is stored; never equals an encrypted text.
const QString kNoPassword = QStringLiteral("418305962180437");

// For ini files that a write may create: the mode applies to a new file, so it has to be set
// before the write.
IniFile privateIni(const QString &path)
{
    IniFile ini(path);
    ini.setNewFilePermissions(0600);
    return ini;
}

// Calls back once per percent, both ends included, so 1 to 35 makes 35 calls. An empty callback is
// allowed.
void reportProgress(const LoginProgress &progress, int from, int to)
{
    if (!progress)
        return;
    for (int p = from; p <= to; ++p)
        progress(p);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

QString autoLoginPath(const QString &workingdir)
{
    return withSlash(workingdir) + QStringLiteral("autologin.ini");
}

LoginResult checkUserPassword(const QString &workingdir, const QString &name,
                              const QString &password, LoggedInUser &user,
                              const LoginProgress &progress)
{
    if (!accountExists(workingdir, name))
        return LoginResult::UnknownUser;
    const QString userdir = accountDirectory(workingdir, name);
    const IniFile ini(userIniPath(userdir));
    // The default takes the place of a missing file or key, so that case ends as WrongPassword.
    const QString stored = ini.readString(kSecrets, QStringLiteral("pw"), kNoPassword);
    // Progress reaches 35 before the comparison; a wrong password then jumps straight to 100, a
    // correct one counts on from 36. An unknown user has returned earlier without any call.
    reportProgress(progress, 1, 35);
    // An empty stored value is a damaged account, not an empty password.
    if (stored.isEmpty() || encryptSecret(password) != stored) {
        reportProgress(progress, 100, 100);
        return LoginResult::WrongPassword;
    }
    // user is filled only from here on, so a refused login leaves the caller's object as it was.
    user.userdir = userdir;
    user.username = name;
    user.userpw = SecretString::copyOf(password); // a buffer of its own, wiped at log-off
    user.answer = decryptSecret(ini.readString(kSecrets, QStringLiteral("answer")));
    user.quest = decryptSecret(ini.readString(kSecrets, QStringLiteral("question")));
    reportProgress(progress, 36, 100);
    return LoginResult::Ok;
}

LoginResult loginUser(const QString &workingdir, const QString &name, const QString &password,
                      LoggedInUser &user, const LoginProgress &progress)
{
    const LoginResult result = checkUserPassword(workingdir, name, password, user, progress);
    // Only a correct password changes lastuser. The result of that write is dropped, so a settings
    // file that cannot be written does not turn a good login into a failure.
    if (result == LoginResult::Ok) {
        IniFile global(globalSettingsPath(workingdir));
        global.setNewFilePermissions(0600);
        (void)global.writeString(QStringLiteral("general"), QStringLiteral("lastuser"), name);
    }
    return result;
}

bool readAutoLogin(const QString &workingdir, QString *name, QString *password)
{
    const IniFile ini(autoLoginPath(workingdir));
    if (!QFileInfo(ini.path()).isFile() || !ini.valueExists(kAutoLogin, QStringLiteral("user")))
        return false;
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey())
        return false;
    // One run: the password continues from the cipher state the user name left.
    const QString user = cipher.DecryptString(ini.readString(kAutoLogin, QStringLiteral("user")));
    SecretString pw = cipher.DecryptString(ini.readString(kAutoLogin, QStringLiteral("pw")));
    cipher.Burn();
    // The outputs are set before the final test, so callers must go by the return value and not by
    // what the strings hold. Either pointer may be null; writePassword asks for the name alone.
    if (name)
        *name = user;
    if (password)
        *password = pw;
    return !user.isEmpty();
}

LoginResult loginAutomatically(const QString &workingdir, LoggedInUser &user,
                               const LoginProgress &progress)
{
    QString name;
    SecretString password;
    // An autologin.ini that cannot be used counts as an unknown user. Otherwise the stored
    // password is checked like a typed one, so an outdated one gives WrongPassword.
    if (!readAutoLogin(workingdir, &name, &password))
        return LoginResult::UnknownUser;
    return loginUser(workingdir, name, password, user, progress);
}

bool saveAutoLogin(const QString &workingdir, const QString &name, const QString &password,
                   QString *error)
{
    TDCP_blowfish cipher;
    if (!cipher.initWithProgramKey(error))
        return false;
    // The name has to be encrypted before the password: the cipher state runs on from one to the
    // other, and readAutoLogin decrypts in this order.
    const QString user = cipher.EncryptString(name);
    const QString pw = cipher.EncryptString(password);
    cipher.Burn();
    IniFile ini = privateIni(autoLoginPath(workingdir));
    return ini.writeStrings(kAutoLogin,
                            {{QStringLiteral("user"), user}, {QStringLiteral("pw"), pw}}, error);
}

bool removeAutoLogin(const QString &workingdir, QString *error)
{
    // Only the file: a folder of that name may be someone's account (or be made to look like one).
    const QString path = autoLoginPath(workingdir);
    // The && keeps remove from running on anything but a file. A missing file also gives false and
    // the error text.
    const bool ok = autoLoginExists(workingdir) && QFile::remove(path);
    if (!ok)
        setError(error, QStringLiteral("cannot remove %1").arg(path));
    return ok;
}

bool autoLoginExists(const QString &workingdir)
{
    return QFileInfo(autoLoginPath(workingdir)).isFile();
}

RecoveryData readRecoveryData(const QString &workingdir, const QString &name)
{
    RecoveryData data;
    if (!accountExists(workingdir, name))
        return data;
    const IniFile ini(userIniPath(accountDirectory(workingdir, name)));
    data.quest = decryptSecret(ini.readString(kSecrets, QStringLiteral("question")));
    data.answer = decryptSecret(ini.readString(kSecrets, QStringLiteral("answer")));
    data.pw = decryptSecret(ini.readString(kSecrets, QStringLiteral("pw")));
    return data;
}

bool hasSecurityQuestion(const QString &workingdir, const QString &name)
{
    if (!accountExists(workingdir, name))
        return false;
    const IniFile ini(userIniPath(accountDirectory(workingdir, name)));
    // Only asks whether both keys exist; nothing is decrypted.
    return ini.valueExists(kSecrets, QStringLiteral("question"))
           && ini.valueExists(kSecrets, QStringLiteral("answer"));
}

void logOffUser(LoggedInUser &user)
{
    user.clear();
}

QString loaduseravatar(const QString &workingdir, const QString &name)
{
    if (!accountExists(workingdir, name))
        return {};
    return findAvatarFile(accountDirectory(workingdir, name));
}

bool readOnlineActive(const QString &workingdir, const QString &name)
{
    if (!accountExists(workingdir, name))
        return false;
    return IniFile(userIniPath(accountDirectory(workingdir, name)))
        .readBool(QStringLiteral("online"), QStringLiteral("active"), false);
}

bool writeOnlineActive(const QString &workingdir, const QString &name, bool active, QString *error)
{
    if (!accountExists(workingdir, name)) {
        setError(error, QStringLiteral("no account %1").arg(name));
        return false;
    }
    IniFile ini = privateIni(userIniPath(accountDirectory(workingdir, name)));
    return ini.writeBool(QStringLiteral("online"), QStringLiteral("active"), active, error);
}

bool writePassword(const QString &workingdir, LoggedInUser &user, const QString &newPassword,
                   QString *error)
{
    // All or nothing: a failure must not leave the password changed while the caller, told it
    // failed, keeps the entries on the old one.
    QString autoUser;
    const bool ownAutoLogin
        = readAutoLogin(workingdir, &autoUser, nullptr) && autoUser == user.username;
    // autologin.ini goes first because it can be put back: if user.ini then refuses the new
    // password, the old one is still in user.userpw and is written there again. An autologin.ini
    // that names another user is left alone.
    if (ownAutoLogin && !saveAutoLogin(workingdir, user.username, newPassword, error))
        return false;
    IniFile ini = privateIni(userIniPath(user.userdir));
    if (!ini.writeString(kSecrets, QStringLiteral("pw"), encryptSecret(newPassword), error)) {
        if (ownAutoLogin)
            (void)saveAutoLogin(workingdir, user.username, user.userpw);
        return false;
    }
    // Set last, since the rollback above needs the old password.
    user.userpw = SecretString::copyOf(newPassword);
    return true;
}

bool writeSecurityQuestion(LoggedInUser &user, const QString &question, const QString &answer,
                           QString *error)
{
    IniFile ini = privateIni(userIniPath(user.userdir));
    // Both values go out in one call, and the copies in memory follow only on success, so user
    // keeps matching the file.
    if (!ini.writeStrings(kSecrets,
                          {{QStringLiteral("question"), encryptSecret(question)},
                           {QStringLiteral("answer"), encryptSecret(answer)}},
                          error))
        return false;
    user.quest = question;
    user.answer = answer;
    return true;
}

bool changeAvatar(const QString &userdir, const QString &picture, QString *error)
{
    const QString dir = withSlash(userdir);
    const QString suffix = QFileInfo(picture).suffix();
    // Both working names begin with a dot, so the "avatar.*" pattern below does not match them.
    const QString fresh = dir + QStringLiteral(".avatar_new.tmp");
    const QString parked = dir + QStringLiteral(".avatar_old.tmp");
    // QFile::copy and QFile::rename do not overwrite, so a leftover working file has to go first.
    QFile::remove(fresh);
    // The copy is made before the old picture is moved, so picking the current avatar file itself
    // works too.
    if (!QFile::copy(picture, fresh)) {
        setError(error, QStringLiteral("cannot copy %1").arg(picture));
        return false;
    }
    QFile::setPermissions(fresh, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Park the old picture so it can come back if the new one cannot take its place.
    const QString old = findAvatarFile(dir);
    QFile::remove(parked);
    if (!old.isEmpty() && !QFile::rename(old, parked)) {
        QFile::remove(fresh);
        setError(error, QStringLiteral("cannot replace %1").arg(old));
        return false;
    }
    const QString target = dir + QStringLiteral("avatar")
                           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // With avatar.png in place and a new cat.png, the target name is free only because the old
    // file is parked. If the rename fails, the old file gets its name back.
    if (!QFile::rename(fresh, target)) {
        if (!old.isEmpty())
            QFile::rename(parked, old);
        QFile::remove(fresh);
        setError(error, QStringLiteral("cannot write %1").arg(target));
        return false;
    }
    QFile::remove(parked);
    // Only one avatar.* may remain, or findAvatarFile could pick a stale one.
    const QStringList all
        = QDir(dir).entryList({QStringLiteral("avatar.*")}, QDir::Files | QDir::Hidden);
    for (const QString &other : all) {
        // Both sides start with the same dir, so comparing the strings is enough to spare the new
        // file: with avatar.jpg as target, a leftover avatar.gif is removed and avatar.jpg stays.
        if (dir + other != target)
            QFile::remove(dir + other);
    }
    return true;
}

} // namespace lrvzq
