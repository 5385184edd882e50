#pragma once

#include <QString>

namespace lrvzq {

// The online account linked to a diary user, stored in section [online] of the user's user.ini:
//   mail, pwd  the e-mail address and the password, encrypted with the fixed cipher's string form
//              in ONE cipher run, mail first (the format of every earlier version): pwd decrypts
//              only after mail was decrypted in the same run
//   active     log the account in when the diary user logs in

// Writes the three keys into userdir's user.ini in one replacement of the file, holding the
// account's write lock.
[[nodiscard]] bool writeOnlineSettings(const QString &userdir, const QString &mail,
                                       const QString &password, bool active,
                                       QString *error = nullptr);
// Writes active = false and leaves mail and pwd as they are.
[[nodiscard]] bool clearOnlineActive(const QString &userdir, QString *error = nullptr);

// The stored account of the user named name below workingdir (works before anybody is logged
// in); returns active. A user.ini without [online], or a name that is no account, reads as
// inactive with empty mail and password.
bool readOnlineSettings(const QString &workingdir, const QString &name, QString *mail,
                        QString *password);

// readOnlineSettings, then the online state takes the stored active flag, mail and password;
// returns getOnlineModeActive(). Only for a user whose diary password was accepted.
bool loadOnlineStateForUser(const QString &workingdir, const QString &name);

// What the online login needs besides the request: who asks and with which account.
struct OnlineLoginStep
{
    QString workingdir;
    QString username;
    bool online = false;     // the login dialog's switch, or the stored active flag
    bool useEntered = false; // the account typed into the login dialog's pop-up, not the stored
    QString enteredMail;
    QString enteredPassword;
};

// The online step of the diary login, after the password was accepted: the online state takes
// the account (entered or stored); online: the account is stored with active = true and logged
// in (the request runs on a worker while events are handled); else active = false is stored and
// the state is "not connected". False with error when the keys could not be stored (the login
// itself went on all the same).
bool runOnlineLoginStep(const OnlineLoginStep &step, QString *error = nullptr);

// The settings dialog's online group saved: the state takes mail and password, the keys are
// stored; active: logged in, else "not connected" (kunden_id -1).
bool saveOnlineAccountSettings(const QString &userdir, const QString &mail, const QString &password,
                               bool active, QString *error = nullptr);

// The sidebar's log in with the account in memory; message: the service's or the transfer's
// text for the user (empty on success). Nothing is written.
bool logInOnlineFromMemory(QString *message);
// The sidebar's log off: not connected, kunden_id -1. Nothing is written.
void logOffOnline();

} // namespace lrvzq
