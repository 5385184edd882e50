// The test main switches automatic answers on and logs every message box through the observer.
#include "platform/ui/Prompt.h"
#include "tests/support/PromptLog.h"

#include <gtest/gtest.h>

using lrvzq::test::PromptLog;
using lrvzq::ui::Prompt;

namespace {

TEST(Prompt, QueuedAnswersAreTakenInOrderByKind)
{
    // The queue is static and outlives a test, so answers left by an earlier one are dropped
    // first.
    Prompt::clearQueue();
    Prompt::queueAnswer(QMessageBox::Yes);
    Prompt::queueFile("/tmp/a.rtf");
    Prompt::queueAnswer(QMessageBox::No);
    // Takes the file although a Yes was queued before it: a dialog skips answers of another kind.
    // Within one kind the order holds, so the questions get Yes and then No.
    EXPECT_EQ(Prompt::openFile(nullptr, "c", "/"), "/tmp/a.rtf");
    EXPECT_EQ(Prompt::question(nullptr, "first?"), QMessageBox::Yes);
    EXPECT_EQ(Prompt::question(nullptr, "second?"), QMessageBox::No);
    EXPECT_EQ(PromptLog::messages(), QStringList({"first?", "second?"}));
    EXPECT_EQ(PromptLog::icons(),
              QList<QMessageBox::Icon>({QMessageBox::Question, QMessageBox::Question}));
}

TEST(Prompt, ClearedQueueAnswersNothingAndFontRefusalKeepsTheFont)
{
    Prompt::queueAnswer(QMessageBox::Yes);
    Prompt::queueFile("/tmp/a.rtf");
    Prompt::clearQueue();
    // The Yes queued above is gone, so the question falls back to No.
    EXPECT_EQ(Prompt::question(nullptr, "q"), QMessageBox::No);
    EXPECT_TRUE(Prompt::openFile(nullptr, "c", "/").isEmpty());

    QFont font(QStringLiteral("Serif"), 10);
    // False stands for a cancelled dialog: font() returns false and the caller's font stays at 10
    // points, even though a font of 20 points was queued.
    Prompt::queueFont(QFont(QStringLiteral("Mono"), 20), false);
    EXPECT_FALSE(Prompt::font(nullptr, &font));
    EXPECT_EQ(font.pointSize(), 10);
    Prompt::queueFont(QFont(QStringLiteral("Mono"), 20));
    EXPECT_TRUE(Prompt::font(nullptr, &font));
    EXPECT_EQ(font.pointSize(), 20);
}

TEST(Prompt, UnansweredDialogsCancelInsteadOfBlocking)
{
    Prompt::clearQueue();
    EXPECT_TRUE(Prompt::openFile(nullptr, "c", "/").isEmpty());
    EXPECT_TRUE(Prompt::openFiles(nullptr, "c", "/").isEmpty());
    EXPECT_TRUE(Prompt::saveFile(nullptr, "c", "/").isEmpty());
    // A colour has no empty value, so cancelling is reported as an invalid QColor.
    EXPECT_FALSE(Prompt::color(nullptr, Qt::red).isValid());
    QFont font;
    EXPECT_FALSE(Prompt::font(nullptr, &font));
    EXPECT_FALSE(Prompt::openUrl(QUrl("https://example.org"))); // never the real desktop
    QUrl seen;
    // The opener takes the place of the desktop, and its result becomes the result of openUrl.
    Prompt::setUrlOpener([&](const QUrl &u) {
        seen = u;
        return true;
    });
    EXPECT_TRUE(Prompt::openUrl(QUrl("https://example.org")));
    EXPECT_EQ(seen, QUrl("https://example.org"));
    // The opener holds a reference to the local variable seen, so it must be removed before this
    // test returns.
    Prompt::setUrlOpener(nullptr);
}

// An unanswered message box returns the button that backs out, and is still logged.
struct DefaultCase
{
    // The buttons offered, and the one expected back when no answer is queued.
    Prompt::Buttons buttons;
    Prompt::Button answer;
};

class PromptDefaults : public ::testing::TestWithParam<DefaultCase>
{
};

TEST_P(PromptDefaults, UnansweredBoxReturnsItsCancelValue)
{
    Prompt::clearQueue();
    EXPECT_EQ(Prompt::message(nullptr, QMessageBox::Warning, "m", GetParam().buttons),
              GetParam().answer);
    EXPECT_EQ(PromptLog::messages(), QStringList{"m"});
    EXPECT_EQ(PromptLog::icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
}

// Cancel wins over No when both are offered; otherwise No, Abort, Close or NoToAll is returned. A
// lone Ok is its own answer, but a lone Yes gives NoButton, so agreement is not assumed.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PromptDefaults,
    ::testing::Values(
        DefaultCase{QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
        DefaultCase{QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        DefaultCase{QMessageBox::Retry | QMessageBox::Abort | QMessageBox::Ignore,
                    QMessageBox::Abort},
        DefaultCase{QMessageBox::Save | QMessageBox::Close, QMessageBox::Close},
        DefaultCase{QMessageBox::YesToAll | QMessageBox::NoToAll, QMessageBox::NoToAll},
        DefaultCase{QMessageBox::Ok, QMessageBox::Ok},
        DefaultCase{QMessageBox::Yes, QMessageBox::NoButton}));

} // namespace
