#pragma once

class QTextCursor;

namespace lrvzq::editing {

// What a released key does to the list paragraph at the caret (keys pressed without Ctrl).
enum class ListKey { Other, Tab, Enter };

// Tab in a list paragraph moves it into the next list type (bullet, arabic, letters, upper-case
// letters, roman, upper-case roman, then arabic again) 300 twips further in, counting from 1;
// Enter makes the paragraph at the caret count from 1, keeping the type, while the rest of its
// list keeps its numbers. Nothing happens outside lists or for other keys. The change is merged
// into the undo step of the edit the key made when joinPreviousEdit is true, so one Undo takes back
// the key and its list change together. Returns true when the list format changed.
bool applyListKey(QTextCursor caret, ListKey key, bool joinPreviousEdit);

// The list type that Tab turns type into (RichText::ListType values 1..6).
int nextListType(int type);

} // namespace lrvzq::editing
