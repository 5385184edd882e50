/*
 * Runs the command-line program as a child process and checks its exit code, its output and the
 * files it leaves. Each test has its own temporary working directory, passed with --workdir, and
 * feeds passwords through standard input, one per line. The large-diary test fills the diary
 * in-process through the account and entry stores, then goes back to the program to change the
 * password and verify the result.
 */
#include "accounts/AccountStore.h"
#include "entries/EntryStore.h"
#include "tests/support/TempWorkdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int code;
    QString out;
    QString err;
};

CliRun lrvzq(const QStringList &args, const QByteArray &stdinText = {})
{
    QProcess p;
    // The program is started from the test binary's own directory, so both have to be built into
    // the same place.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lrvzq"), args);
    p.write(stdinText);
    // Ends the child's input after the given text, so a read for a further line gets end of file
    // instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CliUser, AddsAndListsAccounts)
{
    lrvzq::test::TempWorkdir tmp;
    const QString work = tmp.path() + QStringLiteral("work");
    const QStringList base{QStringLiteral("--workdir"), work, QStringLiteral("user")};
    // The second input line must not make the command fail: one line is the whole password.
    EXPECT_EQ(
        lrvzq(base + QStringList{QStringLiteral("add"), QStringLiteral("zora")}, "pw123\nignored\n")
            .code,
        0);
    EXPECT_EQ(
        lrvzq(base + QStringList{QStringLiteral("add"), QStringLiteral("adam")}, "pw456\n").code,
        0);
    const CliRun list = lrvzq(base + QStringList{QStringLiteral("list")});
    EXPECT_EQ(list.code, 0);
    // zora was added first, so this order shows that the list is sorted by name and not by
    // creation.
    EXPECT_EQ(list.out, QStringLiteral("adam\nzora\n"));
    EXPECT_EQ(QFile::permissions(work + QStringLiteral("/zora")) & QFileDevice::ReadOther, 0);
}

TEST(CliUser, RefusesBadNamesWithTheReason)
{
    lrvzq::test::TempWorkdir tmp;
    const QString work = tmp.path() + QStringLiteral("work");
    const QStringList base{QStringLiteral("--workdir"), work, QStringLiteral("user"),
                           QStringLiteral("add")};
    // Joined to the working directory, this name would lead to a folder beside it, which is the
    // path checked below.
    const CliRun traversal = lrvzq(base + QStringList{QStringLiteral("../escape")}, "pw123\n");
    EXPECT_EQ(traversal.code, 2);
    EXPECT_TRUE(traversal.err.contains(QStringLiteral("must not contain")));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("escape")));
    // Two characters, one below the minimum. The refusal must leave the name free: the next add of
    // abc succeeds, and only the one after it meets an existing account.
    const CliRun shortPw = lrvzq(base + QStringList{QStringLiteral("abc")}, "pw\n");
    EXPECT_EQ(shortPw.code, 2);
    EXPECT_TRUE(shortPw.err.contains(QStringLiteral("at least 3")));
    EXPECT_EQ(lrvzq(base + QStringList{QStringLiteral("abc")}, "pw123\n").code, 0);
    const CliRun again = lrvzq(base + QStringList{QStringLiteral("abc")}, "pw123\n");
    EXPECT_EQ(again.code, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists")));
}

// A diary of a thousand entries, each written by the entry store, moves to the new password as a
// whole: afterwards every entry verifies under it.
TEST(CliUser, PasswdRewritesEveryEntryOfALargeDiary)
{
    lrvzq::test::TempWorkdir tmp;
    const QString work = tmp.mkdir(QStringLiteral("work/"));
    const QStringList base{QStringLiteral("--workdir"), work};
    ASSERT_EQ(lrvzq(base + QStringList{"user", "add", "anna"}, "old123\n").code, 0);
    lrvzq::LoggedInUser user;
    ASSERT_EQ(lrvzq::checkUserPassword(work, "anna", "old123", user), lrvzq::LoginResult::Ok);
    const lrvzq::EntryStore store(user);
    for (int i = 0; i < 1000; ++i) {
        // Up to three entries a day, so that numbering within a day is rewritten too.
        const QDate date = QDate(2015, 1, 1).addDays(i / 3);
        lrvzq::OpenedDiary state;
        state.title = QStringLiteral("Entry %1").arg(i);
        QString error;
        const QByteArray body = "{\\rtf1\\ansi Entry " + QByteArray::number(i) + "\\par}";
        // The entry number is i % 3 and the day offset i / 3: i = 5 is entry 2 on 2 January 2015,
        // and i = 999 is entry 0, alone on its day, 333 days after the first.
        ASSERT_TRUE(store.saveEntry(i % 3, date, body, lrvzq::EntryInfo::DefaultBackground, -1,
                                    state, &error))
            << error.toStdString();
    }

    const QStringList verify{"entry", "verify", "--user", "anna"};
    // The old password is read first, then the new one.
    const CliRun changed = lrvzq(base + QStringList{"user", "passwd", "anna"}, "old123\nnew456\n");
    ASSERT_EQ(changed.code, 0) << changed.err.toStdString();
    EXPECT_EQ(changed.out, QStringLiteral("password changed for anna\n"));
    const CliRun verified = lrvzq(base + verify, "new456\n");
    EXPECT_EQ(verified.code, 0) << verified.out.left(2000).toStdString();
    EXPECT_EQ(verified.out, QStringLiteral("1000 entries checked, 0 with problems\n"));
    // The old password has to stop working as well, or a diary left unchanged could go unnoticed.
    EXPECT_EQ(lrvzq(base + verify, "old123\n").code, 1);
}

} // namespace
