#pragma once

#include <QString>

#include <functional>

namespace lrvzq {

// The characters between words: the blank, < > ! . , ; : / \ | [ ] { } ( ) + _ = ~ & $ % ^ * ? # -,
// the at sign, the double quote, the grave accent, tab, line feed and carriage return; also the
// editor's paragraph and line separators, the no-break space and the placeholder of a picture.
// Everything else, apostrophes and digits included, belongs to words.
bool isWordSeparator(QChar c);

struct WordSpan
{
    qsizetype position = -1; // 0-based, in the text walked
    QString word;
    bool isValid() const { return position >= 0; }
    qsizetype end() const { return position + word.size(); }
};

// The first word that starts at or after from. Apostrophes around a word (quotation marks) are
// not part of it; those inside ("don't") are.
WordSpan nextWord(const QString &text, qsizetype from);

// The first word at or after from that accept rejects; invalid when the walk reaches the end.
WordSpan findRejectedWord(const QString &text, qsizetype from,
                          const std::function<bool(const QString &)> &accept);

} // namespace lrvzq
