#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>

namespace lrvzq {

// The match rule of a search: the plain text contains the search text (both lower-cased without
// caseSensitive), or the title equals it ignoring case. Titles are never searched for substrings.
bool matchesEntry(const QString &text, bool caseSensitive, const QString &plainText,
                  const QString &title);

// Where text first occurs in plainText under the rule above (-1: nowhere). Without caseSensitive
// the position is the one in the lower-cased plain text.
qsizetype matchPosition(const QString &plainText, const QString &text, bool caseSensitive);

// The words around position at (a match of length matchLength) on one line, cut at word
// boundaries and marked with "…" where cut; the beginning of the text when at is -1.
QString excerptAround(const QString &plainText, qsizetype at, qsizetype matchLength,
                      int before = 40, int after = 60);

// The rule of matchPosition over UTF-8 text (as the search cache keeps it) without decoding it: the
// same outcome as matchPosition and excerptAround on the decoded text. Texts where lower-casing
// the whole text differs from lower-casing each character (U+0130, characters beyond the BMP) and
// search texts that are not valid UTF-16 are decoded and handed to matchPosition.
class Utf8Matcher
{
public:
    Utf8Matcher(const QString &text, bool caseSensitive);

    static constexpr qsizetype NoMatch = -1;
    struct Match
    {
        qsizetype byteAt = NoMatch; // in the UTF-8 text
        QString excerpt;            // set when byteAt is not NoMatch, or with titleMatch
    };
    // Looks for the search text in utf8; with titleMatch the excerpt is made also without a match.
    Match find(QByteArrayView utf8, bool titleMatch) const;
    bool titleMatches(const QString &title) const;
    // Whether text survives UTF-8 as it is (no lone surrogates): only such texts are cached.
    static bool storable(const QString &text);

private:
    QString m_text;
    bool m_caseSensitive;
    QByteArray m_utf8;              // case-sensitive: the search text
    QString m_lower;                // otherwise: the lower-cased search text
    bool m_decode = false;          // every text goes the decoding way
    std::array<bool, 256> m_lead{}; // first bytes of the characters that lower to the first one
    QByteArray m_leadBytes;

    qsizetype findLowered(QByteArrayView utf8) const;
    bool loweredAt(QByteArrayView utf8, qsizetype at) const;
    QString excerptAt(QByteArrayView utf8, qsizetype byteAt) const;
};

} // namespace lrvzq
