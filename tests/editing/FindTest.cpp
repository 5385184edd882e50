/*
 * Tests text search in the editor from two sides. A parameter table drives findNext() directly
 * over one fixed sentence, and each row checks either the new selection or the single prompt that
 * reports no match. The dialog is then tested alone, with a lambda catching its signal, and
 * finally together with the commands, where a found match becomes the selection from which the
 * next search starts.
 */
#include "tests/editing/EditingFixture.h"
#include "tests/support/PromptLog.h"

#include "editing/ui/FindDialog.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace lrvzq;
using namespace lrvzq::test;

namespace {

//                           0         1         2         3
//                           0123456789012345678901234567890123456
const char *const FindText = "Apple apple pineapple APPLE apples.";

struct FindCase
{
    // Character offsets into FindText; a length of 0 is a bare caret.
    int selStart, selLength;
    const char *what;
    bool down, matchCase, wholeWord;
    int expected; // -1: "No matches found."
};

class FindTest : public EditingTest, public testing::WithParamInterface<FindCase>
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // FindText is plain ASCII, so its byte offsets equal the positions in the QString.
        setPlainText(QString::fromLatin1(FindText));
    }
};

TEST_P(FindTest, FindsTheNextMatchOrReportsNone)
{
    const FindCase c = GetParam();
    select(c.selStart, c.selLength);
    RichText::FindOptions options;
    options.down = c.down;
    options.matchCase = c.matchCase;
    options.wholeWord = c.wholeWord;
    const QString what = QString::fromLatin1(c.what);
    const bool found = commands->findNext(what, options);
    EXPECT_EQ(found, c.expected >= 0);
    if (c.expected >= 0) {
        EXPECT_EQ(editor->selectionStart(), c.expected);
        EXPECT_EQ(editor->selectionLength(), what.size());
        EXPECT_TRUE(PromptLog::messages().isEmpty());
    } else {
        // Comparing the whole list also checks that the failure is reported exactly once.
        EXPECT_EQ(PromptLog::messages(), QStringList{QStringLiteral("No matches found.")});
        EXPECT_EQ(editor->selectionStart(), c.selStart); // selection left as it was
    }
}

// The bare caret at 20 expects 0, so a downward search without a selection ignores the caret.
// Upwards the match nearest the start of the text wins: from 35 the result is 0, not 28. A match
// ending right at the selection's end does not count: "apples" fills 28 to 33, yet with the caret
// at 34 the row expects none.
INSTANTIATE_TEST_SUITE_P(
    Table, FindTest,
    testing::Values(
        // Down: from the start without a selection, else behind it
        FindCase{0, 0, "apple", true, false, false, 0},
        FindCase{20, 0, "apple", true, false, false, 0},
        FindCase{0, 5, "apple", true, false, false, 6},
        FindCase{6, 5, "apple", true, false, false, 16},
        FindCase{28, 5, "apple", true, false, false, -1},
        // Match case
        FindCase{0, 0, "apple", true, true, false, 6},
        FindCase{6, 5, "APPLE", true, true, false, 22},
        FindCase{0, 0, "aPPle", true, true, false, -1},
        // Whole word
        FindCase{6, 5, "apple", true, false, true, 22},
        FindCase{22, 5, "apple", true, false, true, -1},
        FindCase{0, 0, "APPLE", true, true, true, 22},
        // Up: the first match in front of the selection's end
        FindCase{35, 0, "apple", false, false, false, 0},
        FindCase{34, 0, "apples", false, false, false, -1},
        FindCase{10, 0, "apple", false, false, false, 0},
        FindCase{27, 0, "apple", false, true, true, 6},
        // Up with the selection's end before the search text's length: nothing to search
        FindCase{4, 0, "apple", false, false, false, -1},
        FindCase{0, 0, "a", false, false, false, -1},
        FindCase{2, 1, "Apple", false, false, false, -1},
        // Absent text
        FindCase{0, 0, "pear", true, false, false, -1}));

TEST(FindDialogTest, FindNextSearchesWithTheDialogsOptions)
{
    editing::FindDialog dialog;
    RichText::FindOptions seen;
    QString seenText;
    int calls = 0;
    QObject::connect(&dialog, &editing::FindDialog::findRequested,
                     [&](const QString &t, RichText::FindOptions o) {
                         seenText = t;
                         seen = o;
                         ++calls;
                     });
    // Text has to be typed before the click further down, because click() on a disabled button
    // does nothing.
    EXPECT_FALSE(dialog.findNextButton->isEnabled());
    QTest::keyClicks(dialog.textEdit, QStringLiteral("apple"));
    dialog.upButton->setChecked(true);
    dialog.matchCaseBox->setChecked(true);
    dialog.wholeWordBox->setChecked(true);
    dialog.findNextButton->click();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seenText, QStringLiteral("apple"));
    EXPECT_FALSE(seen.down);
    EXPECT_TRUE(seen.matchCase);
    EXPECT_TRUE(seen.wholeWord);
}

class FindRepeatTest : public EditingTest
{
};

TEST_F(FindRepeatTest, RepeatedDownFindsTheFollowingMatches)
{
    setPlainText(QString::fromLatin1(FindText));
    // With a bare caret the first click starts at 0. Each hit is then selected, so the next click
    // searches behind it.
    select(0, 0);
    editing::FindDialog *dialog = commands->findDialog();
    dialog->setFindText(QStringLiteral("apple"));
    QList<int> starts;
    for (int i = 0; i < 5; ++i) {
        dialog->findNextButton->click();
        starts << editor->selectionStart();
    }
    EXPECT_EQ(starts, QList<int>({0, 6, 16, 22, 28}));
    dialog->findNextButton->click();
    // Behind the match at 28 nothing is left and the search does not wrap. The single message also
    // shows that the five hits raised no prompt.
    EXPECT_EQ(PromptLog::messages(), QStringList{QStringLiteral("No matches found.")});
}

} // namespace
