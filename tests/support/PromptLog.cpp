/*
 * Keeps one process-wide record of message boxes: the observer set by install() fills it, the
 * accessors return copies, and a listener empties it as each test starts.
 */
#include "tests/support/PromptLog.h"

#include "platform/ui/Prompt.h"

#include <gtest/gtest.h>

namespace lrvzq::test {

namespace {

struct Log
{
    QStringList messages;
    QList<QMessageBox::Icon> icons;
};

Log &recorded()
{
    // Built on first use, so it exists whichever of the observer, the listener or a test comes
    // first.
    static Log l;
    return l;
}

class ClearAtTestStart : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { PromptLog::clear(); }
};

} // namespace

QStringList PromptLog::messages()
{
    return recorded().messages;
}

QList<QMessageBox::Icon> PromptLog::icons()
{
    return recorded().icons;
}

void PromptLog::clear()
{
    recorded() = {};
}

void PromptLog::install()
{
    ui::Prompt::setMessageObserver([](QMessageBox::Icon icon, const QString &text) {
        recorded().messages.append(text);
        // Appended together with the text, so equal indexes in both lists belong to the same box.
        recorded().icons.append(icon);
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearAtTestStart);
}

} // namespace lrvzq::test
