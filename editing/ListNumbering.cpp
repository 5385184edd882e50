#include "editing/ListNumbering.h"

#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace lrvzq::editing {
namespace {

using RichText::ListType;

void beginStep(QTextCursor &cursor, bool joinPreviousEdit)
{
    if (joinPreviousEdit)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
}

// The paragraph leaves its list for a list of its own with the given format. (QTextList::remove
// would move the old list's indent into the paragraph and indent it twice.)
void moveToNewList(QTextCursor &cursor, const QTextListFormat &format)
{
    cursor.createList(format);
}

bool deepenAndCycle(QTextCursor &cursor, QTextList *list, bool joinPreviousEdit)
{
    const int type = nextListType(int(RichText::listType(list->format())));
    // One indent level (600 twips in RTF) stands for the deeper start indent.
    const int indent = list->format().indent() + 1;
    beginStep(cursor, joinPreviousEdit);
    moveToNewList(cursor, RichText::makeListFormat(ListType(type), 1, indent));
    cursor.endEditBlock();
    return true;
}

bool restartNumbering(QTextCursor &cursor, QTextList *list, bool joinPreviousEdit)
{
    const QTextListFormat old = list->format();
    const QTextListFormat fresh
        = RichText::makeListFormat(RichText::listType(old), 1, old.indent());
    if (RichText::listStart(old) == 1 && old.style() == fresh.style())
        return false;
    beginStep(cursor, joinPreviousEdit);
    list->setFormat(fresh);
    cursor.endEditBlock();
    return true;
}

} // namespace

int nextListType(int type)
{
    return type < int(ListType::UpperRoman) ? type + 1 : int(ListType::Arabic);
}

bool applyListKey(QTextCursor caret, ListKey key, bool joinPreviousEdit)
{
    QTextList *list = caret.currentList();
    if (!list || key == ListKey::Other || RichText::listType(list->format()) == ListType::None)
        return false;
    caret.clearSelection();
    if (key == ListKey::Tab)
        return deepenAndCycle(caret, list, joinPreviousEdit);
    return restartNumbering(caret, list, joinPreviousEdit);
}

} // namespace lrvzq::editing
