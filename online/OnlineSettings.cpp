/*
 * Reads from the program's ini file how to reach the web service, brings the values into a usable
 * form and derives the service address and client key from them. One setup object is shared by the
 * whole run, and runWebRequest copies it for each request.
 */
#include "online/OnlineSettings.h"

#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemSettings.h"

namespace lrvzq {

OnlineSettings OnlineSettings::load(const QString &programDir)
{
    const IniFile ini(withSlash(programDir) + SystemSettings::fileName(), IniEncoding::Utf8);
    const QString section = QStringLiteral("online");
    OnlineSettings s;
    s.endpoint = ini.readString(section, QStringLiteral("endpoint"), defaultEndpoint()).trimmed();
    // serviceUrl adds a path that begins with a slash, so trailing ones go, however many there
    // are.
    while (s.endpoint.endsWith(QLatin1Char('/')))
        s.endpoint.chop(1);
    // A value of only spaces or slashes is empty by now and falls back to the default.
    if (s.endpoint.isEmpty())
        s.endpoint = defaultEndpoint();
    s.secMode = ini.readString(section, QStringLiteral("secmode"), defaultSecMode());
    s.caFile = ini.readString(section, QStringLiteral("cafile"));
    // Out-of-range values are clamped, not refused: 200 becomes 1000, 900000 becomes 300000.
    s.timeoutMs = qBound(
        1000, ini.readInteger(section, QStringLiteral("timeout"), defaultTimeoutMs()), 300000);
    // An unset and an empty variable both leave the ini value in force.
    const QString fromEnv = qEnvironmentVariable("LRVZQ_CA_FILE");
    if (!fromEnv.isEmpty())
        s.caFile = fromEnv;
    return s;
}

QString OnlineSettings::serviceUrl() const
{
    return endpoint + QStringLiteral("/webservice/lrvzq/webclient.php");
}

QString WebClientSetup::clientKey() const
{
    return QStringLiteral("Lorvenda ZQ - ") + version + QStringLiteral(" - ") + userName;
}

WebClientSetup &webClientSetup()
{
    static WebClientSetup setup;
    return setup;
}

} // namespace lrvzq
