#include <gtest/gtest.h>

#include <QtGlobal>
#include <clocale>

#if defined(LRVZQ_TESTAPP_WIDGETS)
#include "platform/ui/Prompt.h"
#include "tests/support/PromptLog.h"

#include <QApplication>
using TestApp = QApplication;
#elif defined(LRVZQ_TESTAPP_GUI)
#include <QGuiApplication>
using TestApp = QGuiApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // Never a real display, and never the real home of whoever runs the tests.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setlocale(LC_ALL, "C.UTF-8");
    TestApp app(argc, argv);
    TestApp::setApplicationName(QStringLiteral("Lorvenda ZQ"));
    ::testing::InitGoogleTest(&argc, argv);
#if defined(LRVZQ_TESTAPP_WIDGETS)
    // Prompts without a queued answer cancel instead of waiting for a click, also outside ctest.
    lrvzq::ui::Prompt::setAutomatic(true);
    lrvzq::test::PromptLog::install();
#endif
    return RUN_ALL_TESTS();
}
