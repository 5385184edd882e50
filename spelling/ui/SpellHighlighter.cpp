/*
 * Runs each text block through the word walk and underlines what neither the ignore list nor the
 * engine accepts. The marks are as current as the last rehighlight: setIgnoreList only stores the
 * words, and the engine is changed from outside, so rehighlightQuietly has to follow either
 * change.
 */
#include "spelling/ui/SpellHighlighter.h"

#include "spelling/SpellEngine.h"
#include "spelling/SpellWalk.h"
#include "spelling/WordLists.h"

#include <QSignalBlocker>
#include <QTextDocument>

namespace lrvzq {

SpellHighlighter::SpellHighlighter(QTextDocument *document, const SpellEngine &engine)
    : QSyntaxHighlighter(document)
    , m_engine(engine)
{
    // Disabled, the rehighlight that setDocument queues changes no format and reports nothing.
}

void SpellHighlighter::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    rehighlightQuietly();
}

void SpellHighlighter::setIgnoreList(const QStringList &words)
{
    m_ignored = words;
}

void SpellHighlighter::rehighlightQuietly()
{
    if (!document())
        return;
    const QSignalBlocker quiet(document());
    rehighlight();
}

bool SpellHighlighter::isMisspelt(const QString &word) const
{
    return m_enabled && m_engine.isLoaded() && !containsIgnoringCase(m_ignored, word)
           && !m_engine.isCorrect(word);
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    // Returning without a format also removes old marks, because QSyntaxHighlighter starts each
    // block with its formats cleared. That is how switching off wipes the underlines.
    if (!m_enabled || !m_engine.isLoaded())
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    for (WordSpan w = nextWord(text, 0); w.isValid(); w = nextWord(text, w.end())) {
        if (isMisspelt(w.word))
            setFormat(int(w.position), int(w.word.size()), mark);
    }
}

} // namespace lrvzq
