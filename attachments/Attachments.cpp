#include "attachments/Attachments.h"

#include "entries/DayFolder.h"
#include "platform/SpecialFolders.h"
#include "settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

namespace lrvzq {

QString attachmentFolder(const QString &userdir, const QDate &day, int entry)
{
    return withSlash(userdir) + dayFolderName(day) + QStringLiteral("/diary")
           + QString::number(entry) + QLatin1Char('/');
}

QStringList listAttachments(const QString &userdir, int entry, const QDate &day, bool fullPath)
{
    const QDir dir(attachmentFolder(userdir, day, entry));
    if (!dir.exists())
        return {};
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    if (!fullPath)
        return names;
    QStringList paths;
    for (const QString &n : names)
        paths.append(dir.absoluteFilePath(n));
    return paths;
}

bool isPictureFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp");
}

QStringList attachmentTargets(const QString &folder, const QStringList &sources)
{
    QStringList targets;
    for (const QString &s : sources)
        targets.append(withSlash(folder) + QFileInfo(s).fileName());
    return targets;
}

QStringList existingTargets(const QStringList &targets)
{
    QStringList existing;
    for (const QString &t : targets) {
        if (QFileInfo::exists(t) && !existing.contains(t))
            existing.append(t);
    }
    return existing;
}

bool isExecutableAttachment(const QString &path)
{
    static const QStringList launchers{
        QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("exe"),
        QStringLiteral("bat"),     QStringLiteral("cmd"), QStringLiteral("com"),  QStringLiteral("msi"),
        QStringLiteral("run"),     QStringLiteral("appimage"), QStringLiteral("jar"), QStringLiteral("py"),
        QStringLiteral("pl"),      QStringLiteral("vbs"), QStringLiteral("ps1"),  QStringLiteral("scr")};
    const QFileInfo info(path);
    if (launchers.contains(info.suffix().toLower()))
        return true;
    return info.isFile() && info.isExecutable();
}

QString recallFolder(const QString &userdir, const QString &key)
{
    return UserSettings(userdir).recallFolder(key);
}

bool rememberFolder(const QString &userdir, const QString &folder, const QString &key, QString *error)
{
    return UserSettings(userdir).rememberFolder(folder, key, error);
}

// --- header template ---------------------------------------------------------------------------

const QStringList &headerPlaceholders()
{
    static const QStringList list{
        QStringLiteral("%caption%"),
        QStringLiteral("%entry_number%"),
        QStringLiteral("%entry_total%"),
        QStringLiteral("%date_creation_long%"),
        QStringLiteral("%date_creation_short%"),
        QStringLiteral("%date_lastchange_long%"),
        QStringLiteral("%date_lastchange_short%"),
        QStringLiteral("%date_dayofentry_long%"),
        QStringLiteral("%date_dayofentry_short%"),
    };
    return list;
}

namespace {

// A date-time of an entry that was never stored counts from the old zero date.
QDate dateOf(const QDateTime &dt)
{
    return dt.isValid() ? dt.date() : QDate(1899, 12, 30);
}

QString longDate(const QDate &d)
{
    return QLocale().toString(d, QLocale::LongFormat);
}

QString shortDate(const QDate &d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

} // namespace

QString headerPlaceholderValue(const QString &placeholder, const HeaderValues &v)
{
    const QStringList &p = headerPlaceholders();
    switch (p.indexOf(placeholder)) {
    case 0: return v.title;
    case 1: return QString::number(v.entryNumber);
    case 2: return QString::number(v.entryTotal);
    case 3: return longDate(dateOf(v.created));
    case 4: return shortDate(dateOf(v.created));
    case 5: return longDate(dateOf(v.lastSaved));
    case 6: return shortDate(dateOf(v.lastSaved));
    case 7: return longDate(v.day);
    case 8: return shortDate(v.day);
    default: return {};
    }
}

QByteArray rtfEscape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u < 0x20) {
            out += ' ';
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray expandHeaderSource(const QByteArray &rtf, const HeaderValues &values)
{
    QList<QByteArray> names;
    QList<QByteArray> replacements;
    for (const QString &p : headerPlaceholders()) {
        names.append(p.toLatin1());
        replacements.append(rtfEscape(headerPlaceholderValue(p, values)));
    }
    QByteArray out;
    out.reserve(rtf.size());
    qsizetype i = 0;
    while (i < rtf.size()) {
        bool replaced = false;
        if (rtf.at(i) == '%') {
            for (qsizetype k = 0; k < names.size(); ++k) {
                if (QByteArrayView(rtf).sliced(i).startsWith(names.at(k))) {
                    out += replacements.at(k);
                    i += names.at(k).size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += rtf.at(i++);
    }
    return out;
}

bool expandHeaderTemplate(QIODevice *out, const QString &templatePath, const HeaderValues &values)
{
    if (!out)
        return false;
    QFile file(templatePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expanded = expandHeaderSource(file.readAll(), values);
    return out->write(expanded) == expanded.size();
}

} // namespace lrvzq
