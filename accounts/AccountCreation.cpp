/*
 * Builds a new account on disk as one unit: a private folder, then user.ini with the encrypted
 * secrets, then the avatar. createAccount runs these steps in order and lets the first failure
 * decide the result. The two helpers expect the folder to exist and its path to end in a slash.
 * The cleanup deletes the whole folder, which it may do only because makePrivateDir has made that
 * folder in the same call.
 */
#include "accounts/AccountCreation.h"

#include "accounts/AccountNames.h"
#include "accounts/AccountStore.h"
#include "platform/IniFile.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lrvzq {

namespace {
bool writeSecrets(const QString &userdir, const NewAccount &account, QString *error)
{
    IniFile ini(userIniPath(userdir));
    ini.setNewFilePermissions(0600);
    // Password, question and answer go out in one writeStrings call. Without a question the two
    // recovery keys stay absent, which is what hasSecurityQuestion looks for.
    QList<QPair<QString, QString>> values{{QStringLiteral("pw"), encryptSecret(account.password)}};
    if (account.withQuestion) {
        values.append({QStringLiteral("question"), encryptSecret(account.question)});
        values.append({QStringLiteral("answer"), encryptSecret(account.answer)});
    }
    if (!ini.writeStrings(QStringLiteral("lorvenda_zq"), values, error))
        return false;
    if (account.langCode.isEmpty())
        return true;
    return ini.writeString(QStringLiteral("General"), QStringLiteral("langcode"), account.langCode,
                           error);
}

bool copyAvatar(const QString &userdir, const QString &picture, QString *error)
{
    if (picture.isEmpty())
        return true;
    // Only the last extension counts: holiday.photo.jpg becomes avatar.jpg.
    const QString suffix = QFileInfo(picture).suffix();
    const QString target = userdir + QStringLiteral("avatar")
                           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (!QFile::copy(picture, target)) {
        if (error)
            *error = QStringLiteral("cannot copy %1").arg(picture);
        return false;
    }
    // The copy can carry the mode of the source picture, so it is narrowed to the owner here.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
} // namespace

CreateAccountResult createAccount(const QString &workingdir, const NewAccount &account,
                                  QString *error)
{
    // The name is tested first, so a refused one creates no folders at all.
    if (!isDirectAccountName(account.name) || !makePrivatePath(workingdir)) {
        if (error)
            *error = QStringLiteral("cannot create the account folder");
        return CreateAccountResult::FailedUnknown;
    }
    const QString userdir = accountDirectory(workingdir, account.name);
    // This fails when the name is taken, so an existing account is never touched.
    if (!makePrivateDir(userdir)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(userdir);
        return CreateAccountResult::FailedUnknown;
    }
    CreateAccountResult result = CreateAccountResult::Created;
    if (!writeSecrets(userdir, account, error))
        result = CreateAccountResult::FailedUnknown;
    else if (!copyAvatar(userdir, account.avatarPath, error))
        result = CreateAccountResult::FailedAvatar;
    if (result != CreateAccountResult::Created)
        QDir(userdir).removeRecursively();
    return result;
}

} // namespace lrvzq
