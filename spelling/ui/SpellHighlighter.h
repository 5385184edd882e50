#pragma once

#include <QStringList>
#include <QSyntaxHighlighter>

namespace lrvzq {

class SpellEngine;

// Underlines the words the loaded dictionary rejects. The marks are formats of the layout, not of
// the text: they never reach the saved RTF. Rehighlighting runs with the document's signals
// blocked, because a rehighlight ends an edit block and the editor would report it as a change of
// the entry.
class SpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    SpellHighlighter(QTextDocument *document, const SpellEngine &engine);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setIgnoreList(const QStringList &words);
    // Marks the whole document again (after a dictionary or list change) without reporting it.
    void rehighlightQuietly();
    // Whether the word would be underlined.
    bool isMisspelt(const QString &word) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    const SpellEngine &m_engine;
    QStringList m_ignored;
    bool m_enabled = false;
};

} // namespace lrvzq
