/*
 * Works out which language code is in force and derives the header values, flag and help paths,
 * language list and ordinals from it or from the language files. getLangCode() asks LangContext
 * first and the account's user.ini second, and swaps an unusable code for the default before it
 * can become part of a file name. Header reads open their own TXMLIniFile, separate from the one
 * translate() caches. Paths are joined by plain concatenation, so the languages directory has to
 * end in a slash.
 */
#include "lang/Language.h"

#include "lang/LangContext.h"
#include "lang/Messages.h"
#include "lang/TXMLIniFile.h"
#include "lang/Translate.h"

#include "platform/IniFile.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

namespace lrvzq {

namespace {

const char kDefaultLang[] = "en_UK";
const char kHeader[] = "general";

// Empty while nobody is logged in: a bare "user.ini" would be the current directory's.
QString userIniPath()
{
    const QString dir = LangContext::userDir();
    return dir.isEmpty() ? QString() : withSlash(dir) + QStringLiteral("user.ini");
}

// langCode goes into the path unchecked, so callers pass a code that getLangCode() has already
// vetted.
QString headerValue(const QString &langCode, const QString &key, const QString &def)
{
    TXMLIniFile file(LangContext::langFilesDir() + langCode + QStringLiteral(".xml"));
    return file.ReadString(QString::fromLatin1(kHeader), key, def);
}

} // namespace

bool isValidLangCode(const QString &code)
{
    // One to 64 characters, the first a letter or digit. Dots and slashes cannot occur, so "../x"
    // and "de.old" both fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$"));
    return re.match(code).hasMatch();
}

QString getLangCode()
{
    const QString override = LangContext::defaultLangCode();
    // An invalid override yields the default straight away; user.ini is not consulted as a second
    // choice.
    if (!override.isEmpty())
        return isValidLangCode(override) ? override : QString::fromLatin1(kDefaultLang);
    if (userIniPath().isEmpty())
        return QString::fromLatin1(kDefaultLang);
    const QString code = IniFile(userIniPath())
                             .readString(QStringLiteral("General"), QStringLiteral("langcode"),
                                         QString::fromLatin1(kDefaultLang));
    return isValidLangCode(code) ? code : QString::fromLatin1(kDefaultLang);
}

bool setLangCode(const QString &code, QString *error)
{
    if (!isValidLangCode(code)) {
        if (error)
            *error = QStringLiteral("Invalid language code: %1").arg(code);
        return false;
    }
    // The override is set before user.ini is written, so getLangCode() already answers with the
    // new code during the write.
    LangContext::setDefaultLangCode(code);
    if (userIniPath().isEmpty())
        return true; // nobody logged in: the choice holds for this run only
    IniFile ini(userIniPath());
    return ini.writeString(QStringLiteral("General"), QStringLiteral("langcode"), code, error);
}

QString pathInsideLangDir(const QString &langFilesDir, const QString &relative)
{
    QString rel = relative.trimmed();
    // Backslashes are unified first, so that "..\x" is split and caught by the same ".." check as
    // "../x".
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(rel)
        || rel.contains(QLatin1Char(':')))
        return QString();
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Whole components are compared: "a/../b" is refused, while a name such as "a..b.png" passes.
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return QString();
    }
    return langFilesDir + rel;
}

QString getLangFlagFile()
{
    const QString def = QStringLiteral("flags/en_UK.png");
    const QString dir = LangContext::langFilesDir();
    const QString path
        = pathInsideLangDir(dir, headerValue(getLangCode(), QStringLiteral("flag"), def));
    return path.isEmpty() ? dir + def : path;
}

QString getHelpDir()
{
    const QString def = QStringLiteral("help/en_UK/");
    const QString dir = LangContext::langFilesDir();
    QString path
        = pathInsideLangDir(dir, headerValue(getLangCode(), QStringLiteral("helpdir"), def));
    // A refused header value comes back empty and falls back to the English help. An accepted
    // "help/de_DE" only gains its final slash below.
    if (path.isEmpty())
        path = dir + def;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

tLangAuthorInfo getLangFileHeader(const QString &langCode)
{
    tLangAuthorInfo info;
    // An invalid code gives three empty fields, whereas a valid file that merely lacks a key gives
    // the defaults below.
    if (!isValidLangCode(langCode))
        return info;
    TXMLIniFile file(LangContext::langFilesDir() + langCode + QStringLiteral(".xml"));
    const QString h = QString::fromLatin1(kHeader);
    info.name = file.ReadString(h, QStringLiteral("author"), QStringLiteral("unknown"));
    info.website = file.ReadString(h, QStringLiteral("url"), makerWebsite());
    info.version_str = file.ReadString(h, QStringLiteral("ver"), QStringLiteral("1.0.0"));
    return info;
}

QList<langInfo> listLanguages(QStringList *names)
{
    QList<langInfo> result;
    QStringList files;
    const QString dir = LangContext::langFilesDir();
    listFilesInDir(dir, QStringLiteral("*.xml"), files, false);
    for (const QString &fileName : files) {
        langInfo info;
        info.langFileName = fileName;
        info.langCode = QFileInfo(fileName).completeBaseName();
        // "de.old.xml" has the stem "de.old", whose dot makes it invalid, so such copies do not
        // show up as languages.
        if (!isValidLangCode(info.langCode))
            continue;
        TXMLIniFile file(dir + fileName);
        info.langDisplayName = file.ReadString(QString::fromLatin1(kHeader), QStringLiteral("name"),
                                               QStringLiteral("unknown language"));
        // Appended in step with result, so both share an index if the caller passes an empty list.
        if (names)
            names->append(info.langDisplayName);
        result.append(info);
    }
    return result;
}

bool changeLanguage(const QString &code, QString *error)
{
    if (!setLangCode(code, error))
        return false;
    // Must precede loadMessages(), so that the catalogue is read from the file of the new code.
    releaseLanguageFile();
    loadMessages();
    return true;
}

void listFilesInDir(const QString &dir, const QString &mask, QStringList &list, bool fullPath)
{
    // Without the Subdirectories flag only dir itself is searched. Matches are added to whatever
    // the list already holds.
    QDirIterator it(dir, QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        list.append(fullPath ? withSlash(dir) + name : name);
    }
}

QString ordinalSuffix(int number)
{
    // 11, 12 and 13 (and 111, 212, ...) take "th"; otherwise the last digit decides.
    const int lastTwo = std::abs(number) % 100;
    const int last = std::abs(number) % 10;
    // Starts from "th" and is changed only outside 11 to 13: 112 has lastTwo 12 and stays "112th",
    // 122 has last 2 and becomes "122nd". Taking the absolute value makes -21 "-21st".
    MessageId id = MSG_GENERAL;
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1)
            id = MSG_FIRST;
        else if (last == 2)
            id = MSG_SECOND;
        else if (last == 3)
            id = MSG_THIRD;
    }
    return QString::number(number) + msg(id);
}

} // namespace lrvzq
