/*
 * Reads and extends the per-language word lists, kept as one entry per line. Nothing is cached:
 * each read goes to the disk, and both add functions share appendUnique, which rereads the list
 * under the account lock and rewrites the whole file. Without a user folder the paths are empty,
 * so reads give no entries and adds fail.
 */
#include "spelling/WordLists.h"

#include "entries/AccountWriteLock.h"
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace lrvzq {

namespace {

bool appendUnique(const QString &userdir, const QString &path, const QString &line, QString *error)
{
    if (userdir.isEmpty()) {
        if (error)
            *error = QStringLiteral("no user is logged in");
        return false;
    }
    // Held from the reading to the writing: with the read outside, two writers could start from
    // the same lines and the later one would drop the other's entry.
    AccountWriteLock lock(userdir);
    if (!lock.acquire(error))
        return false;
    QStringList lines = readWordList(path);
    // An entry already present counts as success. For replacements the whole line is compared, so
    // "teh,ten" does not keep "teh,the" from being added.
    if (containsIgnoringCase(lines, line))
        return true;
    lines.append(line);
    QByteArray bytes("\xFF\xFE", 2);
    QStringEncoder utf16(QStringConverter::Utf16LE);
    for (const QString &l : lines)
        bytes += utf16.encode(l + QStringLiteral("\r\n"));
    return writePrivateFile(
        path, true, [&bytes](QFileDevice &out, QString *err) { return writeAll(out, bytes, err); },
        error);
}

} // namespace

QString ignoreListPath(const QString &userdir, int languageId)
{
    if (userdir.isEmpty())
        return {}; // never a list in the current folder
    // Joined without a separator, so userdir must end with one: "u/" and 7 give "u/7_ignore.dat".
    return userdir + QString::number(languageId) + QStringLiteral("_ignore.dat");
}

QString replacementListPath(const QString &userdir, int languageId)
{
    if (userdir.isEmpty())
        return {}; // never a list in the current folder
    return userdir + QString::number(languageId) + QStringLiteral("_replace.dat");
}

QStringList readWordList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWordListSize)
        return {};
    const QByteArray bytes = file.read(kMaxWordListSize);
    // Written as UTF-16 LE with its mark; a list edited by hand may be UTF-8.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QStringList readIgnoreList(const QString &userdir, int languageId)
{
    return readWordList(ignoreListPath(userdir, languageId));
}

QList<QPair<QString, QString>> readReplacements(const QString &userdir, int languageId)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &line : readWordList(replacementListPath(userdir, languageId))) {
        // Splits at the first comma, so "a,b,c" gives "a" and "b,c"; a line without a comma or
        // with nothing before it is skipped.
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma > 0)
            pairs.append({line.left(comma), line.mid(comma + 1)});
    }
    return pairs;
}

bool containsIgnoringCase(const QStringList &list, const QString &word)
{
    return list.contains(word, Qt::CaseInsensitive);
}

bool addIgnoredWord(const QString &userdir, int languageId, const QString &word, QString *error)
{
    return appendUnique(userdir, ignoreListPath(userdir, languageId), word, error);
}

bool addReplacement(const QString &userdir, int languageId, const QString &word,
                    const QString &replacement, QString *error)
{
    return appendUnique(userdir, replacementListPath(userdir, languageId),
                        word + QLatin1Char(',') + replacement, error);
}

} // namespace lrvzq
