/*
 * Gives the importer tests a fresh working directory with one account, plus short ways to import
 * the sample export and check the outcome. SetUp creates the account and then logs in, which fills
 * the user that store() hands to each new EntryStore, so the helpers depend on SetUp having
 * passed. The final check runs the command line tool in process on that same directory.
 */
#pragma once

#include "accounts/AccountCreation.h"
#include "accounts/AccountStore.h"
#include "cli/CommandLine.h"
#include "entries/EntryBody.h"
#include "entries/EntryStore.h"
#include "importer_ext/DtbImport.h"
#include "lang/LangContext.h"
#include "tests/entries/EntryTestSupport.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lrvzq::test {

using ToolRun = CliRun;

// The lrvzq tool in process.
inline ToolRun runLrvzq(const QStringList &args, const QByteArray &input)
{
    return runLrvzqInProcess(args, input);
}

// A working directory with the account "anna" (password "Geheim1", question and answer), logged in.
class DtbFixture : public ::testing::Test
{
protected:
    TempWorkdir t;
    QString workingdir;
    LoggedInUser user;

    void SetUp() override
    {
        workingdir = t.mkdir(QStringLiteral("work/"));
        // The language settings are static and outlive a test, so they are reset both before use
        // and in TearDown; otherwise a later test could point at a folder of this one.
        LangContext::reset();
        LangContext::configure(t.mkdir(QStringLiteral("lang/")), workingdir);
        NewAccount a;
        a.name = QStringLiteral("anna");
        a.password = QStringLiteral("Geheim1");
        a.withQuestion = true;
        a.question = QStringLiteral("Haustier?");
        a.answer = QStringLiteral("Rex");
        QString error;
        ASSERT_EQ(createAccount(workingdir, a, &error), CreateAccountResult::Created)
            << error.toStdString();
        ASSERT_EQ(checkUserPassword(workingdir, a.name, a.password, user), LoginResult::Ok);
    }
    void TearDown() override { LangContext::reset(); }

    EntryStore store() const { return EntryStore(user); }
    static QString exportDir() { return QStringLiteral(LRVZQ_FIXTURES_DIR "importer_ext/export/"); }
    dtbimport::Summary importFixture() const
    {
        QStringList names = dtbimport::listExportFiles(exportDir());
        // Sorting makes the import order the same on every run, whatever order the listing
        // returned.
        std::sort(names.begin(), names.end());
        return dtbimport::importExportFiles(store(), exportDir(), names);
    }
    void expectVerifyPasses() const
    {
        // The password goes in as a line of standard input; both output streams are printed if the
        // exit code is not 0.
        const ToolRun r = runLrvzq(
            {QStringLiteral("--workdir"), workingdir, "entry", "verify", "--user", "anna"},
            "Geheim1\n");
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    }
};

} // namespace lrvzq::test
