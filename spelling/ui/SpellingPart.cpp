/*
 * Ties the dictionary list, the underlining and the step-by-step check to the host's editor, all
 * sharing one engine. Choosing a dictionary stores it for the user and ends in updateHighlighter,
 * which loads it and marks the text. A check is not a loop: checkSpelling stops at the first
 * rejected word and shows the dialog, whose buttons start the next step from the position, word
 * and dictionary kept in the dialog's fields. fillDictionaryList has to run before
 * selectUserDictionary, which looks the stored name up in the filled list.
 */
#include "spelling/ui/SpellingPart.h"

#include "spelling/SpellWalk.h"
#include "spelling/WordLists.h"
#include "spelling/ui/SpellHighlighter.h"
#include "spelling/ui/SpellTexts.h"
#include "spelling/ui/TaddDicLangs1.h"
#include "spelling/ui/TspellCheckDialog1.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "editing/ui/RibbonWidgets.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "settings/UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace lrvzq {

using spelltext::dialog;
using spelltext::part;

namespace {

QString finishedText()
{
    return dialog("text_checkfinished", "Spell checking finished.");
}

} // namespace

SpellingPart::SpellingPart(DiaryHost &host, const QStringList &systemDirs, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_systemDirs(systemDirs)
{
    buildPage();
    if (QTextEdit *editor = m_host.editor()) {
        // Made only when the host has an editor, so methods that also run without one test the
        // pointer first. It stays disabled until updateHighlighter switches it on.
        m_highlighter = new SpellHighlighter(editor->document(), m_engine);
        hookContextMenu();
    }
    DiaryDocument &doc = m_host.document();
    connect(&doc, &DiaryDocument::userLoggedIn, this, &SpellingPart::selectUserDictionary);
    // The dialog's word belongs to the entry it was found in.
    for (auto signal : {&DiaryDocument::entryCleared, &DiaryDocument::loggingOff})
        connect(&doc, signal, this, &SpellingPart::endCheckQuietly);
    connect(&doc, &DiaryDocument::entryOpened, this, &SpellingPart::endCheckQuietly);
}

SpellingPart::~SpellingPart()
{
    // The dialog is created for the host window, not as a child of the part, so the part has to
    // delete it itself.
    delete m_dialog;
}

TspellCheckDialog1 *SpellingPart::checkDialog() const
{
    return m_dialog;
}

void SpellingPart::buildPage()
{
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("tab_spelling"));
    auto *layout = new QHBoxLayout(m_page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *group = new editing::RibbonGroup(QStringLiteral("sub_spelling_1"), m_page);
    layout->addWidget(group);
    layout->addStretch(1);

    m_list = new QComboBox(group->body());
    m_list->setObjectName(QStringLiteral("ComboBox_dictionaries"));
    m_list->setMinimumWidth(220);
    m_check = new QAction(this);
    m_check->setObjectName(QStringLiteral("AdvSpellCheck1"));
    m_check->setIcon(editing::glyphIcon(QStringLiteral("✓"), QColor(40, 60, 100), 28));
    m_check->setShortcut(QKeySequence(Qt::Key_F7));
    // Stays off until a dictionary is selected; selectionChanged and selectUserDictionary switch
    // it from then on.
    m_check->setEnabled(false);
    m_underline = new QAction(this);
    m_underline->setObjectName(QStringLiteral("action_underline"));
    m_underline->setCheckable(true);
    m_underline->setChecked(true);
    m_underline->setIcon(editing::glyphIcon(QStringLiteral("~"), QColor(200, 0, 0), 28));
    m_manager = new QAction(this);
    m_manager->setObjectName(QStringLiteral("action_dictionaries"));
    m_manager->setIcon(editing::glyphIcon(QStringLiteral("⚙"), QColor(40, 60, 100), 28));

    auto *listColumn = new QVBoxLayout;
    auto *listLabel = new QLabel(group->body());
    listLabel->setObjectName(QStringLiteral("label_dictionary"));
    listLabel->setBuddy(m_list);
    listColumn->addWidget(listLabel);
    listColumn->addWidget(m_list);
    listColumn->addStretch(1);
    auto *body = new QHBoxLayout(group->body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(listColumn);
    for (QAction *a : {m_check, m_underline, m_manager}) {
        QToolButton *b
            = editing::ribbonButton(QStringLiteral("btn_") + a->objectName(), group->body(), true);
        b->setDefaultAction(a);
        body->addWidget(b);
    }
    loadTexts();
    listLabel->setText(part("label_dictionary", "Dictionary:"));
    group->setCaption(part("group_spelling", "Spell checking"));

    // Connected after the widgets have their initial state, so that checking m_underline above
    // does not already run updateHighlighter.
    connect(m_list, &QComboBox::currentIndexChanged, this, &SpellingPart::selectionChanged);
    connect(m_check, &QAction::triggered, this, &SpellingPart::runCheck);
    connect(m_manager, &QAction::triggered, this, &SpellingPart::openManager);
    connect(m_underline, &QAction::toggled, this, &SpellingPart::updateHighlighter);
}

void SpellingPart::loadTexts()
{
    m_check->setText(part("btn_check", "Check spelling"));
    m_underline->setText(part("btn_underline", "Mark while typing"));
    m_underline->setToolTip(part("hint_underline", "Underline misspelt words as you type"));
    m_manager->setText(part("btn_dictionaries", "Dictionaries"));
    releaseLanguageFile();
}

QString SpellingPart::userdir() const
{
    return m_host.document().user().userdir;
}

void SpellingPart::fillDictionaryList()
{
    QStringList names;
    // Row i of the combo box stands for m_dicts[i]. selectedDictionary relies on this, so the two
    // must be refilled together and in the same order.
    m_dicts = listDictionaries(m_host.document().dirs().dicDir, m_systemDirs, &names);
    // Adding rows to an empty combo box selects the first one. Unblocked, that would run
    // selectionChanged and store the first dictionary as the user's choice.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(names);
    for (int i = 0; i < m_dicts.size(); ++i) {
        if (m_dicts.at(i).isSystem())
            m_list->setItemData(i, part("hint_system", "Dictionary of the system"),
                                Qt::ToolTipRole);
    }
    m_list->setCurrentIndex(-1);
}

void SpellingPart::selectUserDictionary()
{
    if (userdir().isEmpty())
        return;
    const QString stored = UserSettings(userdir()).readText(UserKeys::spelling);
    int found = -1;
    // With no stored name the loop does not start, and found stays -1, which means no selection.
    for (int i = 0; i < m_list->count() && found < 0 && !stored.isEmpty(); ++i) {
        if (m_list->itemText(i).compare(stored, Qt::CaseInsensitive) == 0)
            found = i;
    }
    {
        // Blocked because selectionChanged is called by hand below. The signal alone would not do:
        // if row 2 is current and the next user also has row 2, the index does not change and
        // nothing would be emitted, yet that user's ignore list is needed.
        const QSignalBlocker block(m_list);
        m_list->setCurrentIndex(found);
    }
    if (found >= 0)
        selectionChanged();
    else
        m_check->setEnabled(false);
}

const dicInfo *SpellingPart::selectedDictionary() const
{
    const int i = m_list->currentIndex();
    // The pointer leads into m_dicts and is good only until fillDictionaryList replaces the list.
    return i >= 0 && i < m_dicts.size() ? &m_dicts.at(i) : nullptr;
}

void SpellingPart::selectionChanged()
{
    const dicInfo *dict = selectedDictionary();
    m_check->setEnabled(dict != nullptr);
    if (!dict)
        return;
    if (!userdir().isEmpty()) {
        QString error;
        // A failed write is only reported; the dictionary is still used for the marks and the
        // check.
        if (!UserSettings(userdir()).writeText(UserKeys::spelling, m_list->currentText(), &error))
            m_host.showStatus(error);
    }
    updateHighlighter();
}

bool SpellingPart::ensureLoaded(const dicInfo &dict, QString *error)
{
    // Comparing ids makes repeated calls cheap: the check calls this at every step and loads only
    // when the dictionary differs.
    if (m_engine.loadedId() == dict.id())
        return true;
    const bool ok = m_engine.load(dict, error);
    // Done after a failed load too, since the engine is then empty: the ignore list becomes empty
    // and the old underlines go.
    if (m_highlighter) {
        refreshIgnoreList();
        m_highlighter->rehighlightQuietly();
    }
    return ok;
}

void SpellingPart::refreshIgnoreList()
{
    // The list goes by the language of the loaded dictionary, not by the selected row, because the
    // engine's verdicts are what it corrects.
    if (m_highlighter)
        m_highlighter->setIgnoreList(m_engine.isLoaded() && !userdir().isEmpty()
                                         ? readIgnoreList(userdir(), m_engine.languageId())
                                         : QStringList());
}

void SpellingPart::updateHighlighter()
{
    if (!m_highlighter)
        return;
    const dicInfo *dict = selectedDictionary();
    const bool on = m_underline->isChecked() && dict;
    // A dictionary that has just failed is not tried again here, so toggling the underline does
    // not repeat the message. openManager clears the id after a change, and a check ignores it and
    // tries to load anyway.
    if (on && dict->id() != m_failedId) {
        QString error;
        if (!ensureLoaded(*dict, &error)) {
            m_failedId = dict->id();
            m_host.showStatus(part("msg_loadfailed", "The dictionary %1 could not be loaded:")
                                  .arg(dict->dicDisplayName)
                              + QLatin1Char(' ') + error);
        }
    }
    // Needed even when the dictionary was loaded already, as the user, and with it the ignore
    // list, may be another one.
    refreshIgnoreList();
    m_highlighter->setEnabled(on);
    // setEnabled rehighlights only when the state flips; when the marks stay on, this call brings
    // them up to date.
    m_highlighter->rehighlightQuietly();
}

void SpellingPart::runCheck()
{
    QTextEdit *editor = m_host.editor();
    const dicInfo *dict = selectedDictionary();
    if (!editor || !dict || editor->document()->isEmpty())
        return;
    QTextCursor cursor = editor->textCursor();
    cursor.clearSelection();
    editor->setTextCursor(cursor);
    m_host.showStatus(msg(MSG_SPELLCHECKING), 0);
    // A check starts at the top of the entry, wherever the cursor stands.
    finishStep(checkSpelling(editor, dict->id(), 0));
}

void SpellingPart::finishStep(CheckResult result)
{
    // The other results need no message here: after WordFound the dialog is open and the check
    // goes on, and Failed has already been reported.
    if (result == CheckResult::Finished)
        m_host.showStatus(finishedText());
}

SpellingPart::CheckResult SpellingPart::checkSpelling(QTextEdit *editor, const QString &dictId,
                                                      qint64 start)
{
    dicInfo dict;
    QString error;
    // The id is looked up first, and only ensureLoaded fills error, so for an id missing from the
    // list the message carries no reason.
    if (!findDictionary(m_dicts, dictId, &dict) || !ensureLoaded(dict, &error)) {
        // A dictionary that does not load is said so, not taken for a text without mistakes.
        const QString name = dict.dicDisplayName.isEmpty() ? dictId : dict.dicDisplayName;
        ui::Prompt::error(m_host.hostWindow(),
                          part("msg_loadfailed", "The dictionary %1 could not be loaded:").arg(name)
                              + QLatin1Char('\n') + error);
        m_host.showStatus(dialog("text_checkaborted", "Spell checking has been aborted."));
        return CheckResult::Failed;
    }
    // Read again at each step, so a word just added with "ignore always" is passed over at its
    // later places in the same check.
    const QStringList ignored = readIgnoreList(userdir(), m_engine.languageId());
    // The plain text has one character for each cursor position, with a line feed for each block
    // border, so offsets found here serve directly as document positions. With the blocks "ab" and
    // "cd", the "c" is at 3 in both.
    const QString text = editor->document()->toPlainText();
    const WordSpan found = findRejectedWord(text, start, [&](const QString &word) {
        return containsIgnoringCase(ignored, word) || m_engine.isCorrect(word);
    });
    if (!found.isValid())
        return CheckResult::Finished;

    // Created at the first rejected word and then kept. The buttons must be connected only this
    // once, or one click would run several steps.
    if (!m_dialog) {
        m_dialog = new TspellCheckDialog1(m_host.hostWindow());
        connect(m_dialog->ignoreAllButton(), &QPushButton::clicked, this,
                [this] { ignoreWord(true); });
        connect(m_dialog->ignoreThisButton(), &QPushButton::clicked, this,
                [this] { ignoreWord(false); });
        connect(m_dialog->correctAllButton(), &QPushButton::clicked, this,
                [this] { correctWord(true); });
        connect(m_dialog->correctThisButton(), &QPushButton::clicked, this,
                [this] { correctWord(false); });
        connect(m_dialog->abortButton(), &QPushButton::clicked, this, &SpellingPart::abortCheck);
    }
    m_dialog->loadTexts();
    // These fields are the whole state of the check between two clicks. The button handlers read
    // them after hiding the dialog, so they must be set before it is shown.
    m_dialog->textPosition = found.position;
    m_dialog->wort = found.word;
    m_dialog->langFile = dict.id();
    m_dialog->langID = m_engine.languageId();
    const QTextBlock block = editor->document()->findBlock(int(found.position));
    // The context is a single block, so the offset is made relative to it: a word at 3 in a block
    // that begins at 3 is passed as 0.
    m_dialog->setContext(block.text(), found.position - block.position(), found.word.size());
    QString recorded;
    // There is no break, so the last matching line wins: after "teh,ten" and "teh,the" the
    // recorded replacement is "the".
    for (const auto &[word, replacement] : readReplacements(userdir(), m_engine.languageId())) {
        if (word.compare(found.word, Qt::CaseInsensitive) == 0)
            recorded = replacement;
    }
    m_dialog->setSuggestions(m_engine.suggestions(found.word), recorded);
    // show returns at once, so this step ends with the dialog open, and the text may change before
    // a button is clicked.
    m_dialog->show();
    m_dialog->raise();
    return CheckResult::WordFound;
}

void SpellingPart::ignoreWord(bool always)
{
    if (!m_dialog)
        return;
    // Hidden before the next step, which shows it again if it finds another word; at the end of
    // the text it simply stays hidden.
    m_dialog->hide();
    if (always) {
        QString error;
        if (!addIgnoredWord(userdir(), m_dialog->langID, m_dialog->wort, &error))
            ui::Prompt::error(m_host.hostWindow(),
                              part("msg_wordlistfailed", "The word list could not be saved:")
                                  + QLatin1Char('\n') + error);
        refreshIgnoreList();
        if (m_highlighter)
            m_highlighter->rehighlightQuietly();
    }
    // Goes on behind the word: position 10 and 4 characters resume at 14. Without always nothing
    // is recorded, so the same word stops the check again further on.
    QTextEdit *editor = m_host.editor();
    if (editor)
        finishStep(checkSpelling(editor, m_dialog->langFile,
                                 m_dialog->textPosition + m_dialog->wort.size()));
}

bool SpellingPart::stillHoldsWord(QTextEdit *editor, qint64 position, const QString &word) const
{
    const QString text = editor->document()->toPlainText();
    if (position < 0 || position + word.size() > text.size()
        || QStringView(text).mid(position, word.size()) != word)
        return false;
    // Equal characters are not enough, the word must still stand alone. If "cat" at 0 has become
    // "cats", end is 3 and the "s" there is no border, so the answer is false.
    const qint64 end = position + word.size();
    return (position == 0 || isWordSeparator(text.at(position - 1))
            || text.at(position - 1) == QLatin1Char('\''))
           && (end == text.size() || isWordSeparator(text.at(end))
               || text.at(end) == QLatin1Char('\''));
}

void SpellingPart::correctWord(bool always)
{
    if (!m_dialog)
        return;
    const QString replacement = m_dialog->selectedSuggestion();
    QTextEdit *editor = m_host.editor();
    // Returns before hiding the dialog, so without a chosen suggestion it stays open on the same
    // word.
    if (replacement.isEmpty() || !editor)
        return;
    m_dialog->hide();
    // Stays at the old position if the text has changed, so that the place is examined afresh.
    qint64 next = m_dialog->textPosition;
    if (!stillHoldsWord(editor, m_dialog->textPosition, m_dialog->wort)) {
        // The user edited the entry meanwhile: nothing is replaced, the walk looks again here.
        m_host.showStatus(part("text_textchanged", "The entry has changed since the word was "
                                                   "found; it was not corrected."));
    } else {
        QTextCursor cursor(editor->document());
        cursor.setPosition(int(m_dialog->textPosition));
        cursor.setPosition(int(m_dialog->textPosition + m_dialog->wort.size()),
                           QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        editor->setTextCursor(cursor);
        // Steps over the inserted text, which is therefore not checked itself: a word at 10
        // replaced by 5 characters resumes at 15, whatever its old length.
        next += replacement.size();
        // Only records the pair and changes no other place in the text. When the word turns up
        // again, checkSpelling passes the replacement to the dialog with the suggestions.
        if (always) {
            QString error;
            if (!addReplacement(userdir(), m_dialog->langID, m_dialog->wort, replacement, &error))
                ui::Prompt::error(m_host.hostWindow(),
                                  part("msg_wordlistfailed", "The word list could not be saved:")
                                      + QLatin1Char('\n') + error);
        }
    }
    finishStep(checkSpelling(editor, m_dialog->langFile, next));
}

void SpellingPart::abortCheck()
{
    if (!m_dialog)
        return;
    m_host.showStatus(dialog("text_checkaborted", "Spell checking has been aborted."));
    m_dialog->hide();
}

void SpellingPart::endCheckQuietly()
{
    // Hiding is enough to end a check, because no step runs between clicks and the next check sets
    // the dialog's fields anew.
    if (m_dialog)
        m_dialog->hide();
}

QString SpellingPart::refuseRemoval(const dicInfo &dict) const
{
    // Visibility has to be tested as well: a hidden dialog keeps the langFile of its last check
    // and would block the removal long after that check ended.
    if (m_dialog && m_dialog->isVisible() && m_dialog->langFile == dict.id())
        return part("msg_dictionaryinuse", "The spell check uses this dictionary. End the check "
                                           "before removing it.");
    return {};
}

void SpellingPart::releaseDictionary(const dicInfo &dict)
{
    // The engine lets go of a package before its file goes.
    if (m_engine.loadedId() == dict.id()) {
        m_engine.unload();
        // With the engine empty this pass sets no formats and so clears the underlines.
        if (m_highlighter)
            m_highlighter->rehighlightQuietly();
    }
}

void SpellingPart::openManager()
{
    TaddDicLangs1::Hooks hooks;
    hooks.refuseRemoval = [this](const dicInfo &d) { return refuseRemoval(d); };
    hooks.releasing = [this](const dicInfo &d) { releaseDictionary(d); };
    TaddDicLangs1 manager(m_host.hostWindow(), m_host.document().dirs().dicDir, m_systemDirs,
                          m_host.document().dirs().picdir, hooks);
    manager.exec();
    if (!manager.dictionariesChanged())
        return;
    // The order matters: refilling leaves no row selected, and m_failedId must be empty before
    // selectUserDictionary, which can lead to updateHighlighter and would otherwise skip a
    // dictionary that failed earlier.
    fillDictionaryList();
    m_failedId.clear();
    selectUserDictionary();
    // With a row selected, selectionChanged has already updated the marks. Without one,
    // selectUserDictionary does not reach the highlighter, so they are switched off here.
    if (!selectedDictionary())
        updateHighlighter();
}

void SpellingPart::addSuggestions(QMenu *menu, const QPoint &pos)
{
    QTextEdit *editor = m_host.editor();
    if (!editor || !m_highlighter || !m_highlighter->isEnabled() || !m_engine.isLoaded())
        return;
    const int at = editor->cursorForPosition(pos).position();
    const QTextBlock block = editor->document()->findBlock(at);
    const QString text = block.text();
    WordSpan hit;
    for (WordSpan w = nextWord(text, 0); w.isValid(); w = nextWord(text, w.end())) {
        // The end counts as a hit, since a click on the right half of the last letter puts the
        // cursor behind it: for "helo" at 0, positions 0 to 4 match. Words are at least one
        // separator apart, so no position fits two of them.
        if (at - block.position() >= w.position && at - block.position() <= w.end()) {
            hit = w;
            break;
        }
    }
    if (!hit.isValid() || !m_highlighter->isMisspelt(hit.word))
        return;
    // The walk covered one block only; the replacement needs the position in the document.
    const qint64 position = block.position() + hit.position;
    const QString word = hit.word;
    // Null for an empty menu, in which case insertActions appends instead of inserting before it.
    QAction *first = menu->actions().value(0);
    QList<QAction *> added;
    const QStringList suggestions = m_engine.suggestions(word).mid(0, 8);
    for (const QString &s : suggestions) {
        auto *a = new QAction(s, menu);
        a->setObjectName(QStringLiteral("spelling_suggestion"));
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        connect(a, &QAction::triggered, this, [this, editor, position, word, s] {
            // The position was taken when the menu opened, so the word is verified again before
            // its characters are replaced.
            if (!stillHoldsWord(editor, position, word))
                return;
            QTextCursor cursor(editor->document());
            cursor.setPosition(int(position));
            cursor.setPosition(int(position + word.size()), QTextCursor::KeepAnchor);
            cursor.insertText(s);
        });
        added.append(a);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(part("menu_nosuggestions", "(no suggestions)"), menu);
        none->setEnabled(false);
        added.append(none);
    }
    auto *ignore = new QAction(dialog("btn_ignoreall", "Ignore always"), menu);
    ignore->setObjectName(QStringLiteral("spelling_ignore"));
    // Taken now, so the word goes to the list of the language that rejected it even if another
    // dictionary is loaded before the click.
    const int languageId = m_engine.languageId();
    connect(ignore, &QAction::triggered, this, [this, word, languageId] {
        QString error;
        if (!addIgnoredWord(userdir(), languageId, word, &error))
            ui::Prompt::error(m_host.hostWindow(),
                              part("msg_wordlistfailed", "The word list could not be saved:")
                                  + QLatin1Char('\n') + error);
        refreshIgnoreList();
        m_highlighter->rehighlightQuietly();
    });
    added.append(ignore);
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    added.append(separator);
    menu->insertActions(first, added);
    // The menu is the editing commands' and lives on: the spelling items go when it closes.
    connect(
        menu, &QMenu::aboutToHide, this,
        [menu, added] {
            // The connection is single-shot because a second run, at the next closing of the same
            // menu, would touch actions already deleted.
            for (QAction *a : added) {
                menu->removeAction(a);
                // Deferred because a menu hides before it triggers the chosen action, which must
                // still exist at that moment.
                a->deleteLater();
            }
        },
        Qt::SingleShotConnection);
}

void SpellingPart::hookContextMenu()
{
    QTextEdit *editor = m_host.editor();
    // The editing commands pop their menu up first (connected earlier); it is the active popup.
    connect(editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Works only with a menu opened without blocking; after a blocking exec it would be closed
        // again by the time this slot runs. If no menu is up, the cast gives null and nothing is
        // added.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            addSuggestions(menu, pos);
    });
}

SpellingPart *installSpelling(DiaryHost &host)
{
    auto *spelling = new SpellingPart(host, systemDictionaryDirs(), host.hostWindow());
    host.setRibbonPageContent(QStringLiteral("tab_spelling"), spelling->ribbonPage());
    host.setCommandHandler(QStringLiteral("spellCheck"), [spelling] { spelling->runCheck(); });
    spelling->fillDictionaryList();
    // For a user who is already logged in, the userLoggedIn signal came before the part existed,
    // so the stored dictionary is selected here.
    if (host.document().isLoggedIn())
        spelling->selectUserDictionary();
    return spelling;
}

} // namespace lrvzq
