#pragma once

#include <Qt>

namespace lrvzq::editing {

// The editor's own keys (pressed while it has the focus). Keys of the standard clipboard
// commands are not listed: the editor's commands take them first.
enum class EditorKey {
    None,
    ToggleBold,       // Ctrl+Shift+B, Ctrl+Shift+F
    ToggleItalic,     // Ctrl+Shift+I, Ctrl+Shift+K
    ToggleUnderline,  // Ctrl+Shift+U
    Grow,             // Ctrl+8, Ctrl+9
    AlignCenter,      // Ctrl+B
    AlignLeft,        // Ctrl+L
    RedoOrAlignRight, // Ctrl+R: redo while something can be redone, else right alignment
    DeleteEntry,      // Ctrl+D
    Find,             // Ctrl+F
    NewEntry,         // Ctrl+N
    OpenEntry,        // Ctrl+O
    Save,             // Ctrl+S
    Redo,             // Ctrl+Y
    Undo,             // Ctrl+Z
    SearchEntries,    // Ctrl+F1
};

EditorKey mapEditorKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace lrvzq::editing
