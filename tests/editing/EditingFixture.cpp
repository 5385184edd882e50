/*
 * Builds the editor window that the editing tests work on and takes it down again. SetUp first
 * makes the prompts automatic and collects opened links in openedUrls, then prepares the folders
 * and smileys, and only then creates the editor and the commands, which are given those folder
 * paths. The window owns the editor and the page, so these raw pointers dangle once TearDown has
 * reset it.
 */
#include "tests/editing/EditingFixture.h"

#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace lrvzq::test {

void EditingTest::SetUp()
{
    ui::Prompt::setAutomatic(true);
    ui::Prompt::clearQueue();
    ui::Prompt::setUrlOpener([this](const QUrl &url) {
        openedUrls.append(url);
        return true;
    });
    dirs.curdir = work.mkdir(QStringLiteral("program/"));
    dirs.picdir = dirs.curdir + QStringLiteral("pics/");
    dirs.userdir = work.mkdir(QStringLiteral("users/anna/"));
    const QString smilies = work.mkdir(QStringLiteral("program/smilies/"));
    const QDir shipped(QStringLiteral(LRVZQ_DATA_DIR "smilies/"));
    for (const QString &name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), smilies + name);

    window = std::make_unique<QWidget>();
    window->resize(1000, 600);
    editor = new RichEdit(window.get());
    editor->setObjectName(QStringLiteral("RichEdit1"));
    commands = new editing::EditingCommands(editor, dirs, window.get());
    page = commands->formattingPage();
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(page);
    layout->addWidget(editor, 1);
}

void EditingTest::TearDown()
{
    window.reset();
    // The opener captures this fixture, so it must be removed before the fixture ends.
    ui::Prompt::setUrlOpener(nullptr);
    ui::Prompt::clearQueue();
}

void EditingTest::showAndFocus()
{
    window->show();
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(editor->hasFocus());
}

void EditingTest::setPlainText(const QString &text)
{
    editor->clear();
    editor->document()->clearUndoRedoStacks();
    QTextCursor c(editor->document());
    c.insertText(text);
    // The insertion is itself an undoable step; forgetting it keeps a test's undo from taking away
    // the starting text.
    editor->document()->clearUndoRedoStacks();
}

void EditingTest::select(int start, int length)
{
    editor->setSelection(start, length);
}

QTextCharFormat EditingTest::formatAt(int position) const
{
    QTextCursor c(editor->document());
    // QTextCursor::charFormat describes the character before the cursor, so character 0 is read
    // from cursor position 1.
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace lrvzq::test
