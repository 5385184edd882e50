#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

class QIODevice;

namespace lrvzq {

// ---------------------------------------------------------------------------------------------
// Print-header template: an RTF file whose text carries placeholders.
// ---------------------------------------------------------------------------------------------
struct HeaderValues
{
    QString title;
    QDateTime lastSaved; // invalid = never stored (formatted as 30 December 1899)
    QDateTime created;   // likewise
    QDate day;           // the entry's day
    int entryNumber = 1; // the entry's number + 1
    int entryTotal = 0;  // entries of the day
};

// The placeholders in the order they are replaced.
const QStringList &headerPlaceholders();

// The value of one placeholder, before RTF escaping; empty for an unknown name. Dates are written
// with the long and short formats and the month and weekday names of locale (the interface's).
QString headerPlaceholderValue(const QString &placeholder, const HeaderValues &values,
                               const QLocale &locale);

// Text escaped for RTF source: "\", "{", "}" escaped, non-ASCII as \uN? (UTF-16 units), line
// breaks as \line.
QByteArray rtfEscape(const QString &text);

// Replaces the placeholders of an RTF source in one pass, so values are never scanned again.
// A placeholder split by RTF control words stays as it is.
QByteArray expandHeaderSource(const QByteArray &rtf, const HeaderValues &values,
                              const QLocale &locale);

// Reads the template at templatePath and writes the expanded RTF to out. Nothing is written (and
// false returned) when out is null or the template does not exist or cannot be read.
bool expandHeaderTemplate(QIODevice *out, const QString &templatePath, const HeaderValues &values,
                          const QLocale &locale);

} // namespace lrvzq
