// The driver every widget test relies on: it must answer nested dialogs, and a dialog it has no
// answer for must fail the test at once instead of leaving it waiting.
#include "tests/support/ModalDriver.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest-spi.h>

namespace lrvzq::test {
namespace {

// A dialog with one button that opens a nested dialog, the way the settings dialog opens the
// password dialog.
struct Dialogs
{
    QDialog outer;
    QDialog inner;
    int innerResult = -1;

    Dialogs()
    {
        outer.setObjectName(QStringLiteral("outer"));
        inner.setObjectName(QStringLiteral("inner"));
        auto *open = new QPushButton(&outer);
        open->setObjectName(QStringLiteral("open"));
        QObject::connect(open, &QPushButton::clicked, [this] { innerResult = inner.exec(); });
    }
};

TEST(ModalDriver, AnswersANestedDialogFromInsideTheOuterAnswer)
{
    Dialogs d;
    ModalDriver driver;
    driver.expect(QStringLiteral("outer"), [](QWidget *w) {
        click(w, "open");
        static_cast<QDialog *>(w)->accept();
    });
    driver.expect(QStringLiteral("inner"), ModalDriver::reject);
    EXPECT_EQ(d.outer.exec(), QDialog::Accepted);
    EXPECT_EQ(d.innerResult, QDialog::Rejected);
    EXPECT_EQ(driver.seen(), QStringList({QStringLiteral("outer"), QStringLiteral("inner")}));
    EXPECT_TRUE(driver.allAnswered());
}

TEST(ModalDriver, AlwaysAnswersEveryAppearanceAndExpectOnlyOnce)
{
    Dialogs d;
    ModalDriver driver;
    int answers = 0;
    driver.always(QStringLiteral("inner"), [&answers](QWidget *w) {
        ++answers;
        static_cast<QDialog *>(w)->accept();
    });
    driver.expect(QStringLiteral("inner"), ModalDriver::reject);
    EXPECT_EQ(d.inner.exec(), QDialog::Rejected); // the expected answer goes first
    EXPECT_EQ(d.inner.exec(), QDialog::Accepted);
    EXPECT_EQ(d.inner.exec(), QDialog::Accepted);
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(driver.seen().size(), 3);
}

TEST(ModalDriver, ADialogStillOpenTakesTheNextAnswerForIt)
{
    Dialogs d;
    ModalDriver driver;
    driver.expect(QStringLiteral("outer"), [](QWidget *) {}); // leaves it open
    driver.expect(QStringLiteral("outer"), ModalDriver::reject);
    EXPECT_EQ(d.outer.exec(), QDialog::Rejected);
    EXPECT_EQ(driver.seen(), QStringList{QStringLiteral("outer")});
}

// A modal dialog the test shows and clicks through itself stays the test's.
TEST(ModalDriver, IgnoredDialogIsLeftToTheTest)
{
    Dialogs d;
    d.outer.setModal(true);
    d.outer.show();
    ModalDriver driver;
    driver.ignore(QStringLiteral("outer"));
    driver.expect(QStringLiteral("inner"), ModalDriver::reject);
    click(&d.outer, "open");
    EXPECT_EQ(d.innerResult, QDialog::Rejected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.seen().size() == 2; }));
    EXPECT_EQ(driver.seen(), QStringList({QStringLiteral("inner"), QStringLiteral("outer")}));
    EXPECT_TRUE(d.outer.isVisible());
}

struct Stray
{
    const char *name;
    ModalDriver::Action firstAnswer; // none: no answer at all
    const char *failure;
};

class StrayDialogs : public ::testing::TestWithParam<Stray>
{
};

// Each stray dialog is rejected after exactly one failure, so the test goes on.
TEST_P(StrayDialogs, FailAndAreRejected)
{
    const Stray c = GetParam();
    Dialogs d;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver;
            if (c.firstAnswer)
                driver.expect(QStringLiteral("outer"), c.firstAnswer);
            EXPECT_EQ(d.outer.exec(), QDialog::Rejected);
        },
        c.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrayDialogs,
    ::testing::Values(Stray{"unexpected", nullptr, "unexpected dialog outer"},
                      Stray{"leftOpen", [](QWidget *) {}, "outer is still open after its answer"}),
    [](const ::testing::TestParamInfo<Stray> &info) { return std::string(info.param.name); });

TEST(ModalDriver, AnExpectedDialogThatNeverCameUpFails)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver;
            driver.expect(QStringLiteral("outer"), ModalDriver::reject);
        },
        "dialogs that never came up: outer");
}

} // namespace
} // namespace lrvzq::test
