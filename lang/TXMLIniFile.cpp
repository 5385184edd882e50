/*
 * Keeps an INI-like store in a libxml2 tree that is loaded in the constructor, changed in memory
 * and written back as a whole. Lookups go from the root through findSection to findIdent, and the
 * typed readers and writers convert to and from text on top of ReadString and WriteString. Edits
 * set m_modified, which decides whether UpdateFile has anything to write, while m_parseFailed
 * blocks writing altogether. After load() m_doc is never null and has a root element, so the other
 * methods use both unchecked.
 */
#include "lang/TXMLIniFile.h"

#include "platform/IniFile.h"
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QSaveFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace lrvzq {

namespace {

// Only casts for libxml2's unsigned character type; nothing is copied, so the source bytes must
// outlive the call that uses the result.
const xmlChar *x(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

bool isElement(const xmlNode *n, const char *name = nullptr)
{
    return n && n->type == XML_ELEMENT_NODE && (!name || xmlStrcmp(n->name, x(name)) == 0);
}

// xmlGetProp returns an allocated copy, which is converted and then freed with xmlFree. A missing
// attribute gives a null QString.
QString nameAttribute(xmlNode *n)
{
    xmlChar *v = xmlGetProp(n, x("name"));
    if (!v)
        return QString();
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
    xmlFree(v);
    return s;
}

// Compares the UTF-8 bytes directly. An element without a name attribute matches nothing.
bool hasName(xmlNode *n, const QByteArray &name)
{
    xmlChar *v = xmlGetProp(n, x("name"));
    const bool same = v && xmlStrcmp(v, x(name.constData())) == 0;
    if (v)
        xmlFree(v);
    return same;
}

// Only literal text and CDATA count: entity references are never expanded.
QString textOf(const xmlNode *n)
{
    // The pieces are joined as bytes and decoded once, so mixed content such as a<![CDATA[b]]>
    // reads as "ab". Child elements are skipped.
    QByteArray bytes;
    for (const xmlNode *c = n->children; c; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            bytes.append(reinterpret_cast<const char *>(c->content));
    }
    return QString::fromUtf8(bytes);
}

void setTextOf(xmlNode *n, const QString &value)
{
    // A node must be unlinked before it is freed, or the parent would keep a dangling pointer.
    // Unlinking also moves n->children on, which ends the loop.
    while (n->children) {
        xmlNode *c = n->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    // xmlNewText takes raw text and escapes it on output, so "a & b" is passed as it is. An empty
    // value leaves the element without children, which textOf reads back as empty.
    if (!value.isEmpty())
        xmlAddChild(n, xmlNewText(x(value.toUtf8().constData())));
}

xmlNode *newNamedElement(const char *element, const QString &name)
{
    xmlNode *n = xmlNewNode(nullptr, x(element));
    xmlNewProp(n, x("name"), x(name.toUtf8().constData()));
    return n;
}

xmlDoc *newEmptyDocument()
{
    xmlDoc *doc = xmlNewDoc(x("1.0"));
    xmlDocSetRootElement(doc, xmlNewNode(nullptr, x("ini")));
    return doc;
}

} // namespace

TXMLIniFile::TXMLIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    load();
}

TXMLIniFile::~TXMLIniFile()
{
    // Saving has to come before xmlFreeDoc because UpdateFile serialises m_doc.
    if (m_modified)
        (void)UpdateFile();
    xmlFreeDoc(m_doc);
}

// A missing file is a normal start with an empty document. A file that can't be read or parsed
// also gets an empty document, so reads return their defaults, but m_parseFailed keeps UpdateFile
// from replacing the file.
void TXMLIniFile::load()
{
    QFile f(m_fileName);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            m_parseFailed = true; // unreadable: treat as precious, never write over it
        } else {
            const QByteArray data = f.readAll();
            // NOBLANKS drops the indentation between elements; those text nodes would otherwise
            // stay in the tree and keep the formatted output in toXml from indenting afresh.
            m_doc = xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR
                                      | XML_PARSE_NOWARNING);
            if (!m_doc || !xmlDocGetRootElement(m_doc)) {
                xmlFreeDoc(m_doc);
                m_doc = nullptr;
                m_parseFailed = true;
            }
        }
    }
    if (!m_doc)
        m_doc = newEmptyDocument();
}

_xmlNode *TXMLIniFile::root() const
{
    return xmlDocGetRootElement(m_doc);
}

// Linear search in document order: when two sections share a name, the first one wins. The
// returned node belongs to m_doc and is invalid once the section is erased.
_xmlNode *TXMLIniFile::findSection(const QString &section) const
{
    if (section.isEmpty())
        return nullptr;
    const QByteArray name = section.toUtf8();
    for (xmlNode *n = root()->children; n; n = n->next) {
        if (isElement(n, "section") && hasName(n, name))
            return n;
    }
    return nullptr;
}

// Accepts a null section, so callers can pass the result of findSection straight in.
_xmlNode *TXMLIniFile::findIdent(_xmlNode *section, const QString &key) const
{
    if (!section || key.isEmpty())
        return nullptr;
    const QByteArray name = key.toUtf8();
    for (xmlNode *n = section->children; n; n = n->next) {
        if (isElement(n, "ident") && hasName(n, name))
            return n;
    }
    return nullptr;
}

QString TXMLIniFile::ReadString(const QString &section, const QString &key,
                                const QString &def) const
{
    // An ident that exists with empty text returns the empty text, not def; def is only for a
    // missing section or key.
    xmlNode *ident = findIdent(findSection(section), key);
    return ident ? textOf(ident) : def;
}

void TXMLIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty())
        return; // an unnamed section or key could never be read back
    xmlNode *sec = findSection(section);
    if (!sec) {
        sec = newNamedElement("section", section);
        xmlAddChild(root(), sec);
    }
    xmlNode *ident = findIdent(sec, key);
    // Writing the value already stored leaves m_modified alone, so it causes no file write. A
    // missing key is created even for an empty value.
    if (ident && textOf(ident) == value)
        return;
    if (!ident) {
        ident = newNamedElement("ident", key);
        xmlAddChild(sec, ident);
    }
    setTextOf(ident, value);
    m_modified = true;
}

QStringList TXMLIniFile::ReadSection(const QString &section) const
{
    QStringList list;
    if (xmlNode *sec = findSection(section)) {
        for (xmlNode *n = sec->children; n; n = n->next) {
            // Any child element is listed, whatever its tag, while findIdent accepts only "ident"
            // elements.
            if (isElement(n))
                list << nameAttribute(n);
        }
    }
    return list;
}

QStringList TXMLIniFile::ReadSections() const
{
    QStringList list;
    for (xmlNode *n = root()->children; n; n = n->next) {
        if (isElement(n))
            list << nameAttribute(n);
    }
    return list;
}

QStringList TXMLIniFile::ReadSectionValues(const QString &section) const
{
    QStringList list;
    if (xmlNode *sec = findSection(section)) {
        for (xmlNode *n = sec->children; n; n = n->next) {
            if (isElement(n))
                list << nameAttribute(n) + QLatin1Char('=') + textOf(n);
        }
    }
    return list;
}

void TXMLIniFile::EraseSection(const QString &section)
{
    if (xmlNode *sec = findSection(section)) {
        // Freeing the node also frees the idents below it.
        xmlUnlinkNode(sec);
        xmlFreeNode(sec);
        m_modified = true;
    }
}

void TXMLIniFile::DeleteKey(const QString &section, const QString &key)
{
    xmlNode *ident = findIdent(findSection(section), key);
    // The text is checked first so that emptying an already empty key does not mark the document
    // modified. ValueExists stays true afterwards and ReadString returns empty text instead of its
    // default.
    if (ident && !textOf(ident).isEmpty()) {
        setTextOf(ident, QString());
        m_modified = true;
    }
}

bool TXMLIniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TXMLIniFile::ValueExists(const QString &section, const QString &key) const
{
    return findIdent(findSection(section), key) != nullptr;
}

int TXMLIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    // A missing key is read as empty text, so absent and malformed values share the one fallback
    // to def.
    return IniFile::parseInteger(ReadString(section, key, QString()), &v) ? v : def;
}

bool TXMLIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    bool ok = false;
    const int v = ReadString(section, key, QString()).trimmed().toInt(&ok);
    // Any non-zero number is true: "2" gives true and "0" gives false, while a word such as "true"
    // is not a number and gives def.
    return ok ? v != 0 : def;
}

QDate TXMLIniFile::ReadDate(const QString &section, const QString &key, const QDate &def) const
{
    bool ok = false;
    const QDate d = DateText::parseDate(ReadString(section, key, QString()), &ok);
    // Both checks are needed for def to replace a text that fails to parse as well as a null or
    // impossible date.
    return ok && d.isValid() ? d : def;
}

void TXMLIniFile::WriteInteger(const QString &section, const QString &key, qint64 value)
{
    WriteString(section, key, QString::number(value));
}

void TXMLIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TXMLIniFile::WriteDate(const QString &section, const QString &key, const QDate &value)
{
    WriteString(section, key, DateText::shortDate(value));
}

QByteArray TXMLIniFile::toXml() const
{
    xmlChar *buf = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_doc, &buf, &size, "UTF-8", 1);
    // The buffer is allocated by libxml2, so it is copied into the QByteArray and then released
    // with xmlFree.
    const QByteArray bytes(reinterpret_cast<const char *>(buf), size);
    xmlFree(buf);
    return bytes;
}

bool TXMLIniFile::UpdateFile(QString *error)
{
    // The caller turns the file name into a message in the interface language.
    const QString failure = m_fileName;
    // Tested before m_modified, so a file that failed to parse reports false even when nothing was
    // changed.
    if (m_parseFailed) {
        if (error)
            *error = failure;
        return false;
    }
    if (!m_modified)
        return true;
    const QByteArray bytes = toXml();
    QSaveFile f(m_fileName);
    // commitSaveFile: a commit alone would rename a short file into place on a full disk.
    if (!f.open(QIODevice::WriteOnly) || !writeAll(f, bytes) || !commitSaveFile(f)) {
        if (error)
            *error = failure;
        return false;
    }
    // Cleared only after the commit succeeded; after a failed write the changes stay pending, and
    // a later call or the destructor tries again.
    m_modified = false;
    return true;
}

} // namespace lrvzq
