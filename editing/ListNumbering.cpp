#include "editing/ListNumbering.h"

#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace lrvzq::editing {
namespace {

using RichText::ListType;

constexpr int TabIndentTwips = 300;
constexpr int TabHangingTwips = 100;
constexpr double TwipsPerPixel = 15.0; // 1440 twips per inch at 96 pixels per inch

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

// Tab: the next list type, counting from 1, 300 twips further in, with a hanging offset of 100
// twips (the number-to-text distance of 360 twips is what the RTF writer gives every list).
bool deepenAndCycle(QTextCursor &cursor, QTextList *list, bool joinPreviousEdit)
{
    const int type = nextListType(int(RichText::listType(list->format())));
    QTextListFormat format = RichText::makeListFormat(ListType(type), 1, list->format().indent());
    format.setProperty(RichText::ListHangingProperty, TabHangingTwips);
    beginStep(cursor, joinPreviousEdit);
    moveToNewList(cursor, format);
    QTextBlockFormat block = cursor.blockFormat();
    block.setLeftMargin(block.leftMargin() + TabIndentTwips / TwipsPerPixel);
    cursor.setBlockFormat(block);
    cursor.endEditBlock();
    return true;
}

// Enter: the paragraph at the caret counts from 1, the rest of its list keeps its numbers. A
// paragraph already in a list counting from 1 stays in it, so new items go on 2, 3, ...
bool restartNumbering(QTextCursor &cursor, QTextList *list, bool joinPreviousEdit)
{
    const QTextListFormat old = list->format();
    if (RichText::listStart(old) == 1)
        return false;
    beginStep(cursor, joinPreviousEdit);
    moveToNewList(cursor, RichText::makeListFormat(RichText::listType(old), 1, old.indent()));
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
