#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct _xmlDoc;
struct _xmlNode;

namespace lrvzq {

// An XML document read and written like an INI file: <section name="..."> elements below the root,
// each holding <ident name="...">text</ident> elements. Names compare exactly (letter case too).
//
// Used for the language files and the diary design files. Parsing never loads a DTD, never
// substitutes entities and never touches the network.
//
// Unlike a plain INI file nothing is written on every change: the document is written back by
// UpdateFile() or by the destructor, and only when something actually changed. A file that exists
// but cannot be parsed is never written over (its content would be lost); changes then stay in
// memory only.
class TXMLIniFile
{
public:
    explicit TXMLIniFile(const QString &fileName);
    ~TXMLIniFile(); // UpdateFile() when modified; errors are dropped here, call UpdateFile() to see
                    // them
    TXMLIniFile(const TXMLIniFile &) = delete;
    TXMLIniFile &operator=(const TXMLIniFile &) = delete;

    const QString &fileName() const { return m_fileName; }
    // The file existed but was not a well-formed XML document.
    bool parseFailed() const { return m_parseFailed; }
    bool isModified() const { return m_modified; }
    // Forget the changes made in memory, so that nothing is written.
    void discardChanges() { m_modified = false; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    QStringList ReadSectionValues(const QString &section) const; // "name=text" per child
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key); // empties the text, keeps the ident
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Typed values go through the texts, as in any INI file.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    QDate ReadDate(const QString &section, const QString &key, const QDate &def) const;
    void WriteInteger(const QString &section, const QString &key, qint64 value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteDate(const QString &section, const QString &key, const QDate &value);

    // Writes the document when it was modified: UTF-8, through a temporary file and a rename.
    // Refuses (false) for a file that could not be parsed. The error text names the file.
    [[nodiscard]] bool UpdateFile(QString *error = nullptr);

    // The whole document as UTF-8 XML (for tests and tools).
    QByteArray toXml() const;

private:
    QString m_fileName;
    _xmlDoc *m_doc = nullptr;
    bool m_parseFailed = false;
    bool m_modified = false;

    void load();
    _xmlNode *root() const;
    _xmlNode *findSection(const QString &section) const;
    _xmlNode *findIdent(_xmlNode *section, const QString &key) const;
};

} // namespace lrvzq
