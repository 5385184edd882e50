#pragma once

#include <QString>

#include <functional>

namespace lrvzq {

// The online account as the program holds it while it runs (nothing of it is stored here).
struct onlineValues
{
    bool onlineModeActive = false;
    int apiVer = 1;
    QString mail;
    QString pw;
    int kunden_id = -1;
};

// The one online state of the program; read and written on the user-interface thread only.
onlineValues &onlineState();
// Back to logged off, as at start: no mail, no password, kunden_id -1.
void resetOnlineState();

bool getOnlineModeActive();
// Also tells the window (setOnlineModeHandler) so the change shows at once.
void setOnlineModeActive(bool active);

// What the online panel shows; the values are the indices of its status icons.
enum class OnlineStatus { LoggedIn = 0, LoginFailed = 1, NotConnected = 2 };
// LoggedIn or LoginFailed after setOnlineModeActive, NotConnected after setOnlineNotConnected and
// at start.
OnlineStatus getOnlineStatus();
// Logged off on purpose (the sidebar's log off, online login switched off): not active, kunden_id
// -1, status NotConnected; the window is told like setOnlineModeActive.
void setOnlineNotConnected();
void setOnlineModeHandler(std::function<void(bool)> handler);
QString getOnlineMail();
void setOnlineMail(const QString &mail);
QString getOnlinePw();
void setOnlinePw(const QString &pw);
int getKundenID();
void setKundenID(int id);
void setApiVer(int apiVer);

// The version of the web protocol, the value of every "api" field.
int getApiVersion();
// "v" and the version with three digits: "v001".
QString getApiVersionString();

} // namespace lrvzq
