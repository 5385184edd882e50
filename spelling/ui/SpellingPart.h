#pragma once

#include "spelling/Dictionaries.h"
#include "spelling/SpellEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QComboBox;
class QMenu;
class QPoint;
class QTextEdit;
class QWidget;

namespace lrvzq {

class DiaryHost;
class SpellHighlighter;
class TspellCheckDialog1;

// Spell checking in the main window: the ribbon page "Spell-checking" with the dictionary list,
// the word-by-word check with its dialog, the dictionary manager, and the underline of misspelt
// words as the user types with suggestions in the editor's context menu.
class SpellingPart : public QObject
{
    Q_OBJECT
public:
    enum class CheckResult { Finished, WordFound, Failed };

    SpellingPart(DiaryHost &host, const QStringList &systemDirs, QObject *parent = nullptr);
    ~SpellingPart() override;

    QWidget *ribbonPage() const { return m_page; }
    QComboBox *dictionaryList() const { return m_list; }
    QAction *checkAction() const { return m_check; }
    QAction *underlineAction() const { return m_underline; }
    QAction *managerAction() const { return m_manager; }
    const QList<dicInfo> &dicInfoArray() const { return m_dicts; }
    SpellEngine &engine() { return m_engine; }
    SpellHighlighter *highlighter() const { return m_highlighter; }
    // The dialog of the current check; null before the first word was found.
    TspellCheckDialog1 *checkDialog() const;

    // Start-up: the list and dicInfoArray from the dictionaries folder and the system.
    void fillDictionaryList();
    // Login: selects the entry named by General/spelling of user.ini.
    void selectUserDictionary();
    // The spell-check action (AdvSpellCheck1).
    void runCheck();
    // Walks editor's text from start with the dictionary id; opens the dialog at the first word
    // the dictionary rejects.
    CheckResult checkSpelling(QTextEdit *editor, const QString &dictId, qint64 start);
    // The dictionary manager, modal; a change of the installed packages refreshes the list.
    void openManager();
    // Puts the suggestions for the misspelt word at pos (viewport coordinates) on top of menu.
    void addSuggestions(QMenu *menu, const QPoint &pos);

private:
    void buildPage();
    void loadTexts();
    void selectionChanged();
    const dicInfo *selectedDictionary() const;
    bool ensureLoaded(const dicInfo &dict, QString *error);
    void updateHighlighter();
    void refreshIgnoreList();
    QString userdir() const;
    void finishStep(CheckResult result);
    // Dialog buttons
    void ignoreWord(bool always);
    void correctWord(bool always);
    void abortCheck();
    void endCheckQuietly();
    bool stillHoldsWord(QTextEdit *editor, qint64 position, const QString &word) const;
    QString refuseRemoval(const dicInfo &dict) const;
    void releaseDictionary(const dicInfo &dict);
    void hookContextMenu();

    DiaryHost &m_host;
    QStringList m_systemDirs;
    SpellEngine m_engine;
    QList<dicInfo> m_dicts;
    QWidget *m_page = nullptr;
    QComboBox *m_list = nullptr;
    QAction *m_check = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_manager = nullptr;
    QPointer<TspellCheckDialog1> m_dialog;
    SpellHighlighter *m_highlighter = nullptr;
    QString m_failedId; // the dictionary whose loading failed for the underline (not retried)
};

// Installs the part into the window; returns it (owned by the window).
SpellingPart *installSpelling(DiaryHost &host);

} // namespace lrvzq
