/*
 * Holds the online account, its status and the window's callback as function-local statics,
 * reached through the accessors here. Changing the mode goes through setOnlineModeActive or
 * setOnlineNotConnected, which keep flag and status together and then call the callback; writing
 * the flag through onlineState() would skip both.
 */
#include "online/OnlineState.h"

namespace lrvzq {

namespace {

std::function<void(bool)> &modeHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

OnlineStatus &status()
{
    static OnlineStatus value = OnlineStatus::NotConnected;
    return value;
}

void tellWindow(bool active)
{
    // Calling an empty std::function throws, and it is empty until a handler is set.
    if (modeHandler())
        modeHandler()(active);
}

} // namespace

onlineValues &onlineState()
{
    static onlineValues state;
    return state;
}

void resetOnlineState()
{
    // Overwrites the characters before the string is replaced. The window is not told of a reset,
    // and its handler stays registered.
    onlineState().pw.fill(QChar(0));
    onlineState() = onlineValues{false, getApiVersion(), QString(), QString(), -1};
    status() = OnlineStatus::NotConnected;
}

bool getOnlineModeActive()
{
    return onlineState().onlineModeActive;
}

void setOnlineModeActive(bool active)
{
    onlineState().onlineModeActive = active;
    // False means a failed login here, not a log off. The status is set before the handler runs,
    // so the handler reads the new one.
    status() = active ? OnlineStatus::LoggedIn : OnlineStatus::LoginFailed;
    tellWindow(active);
}

OnlineStatus getOnlineStatus()
{
    return status();
}

void setOnlineNotConnected()
{
    // Mail and password stay, so logInOnlineFromMemory can log in again without reading the file.
    onlineState().onlineModeActive = false;
    onlineState().kunden_id = -1;
    status() = OnlineStatus::NotConnected;
    tellWindow(false);
}

void setOnlineModeHandler(std::function<void(bool)> handler)
{
    modeHandler() = std::move(handler);
}

QString getOnlineMail()
{
    return onlineState().mail;
}

void setOnlineMail(const QString &mail)
{
    onlineState().mail = mail;
}

QString getOnlinePw()
{
    return onlineState().pw;
}

void setOnlinePw(const QString &pw)
{
    // QString detaches before writing, so a pw that shares this buffer, such as one from
    // getOnlinePw, keeps its text. A reference to the stored string itself would be zeroed.
    onlineState().pw.fill(QChar(0));
    onlineState().pw = pw;
}

int getKundenID()
{
    return onlineState().kunden_id;
}

void setKundenID(int id)
{
    onlineState().kunden_id = id;
}

void setApiVer(int apiVer)
{
    onlineState().apiVer = apiVer;
}

int getApiVersion()
{
    return 1;
}

QString getApiVersionString()
{
    // Three is a minimum width: 12 would give "v012" and 1000 "v1000".
    return QStringLiteral("v%1").arg(getApiVersion(), 3, 10, QLatin1Char('0'));
}

} // namespace lrvzq
