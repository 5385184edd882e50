// The program lrvzq_importer started the way the diary starts it (editing/Companions.cpp): the user
// name as the only argument and the password as one line on standard input, then the end of input.
// Step 1 then passes by itself, which makes the importing user the last logged-in user.
#include "accounts/AccountCreation.h"
#include "platform/IniFile.h"
#include "startup/Startup.h"
#include "tests/support/TempWorkdir.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

class ImporterProgram : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ImporterProgram, TakesTheUserFromItsArgumentAndThePasswordFromStandardInput)
{
    TempWorkdir t;
    // The standard layout below the test's own application-data folder.
    const QString workingdir = t.mkdir(QStringLiteral("appdata/Lorvenda ZQ/"));
    NewAccount a;
    a.name = QStringLiteral("anna");
    a.password = QStringLiteral("Geheim 1");
    ASSERT_EQ(createAccount(workingdir, a), CreateAccountResult::Created);

    QProcess importer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    importer.setProcessEnvironment(env);
    importer.start(QStringLiteral(LRVZQ_IMPORTER_PATH), {QStringLiteral("anna")});
    ASSERT_TRUE(importer.waitForStarted());
    importer.write(QByteArray(GetParam()) + '\n');
    importer.closeWriteChannel();
    const bool right = QByteArray(GetParam()) == "Geheim 1";
    const bool loggedIn
        = QTest::qWaitFor([&] { return getLastLoggedInUser(workingdir) == QLatin1String("anna"); },
                          right ? 15000 : 3000);
    importer.kill();
    importer.waitForFinished();
    EXPECT_EQ(loggedIn, right);
}

// The right password passes step 1; a wrong one leaves it (and lastuser) alone.
INSTANTIATE_TEST_SUITE_P(Passwords, ImporterProgram, ::testing::Values("Geheim 1", "falsch"));

} // namespace
