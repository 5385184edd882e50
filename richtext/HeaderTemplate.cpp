/*
 * Fills the placeholders of an RTF print header with the values of one entry. The values are
 * formatted and escaped first, then the source is copied byte by byte with a value put in wherever
 * a name matches. The order of headerPlaceholders() ties the names to the case numbers in
 * headerPlaceholderValue(), so the two must change together.
 */
#include "richtext/HeaderTemplate.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>

namespace lrvzq {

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

} // namespace

QString headerPlaceholderValue(const QString &placeholder, const HeaderValues &v,
                               const QLocale &locale)
{
    const auto longDate
        = [&locale](const QDate &d) { return locale.toString(d, QLocale::LongFormat); };
    const auto shortDate
        = [&locale](const QDate &d) { return locale.toString(d, QLocale::ShortFormat); };
    const QStringList &p = headerPlaceholders();
    // An unknown name gives index -1 and ends in the default case.
    switch (p.indexOf(placeholder)) {
    case 0:
        return v.title;
    case 1:
        return QString::number(v.entryNumber);
    case 2:
        return QString::number(v.entryTotal);
    case 3:
        return longDate(dateOf(v.created));
    case 4:
        return shortDate(dateOf(v.created));
    case 5:
        return longDate(dateOf(v.lastSaved));
    case 6:
        return shortDate(dateOf(v.lastSaved));
    case 7:
        // The entry's day is formatted as it is, without the fallback of dateOf().
        return longDate(v.day);
    case 8:
        return shortDate(v.day);
    default:
        return {};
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
            // The space ends the control word and is swallowed by the reader; without it a
            // following "a" would read as \linea.
            out += "\\line ";
        } else if (u < 0x20) {
            // Tabs and carriage returns also end up here, so "\r\n" becomes a space and a line
            // break.
            out += ' ';
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray expandHeaderSource(const QByteArray &rtf, const HeaderValues &values,
                              const QLocale &locale)
{
    QList<QByteArray> names;
    QList<QByteArray> replacements;
    for (const QString &p : headerPlaceholders()) {
        names.append(p.toLatin1());
        replacements.append(rtfEscape(headerPlaceholderValue(p, values, locale)));
    }
    QByteArray out;
    out.reserve(rtf.size());
    qsizetype i = 0;
    while (i < rtf.size()) {
        bool replaced = false;
        if (rtf.at(i) == '%') {
            // No name can be the start of another, as each has "%" only at its two ends, so the
            // order of the search does not affect the match. A "%" that starts no name is copied
            // like any other byte.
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

bool expandHeaderTemplate(QIODevice *out, const QString &templatePath, const HeaderValues &values,
                          const QLocale &locale)
{
    // out must already be open for writing; it is not opened here.
    if (!out)
        return false;
    QFile file(templatePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expanded = expandHeaderSource(file.readAll(), values, locale);
    // A short write also counts as failure, though part of the header may then be in out.
    return out->write(expanded) == expanded.size();
}

} // namespace lrvzq
