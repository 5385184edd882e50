/*
 * Fetches a file from the web and lets it replace an existing one only after its content has been
 * checked. One function derives a plain local file name from an address, two judge whether a file
 * is of the expected kind, and the last joins download, check and replacement. The kind checks fit
 * its check parameter, so the caller chooses which one applies.
 */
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
    // Cut first, because a query may itself contain a slash and would mislead the search for the
    // last one.
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    // Decoded only after the split: "/packs/de%5FDE.oxt?v=2" gives "de_DE.oxt", while an encoded
    // slash turns up inside the name and fails the pattern below.
    const QString name
        = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]{0,127}$"));
    if (!plain.match(name).hasMatch() || !name.endsWith(suffix, Qt::CaseInsensitive)
        || name.size() == suffix.size())
        return QString();
    return name;
}

bool isLanguageFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxLanguageFileBytes)
        return false;
    QXmlStreamReader xml(&f);
    int depth = 0;
    bool rootIsIni = false, hasGeneral = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            // The root is met at depth 0 and its direct children at depth 1, as depth grows only
            // after these tests. A "general" section nested deeper does not count.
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
    // The loop also ends at a parse error, so a file cut off halfway is turned down here even if
    // both marks were already seen.
    return !xml.hasError() && rootIsIni && hasGeneral;
}

bool isDictionaryPackage(const QString &file)
{
    QFile f(file);
    // The size is tested before readAll, which takes the whole file into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDictionaryBytes)
        return false;
    const QByteArray bytes = f.readAll();
    // The names of the members stand uncompressed in the archive's headers.
    if (!bytes.startsWith("PK\x03\x04") || !bytes.contains("dictionaries.xcu")
        || !bytes.contains(".dic"))
        return false;
    return true;
}

WebReply downloadChecked(const WebClientSetup &setup, const QString &url, const QString &target,
                         qint64 maxBytes, const DownloadCheck &check,
                         const DownloadProgress &progress)
{
    const QFileInfo info(target);
    WebReply failed;
    failed.failure = WebFailure::CannotWrite;
    failed.detail = info.absolutePath();
    // Placed in the target's own folder, since a rename cannot cross file systems. Until
    // auto-removal is switched off, each return deletes this file.
    QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                        + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return failed;
    WebReply reply = downloadUrl(setup, url, &part, maxBytes, progress);
    if (!reply.ok)
        return reply;
    // The check opens the file by name and would miss bytes still held in the buffer.
    if (!part.flush())
        return failed;
    if (check && !check(part.fileName())) {
        reply.ok = false;
        reply.failure = WebFailure::WrongKind;
        return reply;
    }
    // Temporary files are created for the owner alone; the finished file is to be readable by
    // others too.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    // std::rename replaces an existing target in one step, whereas QFile::rename refuses to
    // overwrite.
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        failed.detail = target;
        return failed;
    }
    part.setAutoRemove(false);
    return reply;
}

} // namespace lrvzq
