#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lrvzq {

enum class IniEncoding {
    CodePage, // 8-bit in the program's code page (what the Windows versions wrote)
    Utf8,
};

// An INI file in the manner of the Windows profile functions: section and key names match without
// regard to case, every call reads or writes the file at once, and a write replaces the file
// atomically (temporary file beside it, flushed, renamed), so a crash never leaves half a file.
// Comments, blank lines and the order of keys survive writes.
class IniFile
{
public:
    explicit IniFile(const QString &path, IniEncoding encoding = IniEncoding::CodePage);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Integers parse strictly (optional sign, decimal or "0x" hex); anything else yields def.
    int readInteger(const QString &section, const QString &key, int def) const;
    qint64 readInt64(const QString &section, const QString &key, qint64 def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    // "0" is false, any other integer is true; a value that is not an integer yields def.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Dates in the short date form (see DateText), ISO dates also accepted; unparsable yields def.
    QDate readDate(const QString &section, const QString &key, const QDate &def) const;
    QDateTime readDateTime(const QString &section, const QString &key, const QDateTime &def) const;

    [[nodiscard]] bool writeString(const QString &section, const QString &key, const QString &value,
                                   QString *error = nullptr);
    [[nodiscard]] bool writeInteger(const QString &section, const QString &key, qint64 value,
                                    QString *error = nullptr);
    [[nodiscard]] bool writeBool(const QString &section, const QString &key, bool value,
                                 QString *error = nullptr);
    [[nodiscard]] bool writeDate(const QString &section, const QString &key, const QDate &value,
                                 QString *error = nullptr);
    [[nodiscard]] bool writeDateTime(const QString &section, const QString &key,
                                     const QDateTime &value, QString *error = nullptr);
    [[nodiscard]] bool writeFloat(const QString &section, const QString &key, double value,
                                  QString *error = nullptr);
    // Several keys in one atomic write (used where a record must never be half on disk).
    [[nodiscard]] bool writeStrings(const QString &section,
                                    const QList<QPair<QString, QString>> &values,
                                    QString *error = nullptr);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names in file order
    QStringList readSections() const;
    QList<QPair<QString, QString>> readSectionValues(const QString &section) const;

    [[nodiscard]] bool eraseSection(const QString &section, QString *error = nullptr);
    [[nodiscard]] bool deleteKey(const QString &section, const QString &key,
                                 QString *error = nullptr);

    // Parsing and rendering of whole texts, for callers that hold a file's content in memory
    // (for example decrypted entry information).
    static QStringList splitLines(const QString &text);
    static QString lookup(const QStringList &lines, const QString &section, const QString &key,
                          bool *found = nullptr);
    static void setValue(QStringList &lines, const QString &section, const QString &key,
                         const QString &value);
    static QString join(const QStringList &lines);
    // The integer rule of readInteger: optional sign, decimal, "0x" or "$" hex, surrounding blanks
    // ignored. The int form also refuses values outside int.
    static bool parseInteger(const QString &text, qint64 *out);
    static bool parseInteger(const QString &text, int *out);

    // File permissions of a new file, whatever the umask: 0600 unless set otherwise; 0 leaves them
    // to the umask. An existing file keeps its permissions.
    void setNewFilePermissions(int unixMode) { m_newFileMode = unixMode; }

private:
    QString m_path;
    IniEncoding m_encoding;
    int m_newFileMode = 0600;

    QStringList loadLines(bool *readable = nullptr) const;
    // A write starts from the current lines; false when the file exists but cannot be read.
    bool loadLinesForWrite(QStringList *lines, QString *error) const;
    bool saveLines(const QStringList &lines, QString *error);
};

// The short date form used in settings files. Written as the user's locale short date with a
// four-digit year; read leniently.
namespace DateText {
QString shortDate(const QDate &date);
QDate parseDate(const QString &text, bool *ok = nullptr);
QString dateTime(const QDateTime &dateTime);
QDateTime parseDateTime(const QString &text, bool *ok = nullptr);
} // namespace DateText

} // namespace lrvzq
