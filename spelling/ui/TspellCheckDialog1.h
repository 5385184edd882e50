#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace lrvzq {

// The spell-check dialog: the line of the word found, the suggestions and the choices. It is not
// modal and has no close button; the spelling part acts on its buttons.
class TspellCheckDialog1 : public QDialog
{
    Q_OBJECT
public:
    explicit TspellCheckDialog1(QWidget *parent = nullptr);

    qint64 textPosition = 0; // of the word in the editor's document, 0-based
    QString wort;
    QString langFile; // id of the dictionary
    int langID = 1033;

    // Shows "..." + line + "..." with the word at wordOffset of line in bold red.
    void setContext(const QString &line, qsizetype wordOffset, qsizetype wordLength);
    // Fills the list; preferred (a recorded replacement) comes first and is selected.
    void setSuggestions(const QStringList &suggestions, const QString &preferred = QString());
    // The selected suggestion; empty when none is selected.
    QString selectedSuggestion() const;
    void loadTexts();

    QTextEdit *contextLine() const { return m_context; }
    QListWidget *suggestionList() const { return m_suggestions; }
    QPushButton *ignoreAllButton() const { return m_ignoreAll; }
    QPushButton *ignoreThisButton() const { return m_ignoreThis; }
    QPushButton *correctAllButton() const { return m_correctAll; }
    QPushButton *correctThisButton() const { return m_correctThis; }
    QPushButton *abortButton() const { return m_abort; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateButtons();

    QTextEdit *m_context;
    QLabel *m_label;
    QListWidget *m_suggestions;
    QPushButton *m_ignoreAll;
    QPushButton *m_ignoreThis;
    QPushButton *m_correctAll;
    QPushButton *m_correctThis;
    QPushButton *m_abort;
};

} // namespace lrvzq
