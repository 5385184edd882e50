/*
 * Searches a document's text for a string within a range and finds the web address at a position.
 * findNext turns the caret and direction into a range and leaves the matching to findInRange,
 * while webAddressAt first tries the anchor and then the word around the position.
 */
#include "richtext/TextFind.h"

#include "richtext/RichText.h"

#include <QTextDocument>

namespace lrvzq::RichText {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

int findInRange(const QTextDocument *doc, const QString &what, int rangeStart, int rangeLength,
                bool matchCase, bool wholeWord)
{
    if (what.isEmpty())
        return -1;
    const QString text = doc->toPlainText();
    const int start = qBound(0, rangeStart, int(text.size()));
    // A negative length counts as 0 and both ends are clamped to the text: start -5 with length 10
    // searches [0, 5).
    const int end = qBound(start, rangeStart + qMax(0, rangeLength), int(text.size()));
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Stops at the first match that passes the end, since later ones end further on. Going on from
    // at + 1 also tries matches that overlap a rejected one.
    for (qsizetype at = text.indexOf(what, start, cs); at >= 0 && at + what.size() <= end;
         at = text.indexOf(what, at + 1, cs)) {
        if (!wholeWord)
            return int(at);
        const bool before = at == 0 || !isWordChar(text.at(at - 1));
        const qsizetype after = at + what.size();
        if (before && (after >= text.size() || !isWordChar(text.at(after))))
            return int(at);
    }
    return -1;
}

int findNext(const QTextDocument *doc, const QString &what, int selectionStart, int selectionLength,
             FindOptions options)
{
    const int textLength = int(doc->toPlainText().size());
    int start = 0;
    int length = 0;
    if (options.down) {
        start = selectionLength > 0 ? selectionStart + selectionLength : 0;
        length = textLength - start;
    } else {
        // With 10 to 13 selected and a three-letter text this gives [0, 10), which leaves out the
        // current match. A negative result finds nothing.
        length = selectionStart + selectionLength - int(what.size());
    }
    return findInRange(doc, what, start, length, options.matchCase, options.wholeWord);
}

} // namespace lrvzq::RichText

#include <QTextBlock>

namespace lrvzq::RichText {

QUrl webAddressAt(const QTextDocument *doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return {};
    const QString text = block.text();
    const int at = position - block.position();
    if (at < 0 || at >= text.size())
        return {};
    // A link field of an imported text: the address behind its words.
    if (const QTextCharFormat f = charFormatAt(doc, position); f.isAnchor()) {
        // A relative or malformed href is not returned; the visible word is tried instead.
        const QUrl href(f.anchorHref(), QUrl::StrictMode);
        if (href.isValid() && !href.isRelative())
            return href;
    }
    if (text.at(at).isSpace())
        return {};
    int start = at;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    int end = at;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    QString word = text.mid(start, end - start);
    // Brackets and quotes around the word go first. If nothing remains, the prefix tests below
    // fail.
    while (!word.isEmpty() && QStringLiteral("(<\"'[").contains(word.front()))
        word.remove(0, 1);
    while (!word.isEmpty() && QStringLiteral(".,;:!?)>\"']").contains(word.back()))
        word.chop(1);
    const QString lower = word.toLower();
    // The size tests demand at least one character after the prefix.
    if (lower.startsWith(u"www.") && word.size() > 4)
        word.prepend(QStringLiteral("http://"));
    else if (!(lower.startsWith(u"http://") && word.size() > 7)
             && !(lower.startsWith(u"https://") && word.size() > 8)
             && !(lower.startsWith(u"mailto:") && word.size() > 7))
        return {};
    const QUrl url(word, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

} // namespace lrvzq::RichText
