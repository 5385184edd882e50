// The diary's start-up over a private working directory, with the login answered by a hook.

#include "app/DiaryStartup.h"
#include "mainwindow/Tmain1.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <sys/stat.h>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

struct ModeCase
{
    const char *name;
    mode_t mode;
    bool warned;
};

class StartupWarning : public ::testing::TestWithParam<ModeCase>
{
};

// After the login the status bar says once that others may change the working directory.
TEST_P(StartupWarning, NamesAWorkingDirectoryOthersCanChange)
{
    TempWorkdir t;
    const QString workingdir = t.mkdir(QStringLiteral("appdata/Lorvenda ZQ/"));
    ASSERT_EQ(::chmod(QFile::encodeName(workingdir).constData(), GetParam().mode), 0);
    DiaryStartup::Hooks hooks;
    hooks.showLogin = [](Tmain1 &) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    };
    DiaryStartup startup(hooks);
    ASSERT_EQ(startup.run({}), 0);
    const auto *status
        = startup.mainWindow()->findChild<QLabel *>(QStringLiteral("statusPanelText"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().contains(QStringLiteral("Other users of this computer can change the "
                                                     "folder %1")
                                          .arg(workingdir)),
              GetParam().warned)
        << status->text().toStdString();
    startup.mainWindow()->hide();
}

INSTANTIATE_TEST_SUITE_P(App, StartupWarning,
                         ::testing::Values(ModeCase{"Private", 0700, false},
                                           ModeCase{"Readable", 0755, false},
                                           ModeCase{"GroupWritable", 0770, true},
                                           ModeCase{"WorldWritable", 0777, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
