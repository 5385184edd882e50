#include "platform/ui/Prompt.h"

#include <gtest/gtest.h>

using lrvzq::ui::Prompt;

TEST(Prompt, QueuedAnswersAreTakenInOrderByKind)
{
    Prompt::clearQueue();
    Prompt::queueAnswer(QMessageBox::Yes);
    Prompt::queueFile("/tmp/a.rtf");
    Prompt::queueAnswer(QMessageBox::No);
    EXPECT_EQ(Prompt::openFile(nullptr, "c", "/"), "/tmp/a.rtf");
    EXPECT_EQ(Prompt::question(nullptr, "first?"), QMessageBox::Yes);
    EXPECT_EQ(Prompt::question(nullptr, "second?"), QMessageBox::No);
    EXPECT_EQ(Prompt::shownMessages(), QStringList({"first?", "second?"}));
}

TEST(Prompt, UnansweredPromptsInTestsCancelInsteadOfBlocking)
{
    Prompt::clearQueue();
    EXPECT_EQ(Prompt::question(nullptr, "q", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_EQ(Prompt::question(nullptr, "q"), QMessageBox::No);
    EXPECT_TRUE(Prompt::openFile(nullptr, "c", "/").isEmpty());
    EXPECT_FALSE(Prompt::color(nullptr, Qt::red).isValid());
    QUrl seen;
    Prompt::setUrlOpener([&](const QUrl &u) {
        seen = u;
        return true;
    });
    EXPECT_TRUE(Prompt::openUrl(QUrl("https://example.org")));
    EXPECT_EQ(seen, QUrl("https://example.org"));
    Prompt::setUrlOpener(nullptr);
}
