#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace lrvzq {

// One installed language file.
struct langInfo
{
    QString langDisplayName; // header "name"
    QString langFileName;    // "de_DE.xml"
    QString langCode;        // "de_DE"
};

// Header of a language file.
struct tLangAuthorInfo
{
    QString name;        // "author"
    QString website;     // "url"
    QString version_str; // "ver"
};

// One downloadable language of the web service's list.
struct langInfoDB
{
    int id = 0; // 1-based position in the list
    QString langName;
    QString langCode;
    QString version;
    QString author;
    QString dlURL;
    QString www;
};

// Reads the web service's language list: a root with children named "1", "2", ... each holding
// langname, langcode, version, author, dlurl and www. Entries are read in number order until the
// first missing one; missing fields are empty. False when the text is not XML.
[[nodiscard]] bool parseLanguageDownloadList(const QByteArray &answer, QList<langInfoDB> *list);

// The file-name part of a download address (after its last "/"); empty when it is not a plain
// language file name ("x.xml" with a valid code).
QString downloadFileName(const QString &dlURL);

// The language code in use: the per-run override, else [General] langcode of the current user's
// user.ini, else "en_UK". A code that is not a plain file name counts as "en_UK".
QString getLangCode();
// Stores the code in the current user's user.ini and makes it the per-run override.
// An empty or unsafe code is refused.
[[nodiscard]] bool setLangCode(const QString &code, QString *error = nullptr);

// The locale of the interface language: month and weekday names and date formats follow it, not
// the system's locale. The language file's header "locale" names it ("en_GB" for "en_UK"); without
// one the language code does, and a code Qt does not know gives English (UK).
QLocale interfaceLocale();
// Makes interfaceLocale() the default QLocale, so widgets created from now on follow it; called
// whenever the language may have changed.
void applyInterfaceLocale();

// A language code is a plain file-name stem: letters, digits, "_" and "-".
bool isValidLangCode(const QString &code);

// Languages directory + the current language's header "flag" / "helpdir". Values from the file
// that would leave the languages directory are replaced by the defaults. getHelpDir ends in "/".
QString getLangFlagFile();
QString getHelpDir();

tLangAuthorInfo getLangFileHeader(const QString &langCode);

// The installed languages (*.xml of the languages directory, in directory order); the display
// names are appended to names when given.
QList<langInfo> listLanguages(QStringList *names = nullptr);

// Menu choice of a language: stores it for the current user, releases the cached file and reloads
// the message catalogue. The caller then reloads its own texts.
[[nodiscard]] bool changeLanguage(const QString &code, QString *error = nullptr);

// Names of the files (not folders) in dir matching mask, in directory order, with dir in front
// when fullPath is set.
void listFilesInDir(const QString &dir, const QString &mask, QStringList &list, bool fullPath);

// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", "21st", ... with the catalogue's four
// suffix texts.
QString ordinalSuffix(int number);

// Fills a languages directory from the program's shipped lang/ folder: language files, flags and
// help folders that are missing or older than the shipped ones are copied; a newer language file
// of the user is kept and only receives the keys it lacks. Returns false when something could not
// be copied.
[[nodiscard]] bool seedLanguagesDir(const QString &shippedLangDir, const QString &langFilesDir,
                                    QString *error = nullptr);

// Copies the files below sourceDir into targetDir (both end in "/") where they are missing or older
// than the source: flags and help pages, the shipped book designs. Nothing when both are the same
// folder.
[[nodiscard]] bool seedTree(const QString &sourceDir, const QString &targetDir,
                            QString *error = nullptr);

// Resolves a path from a language file inside the languages directory; empty when it would leave
// it.
QString pathInsideLangDir(const QString &langFilesDir, const QString &relative);

} // namespace lrvzq
