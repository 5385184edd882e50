/*
 * Rules behind the editing commands that turn size texts, links, paths and filters into checked
 * values without touching a widget. Only smileyFiles looks at the disk. Unreadable sizes and
 * refused links come back as false.
 */
#include "editing/EditingRules.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lrvzq::editing {

SizeStep parseFontSize(const QString &sizeText)
{
    bool ok = false;
    const int value = sizeText.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return {true, qBound(MinFontSize, value, MaxFontSize)};
}

SizeStep stepFontSize(const QString &sizeText, int delta)
{
    bool ok = false;
    // Read in 64 bits so that adding delta to a large int cannot overflow: "2147483647" plus 2 is
    // clamped to 1638, and "1" minus 2 to 1.
    const qint64 value = sizeText.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    return {true, int(qBound(qint64(MinFontSize), value + delta, qint64(MaxFontSize)))};
}

bool isOpenableLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString withRtfExtension(const QString &path)
{
    const QFileInfo info(path);
    const QString dir = path.left(path.size() - info.fileName().size());
    QString base = info.fileName();
    const int dot = base.lastIndexOf(u'.');
    // A dot at position 0 starts a hidden name and stays: ".notes" becomes ".notes.rtf", while
    // "a.b.txt" becomes "a.b.rtf".
    if (dot > 0)
        base.truncate(dot);
    return dir + base + QStringLiteral(".rtf");
}

QStringList smileyFiles(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    // One listing per pattern keeps the groups apart; a single call with all four would mix them
    // by name.
    for (const char *pattern : {"*.jpg", "*.bmp", "*.gif", "*.png"}) {
        files += dir.entryList({QLatin1String(pattern)}, QDir::Files | QDir::Readable,
                               QDir::Name | QDir::IgnoreCase);
    }
    return files;
}

QString dialogFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Captions and patterns go in pairs; a last caption without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        filters += parts.at(i).trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace lrvzq::editing
