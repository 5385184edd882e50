/*
 * Tests the editor's keyboard handling by sending real key events to the focused widget. One group
 * covers the Ctrl and Ctrl+Shift keys for alignment, undo, font size and styles; another checks
 * that entry keys leave the editor as signals of EditingCommands. The last group covers Tab and
 * Enter inside lists. There the saved bytes of the whole document are compared before and after,
 * to prove that one key press is exactly one undo step.
 */
#include "tests/editing/EditingFixture.h"

#include "editing/ui/FindDialog.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>

using namespace lrvzq;
using namespace lrvzq::test;
using editing::EditingCommands;

namespace {

class KeysTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        editor->document()->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        setPlainText(QStringLiteral("first line\nsecond line"));
        // Keys are only handled as in real use when the window is shown and the editor has the
        // focus.
        showAndFocus();
    }
    // Of the first paragraph (undo and redo may move the caret).
    Qt::Alignment alignment() const
    {
        // Only the horizontal direction is kept, without Qt::AlignAbsolute, so the result compares
        // directly with a single flag.
        return editor->document()->firstBlock().blockFormat().alignment()
               & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute);
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The tables store keys as int, hence the cast.
        QTest::keyClick(editor, Qt::Key(key), mods);
    }
};

struct AlignCase
{
    int key;
    Qt::Alignment expected;
};

class KeyAlignment : public KeysTest, public testing::WithParamInterface<AlignCase>
{
};

TEST_P(KeyAlignment, CtrlKeysAlignTheParagraph)
{
    select(3, 0);
    // For the row with B this means the key is pressed twice, which also checks that it does not
    // toggle: the paragraph stays centred.
    press(Qt::Key_B, Qt::ControlModifier); // start from centre so every case changes something
    press(GetParam().key, Qt::ControlModifier);
    EXPECT_EQ(alignment(), GetParam().expected);
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("first line"))); // no letter typed
}

// R can be expected to align here because nothing has been undone before it; the next test covers
// its other meaning.
INSTANTIATE_TEST_SUITE_P(Keys, KeyAlignment,
                         testing::Values(AlignCase{Qt::Key_B, Qt::AlignHCenter},
                                         AlignCase{Qt::Key_L, Qt::AlignLeft},
                                         AlignCase{Qt::Key_R, Qt::AlignRight}));

TEST_F(KeysTest, CtrlRRedoesWhileSomethingCanBeRedoneElseAlignsRight)
{
    select(0, 0);
    QTest::keyClicks(editor, QStringLiteral("new "));
    // The four typed characters form one undo step, so a single Ctrl+Z removes all of "new ".
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("first")));
    // Ctrl+R redoes only while this action is enabled, so without it the next key would test the
    // wrong branch.
    ASSERT_TRUE(commands->RichEditReDo->isEnabled());
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("new first")));
    EXPECT_EQ(alignment(), Qt::AlignLeft); // the key redid, it did not align
    EXPECT_FALSE(commands->RichEditReDo->isEnabled());
    // The redo stack is now empty, so the same key falls through to alignment.
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(alignment(), Qt::AlignRight);
    // Ctrl+Z takes back the alignment, Ctrl+Y brings it back.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(alignment(), Qt::AlignLeft);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(alignment(), Qt::AlignRight);
}

TEST_F(KeysTest, Ctrl8And9BothEnlarge)
{
    select(0, 5);
    press(Qt::Key_8, Qt::ControlModifier);
    EXPECT_EQ(formatAt(0).fontPointSize(), 14);
    press(Qt::Key_9, Qt::ControlModifier);
    // Both keys add 2 points, from 12 to 14 and then 16. Probing position 4 this time covers the
    // end of the selection as well.
    EXPECT_EQ(formatAt(4).fontPointSize(), 16);
}

struct StyleKeyCase
{
    int key;
    bool bold, italic, underline;
};

class StyleKeys : public KeysTest, public testing::WithParamInterface<StyleKeyCase>
{
};

// Shift separates these keys from the plain Ctrl ones: Ctrl+B centres the paragraph, Ctrl+Shift+B
// makes the text bold. The selection survives the first press, so the second acts on the same
// characters.
TEST_P(StyleKeys, CtrlShiftTogglesAStyleButtonAndApplies)
{
    select(0, 5);
    press(GetParam().key, Qt::ControlModifier | Qt::ShiftModifier);
    const QTextCharFormat f = formatAt(2);
    EXPECT_EQ(f.fontWeight() >= QFont::DemiBold, GetParam().bold);
    EXPECT_EQ(f.fontItalic(), GetParam().italic);
    EXPECT_EQ(f.fontUnderline(), GetParam().underline);
    // Checked for each row, so the keys for italic and underline must also leave the bold button
    // unchecked.
    EXPECT_EQ(page->BoldButton->isChecked(), GetParam().bold);
    press(GetParam().key, Qt::ControlModifier | Qt::ShiftModifier); // toggles back
    EXPECT_FALSE(formatAt(2).fontWeight() >= QFont::DemiBold || formatAt(2).fontItalic()
                 || formatAt(2).fontUnderline());
}

INSTANTIATE_TEST_SUITE_P(Keys, StyleKeys,
                         testing::Values(StyleKeyCase{Qt::Key_B, true, false, false},
                                         StyleKeyCase{Qt::Key_F, true, false, false},
                                         StyleKeyCase{Qt::Key_I, false, true, false},
                                         StyleKeyCase{Qt::Key_K, false, true, false},
                                         StyleKeyCase{Qt::Key_U, false, false, true}));

TEST_F(KeysTest, EntryKeysGoToTheMainWindowAndBeatItsShortcuts)
{
    // A window shortcut on the same key must not fire while the editor has the focus.
    auto *windowSave = new QAction(window.get());
    // Qt offers a key to the focus widget as a ShortcutOverride event first, and the window's
    // shortcut fires only if the widget does not accept it.
    windowSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // A shortcut is inactive until its action has been added to a widget; without this line the
    // test would pass for the wrong reason.
    window->addAction(windowSave);
    QSignalSpy windowSaves(windowSave, &QAction::triggered);

    // The spies have to exist before the keys are pressed, since they record only what is emitted
    // after they are connected.
    QSignalSpy save(commands, &EditingCommands::saveRequested);
    QSignalSpy added(commands, &EditingCommands::newEntryRequested);
    QSignalSpy open(commands, &EditingCommands::openEntryRequested);
    QSignalSpy del(commands, &EditingCommands::deleteEntryRequested);
    QSignalSpy search(commands, &EditingCommands::searchEntriesRequested);
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_O, Qt::ControlModifier);
    press(Qt::Key_D, Qt::ControlModifier);
    press(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(save.size(), 1);
    EXPECT_EQ(windowSaves.size(), 0);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(open.size(), 1);
    EXPECT_EQ(del.size(), 1);
    EXPECT_EQ(search.size(), 1);
    // None of the keys may type a letter or remove text.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("first line\nsecond line"));
}

TEST_F(KeysTest, CtrlFOpensTheFindDialogWithTheSelectedWord)
{
    // Offsets 6 to 9 are "line" in "first line".
    select(6, 4);
    press(Qt::Key_F, Qt::ControlModifier);
    // The dialog is visible after press() has returned, so opening it must not block the caller.
    ASSERT_TRUE(commands->findDialog()->isVisible());
    EXPECT_EQ(commands->findDialog()->findText(), QStringLiteral("line"));
    commands->findDialog()->close();
}

// --- list numbering -------------------------------------------------------------------------

class ListKeysTest : public KeysTest
{
protected:
    // Leaves a single paragraph "item" in a list, with the caret at its end. The undo stacks are
    // cleared after the list is made, so an Undo in a test cannot take away the list itself.
    void makeList(RichText::ListType type, int start = 1)
    {
        setPlainText(QStringLiteral("item"));
        select(0, 0);
        editor->setListFormat(type, start);
        editor->document()->clearUndoRedoStacks();
        select(4, 0);
    }
    RichText::ListType typeAtCaret() const
    {
        // currentList() is null when the caret is outside a list, which is reported as
        // ListType::None.
        const QTextList *list = editor->textCursor().currentList();
        return list ? RichText::listType(list->format()) : RichText::ListType::None;
    }
    // Comparing the saved form catches differences in lists, margins and character formats that
    // toPlainText() would hide.
    QByteArray rtf() const { return editor->saveBytes(); }
};

TEST_F(ListKeysTest, TabCyclesTheListTypeAndOneUndoTakesBackTheWholeKey)
{
    using RichText::ListType;
    makeList(ListType::Bullet);
    // An earlier action of its own that the Undo of the key must leave alone.
    select(0, 4);
    page->BoldButton->click();
    // Clears the selection left over from the bold click, so Tab acts on a bare caret.
    select(4, 0);
    const QByteArray beforeTab = rtf();
    const QString textBefore = editor->toPlainText();

    press(Qt::Key_Tab);
    EXPECT_EQ(typeAtCaret(), ListType::Arabic);
    const QByteArray afterTab = rtf();

    // Tab changes both the list type and the margin. Recorded as separate steps, a single Undo
    // would leave one of them behind and the byte comparison would fail.
    commands->RichEditUndo->trigger();
    EXPECT_EQ(editor->toPlainText(), textBefore);
    EXPECT_EQ(typeAtCaret(), ListType::Bullet);
    EXPECT_EQ(rtf(), beforeTab);
    EXPECT_TRUE(formatAt(1).fontWeight() >= QFont::DemiBold); // the bold click was not undone

    commands->RichEditReDo->trigger();
    EXPECT_EQ(rtf(), afterTab);
    // Nothing more to redo confirms that the one Undo above took back one step.
    EXPECT_FALSE(commands->RichEditReDo->isEnabled());
}

TEST_F(ListKeysTest, TabGoesThroughEveryTypeBackToArabic)
{
    using RichText::ListType;
    makeList(ListType::Bullet);
    // The cycle does not return to Bullet: after UpperRoman it starts again at Arabic.
    const ListType expected[] = {ListType::Arabic,     ListType::LowerLetter, ListType::UpperLetter,
                                 ListType::LowerRoman, ListType::UpperRoman,  ListType::Arabic};
    qreal margin = editor->textCursor().blockFormat().leftMargin();
    for (ListType type : expected) {
        press(Qt::Key_Tab);
        // Stopping on a wrong type also guards the next line, which uses currentList() without a
        // null check.
        ASSERT_EQ(typeAtCaret(), type);
        const QTextListFormat f = editor->textCursor().currentList()->format();
        // Each press indents by another 20, and the expected margin is raised within the check, so
        // after six presses it stands 120 above the start.
        EXPECT_DOUBLE_EQ(editor->textCursor().blockFormat().leftMargin(), margin += 20);
        EXPECT_EQ(RichText::listStart(f), 1);
    }
}

TEST_F(ListKeysTest, EnterCountsTheNewParagraphFromOneInOneUndoStep)
{
    using RichText::ListType;
    // Starting at 5 makes the restart visible: a list that simply went on would show "6." after
    // Enter.
    makeList(ListType::Arabic, 5);
    const QByteArray before = rtf();
    press(Qt::Key_Return);
    const QTextBlock second = editor->textCursor().block();
    // textList() is null for a paragraph outside a list, and its format is read below.
    ASSERT_NE(second.textList(), nullptr);
    EXPECT_EQ(RichText::listItemText(editor->document()->firstBlock()), QStringLiteral("5."))
        << "the paragraphs before keep their numbers";
    EXPECT_EQ(RichText::listItemText(second), QStringLiteral("1."));
    EXPECT_EQ(RichText::listType(second.textList()->format()), ListType::Arabic);
    QTest::keyClicks(editor, QStringLiteral("x"));
    press(Qt::Key_Return);
    EXPECT_EQ(RichText::listItemText(editor->textCursor().block()), QStringLiteral("2."))
        << "new items go on counting from there";
    // Three actions have to be taken back in reverse: these two remove the second Enter and the
    // "x", the third the first Enter.
    commands->RichEditUndo->trigger();
    commands->RichEditUndo->trigger();

    commands->RichEditUndo->trigger();
    EXPECT_EQ(rtf(), before);
    EXPECT_EQ(editor->document()->blockCount(), 1);
}

TEST_F(ListKeysTest, KeysOutsideListsChangeNoFormat)
{
    setPlainText(QStringLiteral("plain"));
    select(5, 0);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    // Outside a list Tab inserts a tab character and Enter starts a new paragraph.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("plain\t\n"));
    EXPECT_EQ(typeAtCaret(), RichText::ListType::None);
    // A single Undo takes back only the Enter, so the two keys are separate steps here too.
    commands->RichEditUndo->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("plain\t"));
}

} // namespace
