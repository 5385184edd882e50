#pragma once

#include <QByteArray>
#include <QString>

namespace lrvzq {

// The header of a dictionary package (".oxt": a ZIP archive with description.xml,
// dictionaries.xcu and the Hunspell .aff/.dic files), read without loading the dictionary.
struct DictionaryHeader
{
    QString displayName; // the English display name, else the first one
    QString version;
    QString identifier;
    QString publisher;
    QString locale;        // of the spelling dictionary, e.g. "de-DE"
    int languageId = 1033; // LCID of locale
    QString languageName;  // the platform's name of locale's language
    bool supportsSpelling = false;
    bool supportsHyphenation = false;
    // Archive members of the spelling dictionary (names inside the ZIP, never paths on disk).
    QString affMember;
    QString dicMember;
};

// Sizes read from a package are bounded: the XML members and the Hunspell files.
inline constexpr qint64 kMaxPackageXmlSize = 1024 * 1024;
inline constexpr qint64 kMaxAffSize = 16 * 1024 * 1024;
inline constexpr qint64 kMaxDicSize = 96 * 1024 * 1024;
inline constexpr qint64 kMaxPackageMembers = 10000;

// The header of the package at path; false with a reason when the archive or its XML cannot be
// read. A package without a spelling dictionary has a header (supportsSpelling false).
[[nodiscard]] bool readPackageHeader(const QString &path, DictionaryHeader *header,
                                     QString *error = nullptr);

// The .aff and .dic bytes of the package's spelling dictionary.
[[nodiscard]] bool readPackageSpelling(const QString &path, const DictionaryHeader &header,
                                       QByteArray *aff, QByteArray *dic, QString *error = nullptr);

// Seven lines joined by CR LF: Name, Version, Identifier, Publisher, Language, Supports Spelling,
// Supports Hyphenation (fixed English words). Empty when the header cannot be read.
QString describeDictionary(const QString &packagePath);
QString describeHeader(const DictionaryHeader &header);

// The parts of the header each XML member gives; exposed for tests.
[[nodiscard]] bool parseDescriptionXml(const QByteArray &xml, DictionaryHeader *header,
                                       QString *error = nullptr);
[[nodiscard]] bool parseDictionariesXcu(const QByteArray &xml, DictionaryHeader *header,
                                        QString *error = nullptr);

// A member name of dictionaries.xcu's Locations ("%origin%/de_DE.aff") as a name inside the
// archive ("de_DE.aff"); empty when it leaves the package (absolute, "..", a URL elsewhere).
QString packageMemberName(const QString &location);

} // namespace lrvzq
