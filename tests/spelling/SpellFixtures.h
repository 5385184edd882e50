#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace lrvzq::test {

using ZipMembers = QList<QPair<QString, QByteArray>>;

// Writes a ZIP archive with these members (libzip); false when it cannot.
bool writeZip(const QString &path, const ZipMembers &members);

// description.xml of a package: display names as (lang, name) pairs.
QByteArray descriptionXml(const QList<QPair<QString, QString>> &names,
                          const QString &version = QStringLiteral("2.1"),
                          const QString &identifier = QStringLiteral("org.example.dict.de"),
                          const QString &publisher = QStringLiteral("Example Publisher"));
// dictionaries.xcu with one spelling dictionary (aff and dic locations) for locale, and a
// hyphenation node when hyphenation.
QByteArray dictionariesXcu(const QString &affLocation, const QString &dicLocation,
                           const QString &locale, bool hyphenation = true);

// A small German dictionary in ISO-8859-1 made from Debian's de_DE: the .aff converted and a
// .dic of a few words (Grüße, Straße, Tag, heute, schön, ...).
QByteArray latin1GermanAff();
QByteArray latin1GermanDic();

// A complete package of that dictionary at path.
bool writeLatin1GermanPackage(const QString &path);

inline const QString kSystemDir = QStringLiteral("/usr/share/hunspell/");

} // namespace lrvzq::test
