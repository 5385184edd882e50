/*
 * Turns the web service's language list into langInfoDB records and checks the file names in its
 * download addresses. The answer uses bare numbers as element names, which an XML parser rejects,
 * so the text is rewritten before libxml2 sees it and the entries are then looked up under the
 * rewritten names.
 */
#include "lang/Language.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace lrvzq {

namespace {

// Element names that start with a digit are not XML names; give them a legal prefix first.
QByteArray legaliseNumericNames(const QByteArray &answer)
{
    // "<1>" becomes "<n1>" and "</1>" becomes "</n1>"; the lookup in parseLanguageDownloadList()
    // relies on this same "n".
    static const QRegularExpression re(QStringLiteral("<(/?)([0-9])"));
    return QString::fromUtf8(answer).replace(re, QStringLiteral("<\\1n\\2")).toUtf8();
}

xmlNode *childElement(xmlNode *parent, const QByteArray &name)
{
    // Looks at direct children only, and the first match wins.
    for (xmlNode *n = parent->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE
            && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>(name.constData())) == 0)
            return n;
    }
    return nullptr;
}

QString childText(xmlNode *parent, const char *name)
{
    xmlNode *n = childElement(parent, QByteArray(name));
    if (!n)
        return QString();
    QByteArray bytes;
    // Joins the text and CDATA pieces directly below the element; nested elements are skipped, so
    // "de<b>x</b>_DE" reads as "de_DE".
    for (xmlNode *c = n->children; c; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            bytes.append(reinterpret_cast<const char *>(c->content));
    }
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

bool parseLanguageDownloadList(const QByteArray &answer, QList<langInfoDB> *list)
{
    list->clear();
    const QByteArray xml = legaliseNumericNames(answer);
    // NONET keeps the parser from fetching anything over the network on behalf of the document.
    xmlDoc *doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root) {
        // xmlFreeDoc() accepts null, so this covers both a failed parse and a document without a
        // root.
        xmlFreeDoc(doc);
        return false;
    }
    // Stops at the first gap: with entries 1, 2 and 4, only two are returned.
    for (int id = 1;; ++id) {
        xmlNode *e = childElement(root, "n" + QByteArray::number(id));
        if (!e)
            break;
        langInfoDB info;
        info.id = id;
        info.langName = childText(e, "langname");
        info.langCode = childText(e, "langcode");
        info.version = childText(e, "version");
        info.author = childText(e, "author");
        info.dlURL = childText(e, "dlurl");
        info.www = childText(e, "www");
        list->append(info);
    }
    xmlFreeDoc(doc);
    return true;
}

QString downloadFileName(const QString &dlURL)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole string.
    const QString name = dlURL.mid(dlURL.lastIndexOf(QLatin1Char('/')) + 1);
    // The suffix test comes first, so there are four characters to chop. A bare ".xml" leaves an
    // empty stem and is refused.
    if (!name.endsWith(QLatin1String(".xml")) || !isValidLangCode(name.chopped(4)))
        return QString();
    return name;
}

} // namespace lrvzq
