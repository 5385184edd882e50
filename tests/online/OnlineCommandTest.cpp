// lrvzq online show|check, in process, against a real lrvzq_service on 127.0.0.1.
#include "cli/OnlineCommand.h"
#include "online/OnlineAccount.h"

#include "accounts/AccountCreation.h"
#include "platform/IniFile.h"

#include "tests/online/OnlineTestSupport.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace lrvzq;
using lrvzq::test::CliRun;

namespace {

// The password contains the word \"secret\" so that the output can be searched for a part of it as
// well as for the whole.
const QString kMail = QStringLiteral("carla@home");
const QString kPw = QStringLiteral("Carla's secret pw");

// Runs the command object inside the test process, with its own program directory for the service
// settings and a working directory holding the user carla. No online account is stored at the
// start.
class OnlineCommandTest : public test::ServiceSuite
{
protected:
    test::TempWorkdir t;
    QString workingdir;
    QString programDir;

    static void SetUpTestSuite() { startService(kMail, kPw); }
    void SetUp() override
    {
        requireService();
        workingdir = t.mkdir("work/");
        programDir = t.mkdir("program/");
        pointAt(service->baseUrl());
        NewAccount a;
        a.name = "carla";
        a.password = QStringLiteral("diary pw");
        ASSERT_EQ(createAccount(workingdir, a), CreateAccountResult::Created);
    }
    // May be called again within a test: the later call overwrites the endpoint, and the next
    // command run uses it. The short time-out of 1500 ms keeps a dead endpoint from holding up the
    // test.
    void pointAt(const QString &endpoint)
    {
        IniFile system(programDir + "lorvenda_zq_system.ini", IniEncoding::Utf8);
        ASSERT_TRUE(system.writeString("online", "endpoint", endpoint));
        ASSERT_TRUE(system.writeString("online", "cafile", service->caFile()));
        ASSERT_TRUE(system.writeString("online", "timeout", "1500"));
    }
    // Builds a new command for each call, with memory buffers in place of the console. The
    // arguments {\"show\", \"--user\", \"carla\"} become online --workdir <dir> show --user carla,
    // and input is what the command reads from standard input.
    CliRun run(const QStringList &args, const QByteArray &input = {})
    {
        QBuffer in, out, err;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        cli::OnlineCommand command({&in, &out, &err}, programDir);
        const int code = command.execute(QStringList{"online", "--workdir", workingdir} + args);
        return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
    }
};

TEST_F(OnlineCommandTest, ShowPrintsTheMailAndTheSwitchButNeverThePassword)
{
    ASSERT_TRUE(writeOnlineSettings(workingdir + "carla/", kMail, kPw, true));
    const CliRun shown = run({"show", "--user", "carla"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, "mail\t" + kMail + "\nactive\tyes\npassword\t(set)\n");
    // Both streams are searched, since a leak into an error message would be just as bad.
    EXPECT_FALSE((shown.out + shown.err).contains("secret"));

    // The tool itself knows the group.
    const CliRun listed
        = test::runLrvzqInProcess({"--workdir", workingdir, "online", "show", "--user", "carla"});
    // Here --workdir stands before the group name, while run() puts it after. Both places must
    // give the same output.
    EXPECT_EQ(listed.out, shown.out);
}

// One row of the check table. The exit code is 0 when the service accepts the account, 1 when it
// refuses it and 2 when the check could not get that far.
struct CheckCase
{
    const char *name;
    const char *storedPassword; // nullptr: no account stored
    const char *diaryPassword;
    bool stopped;
    int exitCode;
    const char *printed;
};

class OnlineCheck : public OnlineCommandTest, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(OnlineCheck, ExitCodeSaysWhatTheServiceAnswered)
{
    const CheckCase &c = GetParam();
    if (c.storedPassword) {
        // Stored with active off, so the rows also show that check works for an account whose
        // online login is switched off.
        ASSERT_TRUE(writeOnlineSettings(workingdir + "carla/", kMail,
                                        QString::fromUtf8(c.storedPassword), false));
    }
    // Opening the port first yields an address that is free on this machine. After close() nothing
    // listens there, so the connection fails.
    test::SilentPort stopped;
    if (c.stopped) {
        pointAt(stopped.url());
        stopped.close();
    }
    // The diary password goes in as a line on standard input, as a user would type it.
    const CliRun r = run({"check", "--user", "carla"}, QByteArray(c.diaryPassword) + "\n");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE((r.out + r.err).contains(QString::fromUtf8(c.printed)))
        << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(kPw));
}

// \"nope\" reaches the service and is refused, which gives 1. The diary password \"bad\" already
// fails locally, so it gives 2 although the stored account is valid.
INSTANTIATE_TEST_SUITE_P(
    Rows, OnlineCheck,
    testing::Values(CheckCase{"LoggedIn", "Carla's secret pw", "diary pw", false, 0, "logged in"},
                    CheckCase{"WrongPassword", "nope", "diary pw", false, 1, "wrong"},
                    CheckCase{"StoppedService", "Carla's secret pw", "diary pw", true, 2,
                              "Error encountered during the request"},
                    CheckCase{"NoAccountStored", nullptr, "diary pw", false, 2,
                              "no online account"},
                    CheckCase{"WrongDiaryPassword", "Carla's secret pw", "bad", false, 2,
                              "wrong password for carla"}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

} // namespace
