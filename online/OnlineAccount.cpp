/*
 * Moves the online account between the user's user.ini, the online state in memory and the
 * service. Reading decrypts mail and password and hands them to the state; saving encrypts them
 * and writes them under the account's write lock. A login takes the account from the state, not
 * from the file, so the state must be filled first. The result of a login comes back as a customer
 * id, from which mode and status follow.
 */
#include "online/OnlineAccount.h"

#include "online/OnlineState.h"
#include "online/WebClient.h"

#include "accounts/AccountNames.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "entries/AccountWriteLock.h"
#include "platform/IniFile.h"
#include "startup/Startup.h"

namespace lrvzq {

namespace {

const QString kSection = QStringLiteral("online");

// user.ini holds the account's password token too: a new one is private.
IniFile userIni(const QString &userdir)
{
    IniFile ini(userIniPath(userdir));
    // Octal 0600 lets only the owner read and write the file.
    ini.setNewFilePermissions(0600);
    return ini;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Returns false in every case, so callers can set the text and leave in one statement; error may
// be null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

void takeIntoState(const QString &mail, const QString &password)
{
    setOnlineMail(mail);
    setOnlinePw(password);
}

// Logs in with the account in memory and sets the state from the customer id.
int logInWithState(QString *message)
{
    // Only a positive id is a login. Zero or a negative id is stored as the customer id too, and
    // the status becomes LoginFailed.
    const int id = loginOnlineAccount(getOnlineMail(), getOnlinePw(), message);
    setOnlineModeActive(id > 0);
    setKundenID(id);
    return id;
}

} // namespace

bool writeOnlineSettings(const QString &userdir, const QString &mail, const QString &password,
                         bool active, QString *error)
{
    // Encrypted before the lock is taken, so a cipher failure returns without touching the
    // account's files. Mail must come first, as readOnlineSettings decrypts in that order.
    const QStringList stored = encryptSecretRun({mail, password});
    if (stored.size() != 2)
        return fail(error, QStringLiteral("Cipher not initialized"));
    AccountWriteLock lock(userdir);
    if (!lock.acquire(error))
        return false;
    IniFile ini = userIni(userdir);
    return ini.writeStrings(kSection,
                            {{QStringLiteral("mail"), stored[0]},
                             {QStringLiteral("pwd"), stored[1]},
                             {QStringLiteral("active"), boolText(active)}},
                            error);
}

bool clearOnlineActive(const QString &userdir, QString *error)
{
    AccountWriteLock lock(userdir);
    if (!lock.acquire(error))
        return false;
    IniFile ini = userIni(userdir);
    return ini.writeBool(kSection, QStringLiteral("active"), false, error);
}

bool readOnlineSettings(const QString &workingdir, const QString &name, QString *mail,
                        QString *password)
{
    // Emptied first, so the early return below cannot leave values of another account in the
    // outputs.
    mail->clear();
    password->clear();
    if (!accountExists(workingdir, name))
        return false;
    const IniFile ini(userIniPath(accountDirectory(workingdir, name)));
    // One run: pwd continues from the state that decrypting mail left.
    const QStringList plain = decryptSecretRun({ini.readString(kSection, QStringLiteral("mail")),
                                                ini.readString(kSection, QStringLiteral("pwd"))});
    // Any other number of results leaves both outputs empty; the active flag is read independently
    // of it.
    if (plain.size() == 2) {
        *mail = plain[0];
        *password = plain[1];
    }
    return ini.readBool(kSection, QStringLiteral("active"), false);
}

bool loadOnlineStateForUser(const QString &workingdir, const QString &name)
{
    QString mail;
    SecretString password;
    const bool active = readOnlineSettings(workingdir, name, &mail, &password);
    // No request is sent here: the mode follows the stored flag alone, so true does not mean that
    // the service accepted the account.
    setOnlineModeActive(active);
    takeIntoState(mail, password);
    return getOnlineModeActive();
}

bool runOnlineLoginStep(const OnlineLoginStep &step, QString *error)
{
    QString mail;
    SecretString password;
    (void)readOnlineSettings(step.workingdir, step.username, &mail, &password);
    // The typed account replaces the stored one as a whole, even where a typed field is empty.
    if (step.useEntered) {
        mail = step.enteredMail;
        password = SecretString::copyOf(step.enteredPassword);
    }
    takeIntoState(mail, password);
    const QString userdir = accountDirectory(step.workingdir, step.username);
    if (!step.online) {
        // The result is kept rather than returned at once, so the state becomes not connected even
        // when the file could not be written.
        const bool stored = clearOnlineActive(userdir, error);
        setOnlineNotConnected();
        return stored;
    }
    // Stored before the login and not taken back if the service refuses, so active stays true. A
    // failed write does not stop the login; it only shows in the return value.
    const bool stored = writeOnlineSettings(userdir, mail, password, true, error);
    QString message; // the login shows no message: the panel says whether it worked
    (void)logInWithState(&message);
    return stored;
}

bool saveOnlineAccountSettings(const QString &userdir, const QString &mail, const QString &password,
                               bool active, QString *error)
{
    takeIntoState(mail, password);
    // Unlike runOnlineLoginStep, a failed write ends here without a login. The state has already
    // taken the new mail and password by then.
    if (!writeOnlineSettings(userdir, mail, password, active, error))
        return false;
    if (!active) {
        // Logged off: no customer id stays behind for the notes service to use.
        setOnlineNotConnected();
        return true;
    }
    // The return value reports the storing only; whether the login worked is read from the online
    // state.
    QString message;
    (void)logInWithState(&message);
    return true;
}

bool logInOnlineFromMemory(QString *message)
{
    // message must not be null: loginOnlineAccount clears it before anything else.
    return logInWithState(message) > 0;
}

void logOffOnline()
{
    setOnlineNotConnected();
}

} // namespace lrvzq
