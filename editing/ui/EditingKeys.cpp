// The editor's key map and the list numbering after a key.
#include "editing/ui/EditingCommands.h"

#include "editing/EditorKeyMap.h"
#include "editing/ListNumbering.h"
#include "editing/ui/FormattingPage.h"
#include "richtext/ui/RichEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace lrvzq::editing {
namespace {

ListKey listKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Tab:
        return ListKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ListKey::Enter;
    default:
        return ListKey::Other;
    }
}

} // namespace

bool EditingCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor || m_forwardingKey)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claim the editor's own keys before window shortcuts see them.
        auto *key = static_cast<QKeyEvent *>(event);
        if (mapEditorKey(key->key(), key->modifiers()) != EditorKey::None) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        handleKeyRelease(static_cast<QKeyEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool EditingCommands::handleKeyPress(QKeyEvent *event)
{
    const EditorKey key = mapEditorKey(event->key(), event->modifiers());
    if (key != EditorKey::None) {
        runEditorKey(int(key));
        return true;
    }
    if ((event->modifiers() & Qt::ControlModifier) || listKeyOf(event->key()) == ListKey::Other
        || !m_editor->textCursor().currentList())
        return false;
    // In a list, the key's own edit becomes an edit block of its own (typed text would otherwise
    // merge with it), so that the list change on release can join exactly this step.
    m_revisionAtPress.insert(event->key(), m_editor->document()->revision());
    QTextCursor step(m_editor->document());
    step.beginEditBlock();
    m_forwardingKey = true;
    QCoreApplication::sendEvent(m_editor, event);
    m_forwardingKey = false;
    step.endEditBlock();
    return true;
}

void EditingCommands::handleKeyRelease(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return;
    const ListKey key = listKeyOf(event->key());
    if (key == ListKey::Other)
        return;
    // The key's own edit and the list change form one undo step; a key that edited nothing
    // gets a step of its own so that no earlier action is taken back with it.
    const int before = m_revisionAtPress.value(event->key(), -1);
    m_revisionAtPress.remove(event->key());
    const bool keyEdited = before >= 0 && before != m_editor->document()->revision();
    if (applyListKey(m_editor->textCursor(), key, keyEdited))
        refreshCommandStates();
}

void EditingCommands::runEditorKey(int editorKey)
{
    FormattingPage *f = m_formatting;
    switch (EditorKey(editorKey)) {
    case EditorKey::ToggleBold:
        toggleStyleButton(f->BoldButton);
        break;
    case EditorKey::ToggleItalic:
        toggleStyleButton(f->KusivButton);
        break;
    case EditorKey::ToggleUnderline:
        toggleStyleButton(f->UnderlineButton);
        break;
    case EditorKey::Grow:
        stepSize(2);
        break;
    case EditorKey::AlignCenter:
        setAlignment(Qt::AlignHCenter);
        break;
    case EditorKey::AlignLeft:
        setAlignment(Qt::AlignLeft);
        break;
    case EditorKey::RedoOrAlignRight:
        // The Redo command has the key first while it is enabled.
        if (m_editor->document()->isRedoAvailable())
            redo();
        else
            setAlignment(Qt::AlignRight);
        break;
    case EditorKey::DeleteEntry:
        emit deleteEntryRequested();
        break;
    case EditorKey::Find:
        openFind();
        break;
    case EditorKey::NewEntry:
        emit newEntryRequested();
        break;
    case EditorKey::OpenEntry:
        emit openEntryRequested();
        break;
    case EditorKey::Save:
        emit saveRequested();
        break;
    case EditorKey::Redo:
        redo();
        break;
    case EditorKey::Undo:
        undo();
        break;
    case EditorKey::SearchEntries:
        emit searchEntriesRequested();
        break;
    case EditorKey::None:
        break;
    }
}

} // namespace lrvzq::editing
