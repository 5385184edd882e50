#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace lrvzq::test {

// The message boxes the program asked during the running test, whether shown or answered in
// advance, fed by the prompt layer's observer. Each test starts with an empty log.
class PromptLog
{
public:
    static QStringList messages();
    static QList<QMessageBox::Icon> icons();
    static void clear();

    // Called once by the test main: observes the prompt layer and empties the log per test.
    static void install();
};

} // namespace lrvzq::test
