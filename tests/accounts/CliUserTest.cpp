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
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lrvzq"), args);
    p.write(stdinText);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CliUser, AddsAndListsAccounts)
{
    lrvzq::test::TempWorkdir tmp;
    const QString work = tmp.path() + QStringLiteral("work");
    const QStringList base{QStringLiteral("--workdir"), work, QStringLiteral("user")};
    EXPECT_EQ(lrvzq(base + QStringList{QStringLiteral("add"), QStringLiteral("zora")}, "pw123\nignored\n").code, 0);
    EXPECT_EQ(lrvzq(base + QStringList{QStringLiteral("add"), QStringLiteral("adam")}, "pw456\n").code, 0);
    const CliRun list = lrvzq(base + QStringList{QStringLiteral("list")});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, QStringLiteral("adam\nzora\n"));
    EXPECT_EQ(QFile::permissions(work + QStringLiteral("/zora")) & QFileDevice::ReadOther, 0);
}

TEST(CliUser, RefusesBadNamesWithTheReason)
{
    lrvzq::test::TempWorkdir tmp;
    const QString work = tmp.path() + QStringLiteral("work");
    const QStringList base{QStringLiteral("--workdir"), work, QStringLiteral("user"), QStringLiteral("add")};
    const CliRun traversal = lrvzq(base + QStringList{QStringLiteral("../escape")}, "pw123\n");
    EXPECT_EQ(traversal.code, 2);
    EXPECT_TRUE(traversal.err.contains(QStringLiteral("must not contain")));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("escape")));
    const CliRun shortPw = lrvzq(base + QStringList{QStringLiteral("abc")}, "pw\n");
    EXPECT_EQ(shortPw.code, 2);
    EXPECT_TRUE(shortPw.err.contains(QStringLiteral("at least 3")));
    EXPECT_EQ(lrvzq(base + QStringList{QStringLiteral("abc")}, "pw123\n").code, 0);
    const CliRun again = lrvzq(base + QStringList{QStringLiteral("abc")}, "pw123\n");
    EXPECT_EQ(again.code, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists")));
}

} // namespace
