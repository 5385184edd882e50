#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lrvzq {

// The user's word lists in the user folder, named by the language ID of the dictionary:
// "<id>_ignore.dat" (words to skip) and "<id>_replace.dat" ("word,replacement" lines), both
// UTF-16 LE text with a byte-order mark and CR LF line ends. Both paths are empty without a user
// folder.
QString ignoreListPath(const QString &userdir, int languageId);
QString replacementListPath(const QString &userdir, int languageId);

inline constexpr qint64 kMaxWordListSize = 8 * 1024 * 1024;

// The lines of a word list (empty lines left out); a missing file is an empty list.
QStringList readWordList(const QString &path);
// The ignore list of a language.
QStringList readIgnoreList(const QString &userdir, int languageId);
// The replacement pairs (word, replacement) of a language, in file order.
QList<QPair<QString, QString>> readReplacements(const QString &userdir, int languageId);
bool containsIgnoringCase(const QStringList &list, const QString &word);

// Append an entry unless the list already holds it (ignoring letter case), under the account's
// write lock and through a temporary file; false with the reason when the file cannot be written.
[[nodiscard]] bool addIgnoredWord(const QString &userdir, int languageId, const QString &word,
                                  QString *error = nullptr);
[[nodiscard]] bool addReplacement(const QString &userdir, int languageId, const QString &word,
                                  const QString &replacement, QString *error = nullptr);

} // namespace lrvzq
