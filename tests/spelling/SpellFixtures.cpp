/*
 * Builds dictionary packages for the spelling tests at run time. writeLatin1GermanPackage() brings
 * the parts together: two XML descriptions filled from templates, an .aff converted from the
 * system's de_DE and a short word list, all passed to writeZip() as bytes. The parts must agree:
 * the locations in dictionaries.xcu name members of the archive, the SET line names the encoding
 * of both dictionary files, and the flags in the word list belong to that same .aff.
 */
#include "tests/spelling/SpellFixtures.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <zip.h>

namespace lrvzq::test {

bool writeZip(const QString &path, const ZipMembers &members)
{
    int code = 0;
    // ZIP_TRUNCATE drops the members of an archive already at path instead of adding to them.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    // libzip reads the buffers at zip_close; they must live until then.
    QList<QByteArray> keep;
    for (const auto &[name, bytes] : members) {
        // Shares the bytes with members. When keep grows, its QByteArrays move but their heap
        // buffers stay, so pointers given to libzip earlier remain valid.
        keep.append(bytes);
        zip_source_t *src
            = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // The archive takes over src only when zip_file_add succeeds; after a failure it is still
        // ours to free. zip_discard then closes without writing.
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The file is written here, so write errors show up now and not in the loop.
    return zip_close(z) == 0;
}

QByteArray descriptionXml(const QList<QPair<QString, QString>> &names, const QString &version,
                          const QString &identifier, const QString &publisher)
{
    QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<description xmlns=\"http://openoffice.org/extensions/description/2006\" "
                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n");
    // One arg() call with both values fills them in a single pass, so a %2 inside the identifier
    // would stay as it is. Values are not escaped and must already be valid XML text.
    xml += QStringLiteral("  <identifier value=\"%1\"/>\n  <version value=\"%2\"/>\n")
               .arg(identifier, version);
    xml += QStringLiteral("  <display-name>\n");
    for (const auto &[lang, name] : names)
        xml += QStringLiteral("    <name lang=\"%1\">%2</name>\n").arg(lang, name);
    xml += QStringLiteral(
               "  </display-name>\n  <publisher><name xlink:href=\"https://example.org\" "
               "lang=\"en\">%1</name></publisher>\n</description>\n")
               .arg(publisher);
    return xml.toUtf8();
}

QByteArray dictionariesXcu(const QString &affLocation, const QString &dicLocation,
                           const QString &locale, bool hyphenation)
{
    QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"Linguistic\" "
                         "oor:package=\"org.openoffice.Office\">\n"
                         " <node oor:name=\"ServiceManager\">\n  <node oor:name=\"Dictionaries\">\n"
                         "   <node oor:name=\"HunSpellDic\" oor:op=\"fuse\">\n"
                         "    <prop oor:name=\"Locations\" oor:type=\"oor:string-list\">"
                         "<value>%1 %2</value></prop>\n"
                         "    <prop oor:name=\"Format\" "
                         "oor:type=\"xs:string\"><value>DICT_SPELL</value></prop>\n"
                         "    <prop oor:name=\"Locales\" "
                         "oor:type=\"oor:string-list\"><value>%3</value></prop>\n"
                         "   </node>\n")
              .arg(affLocation, dicLocation, locale);
    // The %origin% in this template survives arg(), which looks for numbered markers such as %1.
    // The node gives a reader a second entry, to be told apart by its Format.
    if (hyphenation)
        xml += QStringLiteral(
                   "   <node oor:name=\"HyphDic\" oor:op=\"fuse\">\n"
                   "    <prop oor:name=\"Locations\" oor:type=\"oor:string-list\">"
                   "<value>%origin%/hyph.dic</value></prop>\n"
                   "    <prop oor:name=\"Format\" oor:type=\"xs:string\"><value>DICT_HYPH</value>"
                   "</prop>\n"
                   "    <prop oor:name=\"Locales\" oor:type=\"oor:string-list\"><value>%1</value>"
                   "</prop>\n   </node>\n")
                   .arg(locale);
    xml += QStringLiteral("  </node>\n </node>\n</oor:component-data>\n");
    return xml.toUtf8();
}

namespace {

QByteArray toLatin1(const QString &text)
{
    // ü becomes the single byte fc here, where UTF-8 takes two; a character outside Latin-1 would
    // be lost.
    QStringEncoder latin1(QStringConverter::Latin1);
    return latin1.encode(text);
}

} // namespace

QByteArray latin1GermanAff()
{
    QFile f(kSystemDir + QStringLiteral("de_DE.aff"));
    // Without the system dictionary the result is empty; the package is then still written, with
    // an empty .aff.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString aff = QString::fromUtf8(f.readAll());
    // Hunspell takes the encoding of the .aff and the .dic from this line, so it has to change
    // along with the bytes.
    aff.replace(QStringLiteral("SET UTF-8"), QStringLiteral("SET ISO8859-1"));
    return toLatin1(aff);
}

QByteArray latin1GermanDic()
{
    const QStringList words{
        QStringLiteral("Grüße"),       QStringLiteral("Gruß/Tpmij"),  QStringLiteral("Straße/Nm"),
        QStringLiteral("Tag/EPSTm"),   QStringLiteral("heute"),       QStringLiteral("schön/ACUke"),
        QStringLiteral("ich"),         QStringLiteral("ist"),         QStringLiteral("und"),
        QStringLiteral("Garten/Smij"), QStringLiteral("Wetter/Smij"), QStringLiteral("wir")};
    // A .dic starts with its word count, 12 here, taken from the list so that it follows when
    // words are added.
    return toLatin1(QString::number(words.size()) + QLatin1Char('\n')
                    + words.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool writeLatin1GermanPackage(const QString &path)
{
    return writeZip(
        path,
        {{QStringLiteral("description.xml"),
          descriptionXml({{QStringLiteral("de"), QStringLiteral("Deutsch klein")},
                          {QStringLiteral("en"), QStringLiteral("Small German")}})},
         {QStringLiteral("dictionaries.xcu"),
          dictionariesXcu(QStringLiteral("%origin%/dicts/de_small.aff"),
                          QStringLiteral("%origin%/dicts/de_small.dic"), QStringLiteral("de-DE"))},
         {QStringLiteral("dicts/de_small.aff"), latin1GermanAff()},
         {QStringLiteral("dicts/de_small.dic"), latin1GermanDic()}});
}

} // namespace lrvzq::test
