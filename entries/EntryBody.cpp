/*
 * Connects entry bodies to the rich-text reader and writer, supplying the current code page on
 * reading and converting the page colour to and from its Windows integer form.
 */
#include "entries/EntryBody.h"

#include "entries/EntryInfo.h"
#include "platform/CodePage.h"
#include "richtext/RichText.h"
#include "richtext/RichTextIo.h"

#include <QTextDocument>

namespace lrvzq::entrybody {

bool loadInto(QTextDocument *doc, const QByteArray &body, int bgColor, QString *error,
              RichText::ReadReport *report)
{
    if (!RichText::loadBytes(doc, body, error, CodePage::current(), report))
        return false;
    // The colour is kept outside the body bytes, so it is applied separately, and only after a
    // successful load.
    RichText::setPageColor(doc, colorFromWindowsColor(bgColor));
    return true;
}

QByteArray fromDocument(const QTextDocument &doc)
{
    return RichText::saveBytes(doc);
}

int pageColorOf(const QTextDocument &doc)
{
    return windowsColorFromColor(RichText::pageColor(&doc));
}

QString plainText(const QByteArray &body, RichText::ReadReport *report)
{
    return RichText::plainText(body, CodePage::current(), report);
}

} // namespace lrvzq::entrybody
