#pragma once

#include <QString>
#include <QUrl>

class QTextDocument;

namespace lrvzq::RichText {

struct FindOptions
{
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// First occurrence lying completely inside [rangeStart, rangeStart + rangeLength) of the
// document's text, or -1. Positions are document positions (one per character, one per
// paragraph break).
int findInRange(const QTextDocument *doc, const QString &what, int rangeStart, int rangeLength,
                bool matchCase, bool wholeWord);
// The editor's Find: Down searches from the end of a non-empty selection (else from 0) to the
// end; Up searches from 0 up to the selection's end minus the length of the search text.
int findNext(const QTextDocument *doc, const QString &what, int selectionStart, int selectionLength,
             FindOptions options);

} // namespace lrvzq::RichText

namespace lrvzq::RichText {
// The address of the link at a document position (an anchor's href, any scheme: the caller
// decides what it opens), else the web address (http://, https://, www., mailto:) written in the
// text there, or an empty QUrl. "www." addresses get "http://"; trailing punctuation is left out.
QUrl webAddressAt(const QTextDocument *doc, int position);
} // namespace lrvzq::RichText
