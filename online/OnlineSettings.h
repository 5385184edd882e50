#pragma once

#include <QString>

namespace lrvzq {

// Where the web service is and how to reach it, from the program directory's
// "lorvenda_zq_system.ini", section [online], so a household can point its diaries at a service
// of its own:
//   endpoint = base address of the service (default the maker's), the path is fixed
//   secmode  = value of the CVCOM-SEC-MODE header (default the one the service always expected)
//   cafile   = a CA file trusted besides the system's (for a certificate of one's own);
//              the variable LRVZQ_CA_FILE overrides it (tests, administrators)
//   timeout  = ms to wait for the connection and, once connected, for the next byte (default
//              45000, 1000 to 300000)
struct OnlineSettings
{
    QString endpoint;
    QString secMode;
    QString caFile;
    int timeoutMs = defaultTimeoutMs();

    static QString defaultEndpoint() { return QStringLiteral("https://www.lorvenda-zq.example"); }
    static QString defaultSecMode() { return QStringLiteral("pqjuzct"); }
    static constexpr int defaultTimeoutMs() { return 45000; }
    static OnlineSettings load(const QString &programDir);
    // endpoint + "/webservice/lrvzq/webclient.php"
    QString serviceUrl() const;
};

// What every request of this run needs: the settings and the parts of the client key.
struct WebClientSetup
{
    OnlineSettings settings{OnlineSettings::defaultEndpoint(), OnlineSettings::defaultSecMode(),
                            QString()};
    QString version = QStringLiteral("1.0.0");
    QString userName;

    // "Lorvenda ZQ - " + version + " - " + user name.
    QString clientKey() const;
};

// The setup of this run; set on the user-interface thread, copied into each request.
WebClientSetup &webClientSetup();

} // namespace lrvzq
