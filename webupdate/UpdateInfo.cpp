/*
 * Builds the update center's addresses, reads the information file into updateinfos and formats
 * sizes and folders for the updater. Values from the INI file get defaults where a key is absent,
 * and document names become addresses only after passing the checks in updateDocumentUrl. An empty
 * string is the common sign for a value that was refused.
 */
#include "webupdate/UpdateInfo.h"

#include "lang/Messages.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace lrvzq {

namespace {

// Accepts 1 to 128 characters, the first of them not a dot. "full.zip" passes; "dir/full.zip"
// fails on the slash, and "a..b" passes the pattern but fails the check for two dots.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]{0,127}$"));
    return plain.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

bool isHttps(const QString &endpoint)
{
    const QUrl url(endpoint);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void readSection(const IniFile &ini, const QString &section, int installed, const QString &endpoint,
                 updateinfos *info)
{
    // A missing number falls back to the installed one, which isUpdateOffered treats as no newer
    // build.
    info->ver_int = ini.readInteger(section, QStringLiteral("update_int"), installed);
    info->ver_str
        = ini.readString(section, QStringLiteral("update_str"), QStringLiteral("unbekannt"));
    const QString file
        = ini.readString(section, QStringLiteral("update_file"), QStringLiteral("full.zip"));
    // Becomes empty when the name is not plain or the endpoint is not https.
    info->dlurl = updateDocumentUrl(endpoint, file);
    info->mirror = ini.readString(section, QStringLiteral("updmirror"), QStringLiteral("nil"));
    info->readme = ini.readString(section, QStringLiteral("readme"), QStringLiteral("readme.html"));
    info->changelog
        = ini.readString(section, QStringLiteral("changefile"), QStringLiteral("history.html"));
    bool ok = false;
    const double size = ini.readString(section, QStringLiteral("size_int")).trimmed().toDouble(&ok);
    // -1 stands for a size that is absent or not a number.
    info->size = ok ? size : -1;
    info->md5 = ini.readString(section, QStringLiteral("md5"), QStringLiteral("nil"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{128}$"));
    const QString sha = ini.readString(section, QStringLiteral("sha512")).trimmed();
    // Anything but exactly 128 hex digits becomes empty, which prepareInstaller later answers with
    // NoChecksum.
    info->sha512 = hex.match(sha).hasMatch() ? sha.toLower() : QString();
}

} // namespace

QString updateCenterUrl(const QString &endpoint)
{
    // Strips every trailing slash first, so endpoints with and without one give the same address.
    QString base = endpoint;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/updatecenter/lrvzq/");
}

QString updateInfoUrl(const QString &endpoint)
{
    return updateCenterUrl(endpoint) + QStringLiteral("/updateinfo.inf");
}

QString updateInfoSignatureUrl(const QString &endpoint)
{
    return updateCenterUrl(endpoint) + QStringLiteral("/updateinfo.inf.sig");
}

QString updateDocumentUrl(const QString &endpoint, const QString &name)
{
    if (!isHttps(endpoint) || !isPlainName(name))
        return QString();
    return updateCenterUrl(endpoint) + name;
}

updateinfos readUpdateInfo(const QString &iniFile, int installed, bool test,
                           const QString &endpoint)
{
    const IniFile ini(iniFile);
    updateinfos info;
    readSection(ini, QString::number(installed), installed, endpoint, &info);
    // The second read assigns every field again, so a key missing from "test" gets its default,
    // not the value of the installed build's section.
    if (test)
        readSection(ini, QStringLiteral("test"), installed, endpoint, &info);
    return info;
}

QString updateSizeText(double size)
{
    // Up to places decimals, rounded to nearest with ties to even; trailing zeros are dropped.
    const auto rounded = [](double v, int places) {
        const double scale = std::pow(10.0, places);
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString t = locale.toString(std::nearbyint(v * scale) / scale, 'f', places);
        const QString point = locale.decimalPoint();
        if (t.contains(point)) {
            // Runs only on text with a decimal point, so "1536.0" becomes "1536" while the zeros
            // of a whole number such as "100" stay.
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(point))
                t.chop(point.size());
        }
        return t;
    };
    static const MessageId units[] = {MSG_SIZEKBYTE, MSG_SIZEMB, MSG_SIZEGB};
    double v = size;
    QString text = rounded(v, 1) + msg(MSG_SIZEBYTE);
    // Divides while the value is above 1024, at most three times. 1536 becomes 1.5 with the first
    // unit of the table; exactly 1024 stays in bytes, and very large sizes stay in the last unit.
    for (int i = 0; i < 3 && v > 1024; ++i) {
        v /= 1024;
        text = rounded(v, 2) + msg(units[i]);
    }
    return text;
}

QString diaryProgramDir(const QString &updaterDir)
{
    // cleanPath drops a trailing slash, without which dirName would be empty.
    // "/opt/app/webupdate/" becomes "/opt/app/", and the root "/" keeps its single slash.
    QString dir = QDir::cleanPath(updaterDir);
    if (QDir(dir).dirName() == QLatin1String("webupdate"))
        dir = QDir::cleanPath(dir + QStringLiteral("/.."));
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

} // namespace lrvzq
