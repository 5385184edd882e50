/*
 * Turns a key press into an editor command and leaves carrying it out to the caller. mapEditorKey
 * drops the keypad flag and then picks one of two tables by the modifiers; a combination without a
 * table gives None.
 */
#include "editing/EditorKeyMap.h"

namespace lrvzq::editing {
namespace {

EditorKey ctrlShiftKey(int key)
{
    switch (key) {
    // B and F mean bold only together with Shift; with Ctrl alone they centre and find.
    case Qt::Key_B:
    case Qt::Key_F:
        return EditorKey::ToggleBold;
    case Qt::Key_I:
    case Qt::Key_K:
        return EditorKey::ToggleItalic;
    case Qt::Key_U:
        return EditorKey::ToggleUnderline;
    default:
        return EditorKey::None;
    }
}

EditorKey ctrlKey(int key)
{
    switch (key) {
    case Qt::Key_8:
    case Qt::Key_9:
        return EditorKey::Grow;
    case Qt::Key_B:
        return EditorKey::AlignCenter;
    case Qt::Key_L:
        return EditorKey::AlignLeft;
    case Qt::Key_R:
        return EditorKey::RedoOrAlignRight;
    case Qt::Key_D:
        return EditorKey::DeleteEntry;
    case Qt::Key_F:
        return EditorKey::Find;
    case Qt::Key_N:
        return EditorKey::NewEntry;
    case Qt::Key_O:
        return EditorKey::OpenEntry;
    case Qt::Key_S:
        return EditorKey::Save;
    case Qt::Key_Y:
        return EditorKey::Redo;
    case Qt::Key_Z:
        return EditorKey::Undo;
    case Qt::Key_F1:
        return EditorKey::SearchEntries;
    default:
        return EditorKey::None;
    }
}

} // namespace

EditorKey mapEditorKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The number keys of the keypad count as the same keys.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // The comparison is exact, so Ctrl+Alt+S or a plain S ends at None instead of saving.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return ctrlShiftKey(key);
    if (mods == Qt::ControlModifier)
        return ctrlKey(key);
    return EditorKey::None;
}

} // namespace lrvzq::editing
