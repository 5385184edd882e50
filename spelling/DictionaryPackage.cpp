/*
 * Reads what a dictionary package says about itself and hands out its Hunspell files.
 * readPackageHeader() opens the archive and runs parseDescriptionXml() and then
 * parseDictionariesXcu() on the same header: the first fills in name, version and publisher, the
 * second locale, abilities and member names. readPackageSpelling() needs that header, since the
 * .aff and .dic names come from it, and opens the archive anew. Parse errors, a refused DTD among
 * them, stay in the XML reader until finish() turns them into a result.
 */
#include "spelling/DictionaryPackage.h"

#include "spelling/LanguageIds.h"
#include "spelling/PackageArchive.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace lrvzq {

namespace {

const QString kDescription = QStringLiteral("description.xml");
const QString kDictionaries = QStringLiteral("dictionaries.xcu");

// Nothing of a DTD is taken in: no entity is declared, expanded or loaded.
bool refuseDtd(QXmlStreamReader &xml)
{
    if (xml.tokenType() == QXmlStreamReader::DTD
        || xml.tokenType() == QXmlStreamReader::EntityReference) {
        // The raised error puts the reader at its end, so the parsing loops stop and finish()
        // returns false.
        xml.raiseError(QStringLiteral("document type declarations are not accepted"));
        return true;
    }
    return false;
}

bool finish(QXmlStreamReader &xml, const QString &member, QString *error)
{
    if (!xml.hasError())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2 (line %3)")
                     .arg(member, xml.errorString())
                     .arg(xml.lineNumber());
    return false;
}

bool isEnglish(const QString &lang)
{
    // Matches "en" and "en-GB" but not "eng"; a missing lang attribute is not English either.
    return lang.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0
           || lang.startsWith(QLatin1String("en-"), Qt::CaseInsensitive);
}

struct XcuNode
{
    QHash<QString, QString> props; // prop name -> text of its value
};

void takeDictionaryNode(const XcuNode &node, DictionaryHeader *header)
{
    const QString format = node.props.value(QStringLiteral("Format")).trimmed();
    if (format == QLatin1String("DICT_HYPH")) {
        header->supportsHyphenation = true;
        return;
    }
    // The first spelling node wins, so member names and locale come from one node; later
    // DICT_SPELL nodes are ignored.
    if (format != QLatin1String("DICT_SPELL") || header->supportsSpelling)
        return;
    QString aff, dic;
    const QStringList locations
        = node.props.value(QStringLiteral("Locations"))
              .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &location : locations) {
        // A location outside the package comes back empty and matches neither suffix, which leaves
        // aff or dic empty.
        const QString member = packageMemberName(location);
        if (member.endsWith(QLatin1String(".aff"), Qt::CaseInsensitive))
            aff = member;
        else if (member.endsWith(QLatin1String(".dic"), Qt::CaseInsensitive))
            dic = member;
    }
    // Set even when a member name is missing, so readPackageSpelling() has to test the names too.
    header->supportsSpelling = true;
    header->affMember = aff;
    header->dicMember = dic;
    const QStringList locales
        = node.props.value(QStringLiteral("Locales"))
              .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // For "de-DE de-AT" the first, "de-DE", stands for the dictionary; with no locale, value(0)
    // gives an empty string.
    header->locale = locales.value(0);
}

} // namespace

QString packageMemberName(const QString &location)
{
    QString name = location.trimmed();
    const QLatin1String origin("%origin%/");
    // With the prefix removed, "%origin%/dict/de.aff" becomes "dict/de.aff". Without the prefix, a
    // colon or another leading % points elsewhere and yields an empty name, while a plain relative
    // name is kept.
    if (name.startsWith(origin))
        name = name.mid(origin.size());
    else if (name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('%')))
        return {};
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    // An empty part comes from a doubled or trailing slash; ".." could climb out of the package.
    // "a/../b.aff" is refused, not simplified.
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    }
    return name;
}

bool parseDescriptionXml(const QByteArray &bytes, DictionaryHeader *header, QString *error)
{
    // Results go straight into header, so it may be half filled after a failure;
    // readPackageHeader() passes a local one.
    QXmlStreamReader xml(bytes);
    QString firstName, englishName;
    QString context; // "display-name" or "publisher" while inside one
    while (!xml.atEnd() && !refuseDtd(xml)) {
        xml.readNext();
        if (refuseDtd(xml))
            break;
        // Both display-name and publisher hold name elements; context tells them apart and has to
        // be cleared when the block ends.
        if (xml.isEndElement()
            && (xml.name() == QLatin1String("display-name")
                || xml.name() == QLatin1String("publisher"))) {
            context.clear();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("version") && context.isEmpty()) {
            header->version = xml.attributes().value(QLatin1String("value")).toString();
        } else if (name == QLatin1String("identifier") && context.isEmpty()) {
            header->identifier = xml.attributes().value(QLatin1String("value")).toString();
        } else if (name == QLatin1String("display-name") || name == QLatin1String("publisher")) {
            context = name.toString();
        } else if (name == QLatin1String("name") && !context.isEmpty()) {
            const QString lang = xml.attributes().value(QLatin1String("lang")).toString();
            const QString ctx = context;
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (ctx == QLatin1String("publisher")) {
                if (header->publisher.isEmpty())
                    header->publisher = text;
            } else {
                if (firstName.isEmpty())
                    firstName = text;
                if (englishName.isEmpty() && isEnglish(lang))
                    englishName = text;
            }
        }
    }
    // The names "Deutsch" (de) and "German" (en) give "German"; without an English one the first
    // non-empty name is taken.
    header->displayName = englishName.isEmpty() ? firstName : englishName;
    return finish(xml, kDescription, error);
}

bool parseDictionariesXcu(const QByteArray &bytes, DictionaryHeader *header, QString *error)
{
    QXmlStreamReader xml(bytes);
    // A stack of open nodes, because node elements nest: a value belongs to the innermost one.
    QList<XcuNode> nodes;
    QString prop;
    while (!xml.atEnd()) {
        xml.readNext();
        if (refuseDtd(xml))
            break;
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("node")) {
                nodes.append(XcuNode());
            } else if (xml.name() == QLatin1String("prop")) {
                prop = xml.attributes().value(QLatin1String("oor:name")).toString();
                if (prop.isEmpty())
                    prop = xml.attributes().value(QLatin1String("name")).toString();
            } else if (xml.name() == QLatin1String("value") && !nodes.isEmpty()
                       && !prop.isEmpty()) {
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                QString &value = nodes.last().props[prop];
                // Several value elements of one prop are joined with a space, so "de-DE" and
                // "de-AT" stay two words when takeDictionaryNode() splits them.
                value += (value.isEmpty() ? QString() : QStringLiteral(" ")) + text;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("prop")) {
                prop.clear();
            } else if (xml.name() == QLatin1String("node") && !nodes.isEmpty()) {
                // A node is judged once it closes, when its props are complete; inner nodes
                // therefore come before outer ones.
                takeDictionaryNode(nodes.takeLast(), header);
            }
        }
    }
    return finish(xml, kDictionaries, error);
}

bool readPackageHeader(const QString &path, DictionaryHeader *header, QString *error)
{
    PackageArchive archive;
    if (!archive.open(path, error))
        return false;
    // The caller's header is written only at the end, so it keeps its old content on failure.
    DictionaryHeader h;
    QByteArray bytes;
    if (!archive.readMember(kDescription, kMaxPackageXmlSize, &bytes, error)
        || !parseDescriptionXml(bytes, &h, error))
        return false;
    if (!archive.readMember(kDictionaries, kMaxPackageXmlSize, &bytes, error)
        || !parseDictionariesXcu(bytes, &h, error))
        return false;
    // An empty locale gives 1033 here and the name of en-US below, so number and name agree.
    h.languageId = languageIdForLocale(h.locale);
    h.languageName = languageDisplayName(h.locale.isEmpty() ? QStringLiteral("en-US") : h.locale);
    *header = h;
    return true;
}

bool readPackageSpelling(const QString &path, const DictionaryHeader &header, QByteArray *aff,
                         QByteArray *dic, QString *error)
{
    if (!header.supportsSpelling || header.affMember.isEmpty() || header.dicMember.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the package holds no spelling dictionary").arg(path);
        return false;
    }
    PackageArchive archive;
    // The chain stops at the first failure, so error holds the reason of that step; aff may
    // already be filled when reading dic fails.
    return archive.open(path, error)
           && archive.readMember(header.affMember, kMaxAffSize, aff, error)
           && archive.readMember(header.dicMember, kMaxDicSize, dic, error);
}

QString describeHeader(const DictionaryHeader &h)
{
    const auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
    const QStringList lines{QStringLiteral("Name: ") + h.displayName,
                            QStringLiteral("Version: ") + h.version,
                            QStringLiteral("Identifier: ") + h.identifier,
                            QStringLiteral("Publisher: ") + h.publisher,
                            QStringLiteral("Language: ") + h.languageName,
                            QStringLiteral("Supports Spelling: ") + yesNo(h.supportsSpelling),
                            QStringLiteral("Supports Hyphenation: ")
                                + yesNo(h.supportsHyphenation)};
    return lines.join(QStringLiteral("\r\n"));
}

QString describeDictionary(const QString &packagePath)
{
    DictionaryHeader header;
    if (!readPackageHeader(packagePath, &header))
        return {};
    return describeHeader(header);
}

} // namespace lrvzq
