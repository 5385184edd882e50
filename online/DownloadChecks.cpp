#include "online/DownloadChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdio>

namespace lrvzq {

QString safeDownloadName(const QString &url, const QString &suffix)
{
    QString path = url;
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    const QString name
        = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]{0,127}$"));
    if (!plain.match(name).hasMatch() || !name.endsWith(suffix, Qt::CaseInsensitive)
        || name.size() == suffix.size())
        return QString();
    return name;
}

bool isLanguageFile(const QString &file, QString *why)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxLanguageFileBytes) {
        *why = QStringLiteral("The language file cannot be read or is too large.");
        return false;
    }
    QXmlStreamReader xml(&f);
    int depth = 0;
    bool rootIsIni = false, hasGeneral = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            *why = QStringLiteral("The language file declares a document type.");
            return false;
        case QXmlStreamReader::StartElement:
            if (depth == 0)
                rootIsIni = xml.name() == QLatin1String("ini");
            if (depth == 1 && xml.name() == QLatin1String("section")
                && xml.attributes().value(QLatin1String("name")) == QLatin1String("general"))
                hasGeneral = true;
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !rootIsIni || !hasGeneral) {
        *why = QStringLiteral("The downloaded file is no language file.");
        return false;
    }
    return true;
}

bool isDictionaryPackage(const QString &file, QString *why)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDictionaryBytes) {
        *why = QStringLiteral("The dictionary cannot be read or is too large.");
        return false;
    }
    const QByteArray bytes = f.readAll();
    // The names of the members stand uncompressed in the archive's headers.
    if (!bytes.startsWith("PK\x03\x04") || !bytes.contains("dictionaries.xcu")
        || !bytes.contains(".dic")) {
        *why = QStringLiteral("The downloaded file is no dictionary package.");
        return false;
    }
    return true;
}

bool downloadChecked(const WebClientSetup &setup, const QString &url, const QString &target,
                     qint64 maxBytes, const DownloadCheck &check, const DownloadProgress &progress,
                     QString *error)
{
    const QFileInfo info(target);
    QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                        + QStringLiteral(".XXXXXX.part"));
    if (!part.open()) {
        *error = QStringLiteral("%1 cannot be written.").arg(info.absolutePath());
        return false;
    }
    const WebReply reply = downloadUrl(setup, url, &part, maxBytes, progress);
    if (!reply.ok) {
        *error = reply.error;
        return false;
    }
    if (!part.flush()) {
        *error = QStringLiteral("%1 cannot be written.").arg(part.fileName());
        return false;
    }
    if (check && !check(part.fileName(), error))
        return false;
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        *error = QStringLiteral("%1 cannot be replaced.").arg(target);
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

} // namespace lrvzq
