#pragma once

#include "editing/ui/EditingCommands.h"
#include "editing/ui/FormattingPage.h"
#include "richtext/ui/RichEdit.h"
#include "startup/DirectorySet.h"
#include "tests/support/TempWorkdir.h"

#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lrvzq::test {

// A window with the formatting page above an editor, run by EditingCommands, in a private
// program folder (curdir with the shipped smileys) and user folder.
class EditingTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window and gives the editor the keyboard focus.
    void showAndFocus();
    // Replaces the text: plain paragraphs separated by '\n'.
    void setPlainText(const QString &text);
    void select(int start, int length);
    QTextCharFormat formatAt(int position) const;

    TempWorkdir work;
    DirectorySet dirs;
    std::unique_ptr<QWidget> window;
    RichEdit *editor = nullptr;
    editing::EditingCommands *commands = nullptr;
    editing::FormattingPage *page = nullptr;
    QList<QUrl> openedUrls;
};

} // namespace lrvzq::test
