/*
 * Runs the lrvzq program as a separate process and checks what its caller sees: exit code,
 * standard output, standard error and the files left behind. Most tests prepare files in a
 * temporary directory of their own, start the tool through one helper and compare the result with
 * the reference cipher model or with fixed text. The tests for a full output device and for core
 * dumps drive the process themselves, because they need a redirected output or a look at the tool
 * while it is running. The expected codes are 0 for success, 1 for output that cannot be written
 * and 2 for a call that is refused.
 */
#include "crypto/CipherKey.h"
#include "tests/crypto/ReferenceBlowfish.h"
#include "tests/platform/UmaskGuard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace {

// The exit code stays -1 if the program did not start or crashed, so such a run matches none of
// the expected codes.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program can be replaced so that a copy of the tool in another directory can be run.
CliRun lrvzq(const QStringList &args, const QByteArray &stdinBytes = {},
             const QString &program = QStringLiteral(LRVZQ_CLI_PATH))
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return {};
    p.write(stdinBytes);
    // Commands that read standard input up to its end would otherwise keep waiting.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A file that cannot be opened gives the same empty result as an empty file; where the difference
// matters the tests ask QFile::exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a new directory, which is removed together with the fixture.
class CryptCli : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The file is closed on return, so its bytes are on disk before the tool starts. A failed
    // ASSERT leaves only this helper; the calling test goes on but is marked as failed.
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(CryptCli, FileRoundTripWithDefaultKey)
{
    QByteArray plain;
    // A period of 251 does not line up with blocks of 8 or with 8192 bytes, so swapped or repeated
    // parts are noticed: byte 0 is 0, but byte 8192 is 160. The three extra bytes make a partial
    // last block.
    for (int i = 0; i < 8192 + 3; ++i)
        plain.append(char(i % 251));
    {
        QFile f(path("plain.rtf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plain);
    }
    CliRun r = lrvzq({"crypt", "encrypt-file", path("plain.rtf"), path("diary0.zqd")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray key8 = reference::keyTextBytes(lrvzq::defaultCipherKeyText()).left(8);
    // The whole file is compared, so nothing but the ciphertext may be in it.
    EXPECT_EQ(readAll(path("diary0.zqd")), reference::cbcWithTail(key8, plain));

    r = lrvzq({"crypt", "decrypt-file", path("diary0.zqd"), path("back.rtf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readAll(path("back.rtf")), plain);
    // A diary decrypted into a new file is for its owner only, whatever the umask.
    EXPECT_EQ(QFile::permissions(path("back.rtf")) & 0x0077, QFileDevice::Permissions());
}

TEST_F(CryptCli, StringRoundTripStripsOneNewline)
{
    const QString text = QStringLiteral("Größe – 日記 🙂");
    CliRun enc = lrvzq({"crypt", "encrypt-string"}, text.toUtf8() + "\n");
    ASSERT_EQ(enc.exitCode, 0) << enc.err.toStdString();
    ASSERT_TRUE(enc.out.endsWith('\n'));
    // Each UTF-16 unit takes two bytes, and Base64 makes four characters of every three bytes
    // begun. The text has 13 units, as the emoji takes two: 26 bytes, (26 + 2) / 3 = 9 groups, 36
    // characters.
    EXPECT_EQ(enc.out.trimmed().size(), 4 * ((text.size() * 2 + 2) / 3));

    CliRun dec = lrvzq({"crypt", "decrypt-string"}, enc.out);
    ASSERT_EQ(dec.exitCode, 0) << dec.err.toStdString();
    // decrypt-string ends its output with a newline of its own, which is why one is added to the
    // expected text.
    EXPECT_EQ(QString::fromUtf8(dec.out), text + QLatin1Char('\n'));

    // Only one newline is stripped: the second one is part of the text.
    CliRun enc2 = lrvzq({"crypt", "encrypt-string"}, "a\n\n");
    CliRun dec2 = lrvzq({"crypt", "decrypt-string"}, enc2.out);
    // Encryption removes one of the two newlines and encrypts "a" with the other; decryption
    // prints that and adds its own, so two come out again.
    EXPECT_EQ(dec2.out, QByteArray("a\n\n"));
}

TEST_F(CryptCli, DigestForms)
{
    {
        QFile f(path("abc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    CliRun r = lrvzq({"digest", "md5hex", path("abc")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("900150983cd24fb0d6963f7d28e17f72\n"));
    r = lrvzq({"digest", "sha1", path("abc")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("16915362"));
    EXPECT_EQ(lrvzq({"digest", "md5", path("abc")}).exitCode, 0);
    // 512 bits are 64 bytes, written as two hex digits each.
    EXPECT_EQ(lrvzq({"digest", "sha512hex", path("abc")}).out.trimmed().size(), 128);
}

TEST_F(CryptCli, UsesKeyTextOfInstallationSettings)
{
    // A copy of the tool with its own program directory and system settings.
    const QString program = path("lrvzq");
    // QFile::copy also copies the permissions, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LRVZQ_CLI_PATH), program));
    {
        // The settings file lies beside the copied program, and the block closes it before the
        // tool starts.
        QFile ini(path("lorvenda_zq_system.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[system]\ncipherkey=Zeta-key-text\n");
    }
    const CliRun r = lrvzq({"crypt", "encrypt-string"}, "geheim", program);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first four characters of the configured text already fill the eight key bytes, so "Zeta"
    // alone gives the expected key.
    const QByteArray key8 = reference::keyTextBytes(QStringLiteral("Zeta")).left(8);
    const QByteArray expected
        = reference::cfb8(key8, reference::keyTextBytes(QStringLiteral("geheim")));
    // Strings go through CFB8 and not through the CBC form used for files, so the ciphertext is as
    // long as the text: 6 characters, 12 bytes, 16 characters of Base64.
    EXPECT_EQ(r.out, expected.toBase64() + '\n');
}

// What is at OUT before decrypt-file runs.
enum class AtOut { Nothing, File, Link, DanglingLink, Folder };

// One state of OUT, with or without --force, and the exit code the tool must return for it.
struct OutCase
{
    const char *name;
    AtOut at;
    bool force;
    int exitCode;
};

// GoogleTest finds this function by the argument's type and uses it to print a parameter; without
// it the raw bytes of the struct would be shown.
void PrintTo(const OutCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parameter comes from WithParamInterface because CryptCli already derives from Test;
// TestWithParam would bring in a second Test base.
class CryptCliOutput : public CryptCli, public ::testing::WithParamInterface<OutCase>
{
protected:
    // Even under the most permissive umask the clear text is for its owner only.
    lrvzq::test::UmaskGuard umask{0};
    const QByteArray plain = "{\\rtf1 Liebes Tagebuch}";

    void prepare(AtOut at)
    {
        // Encrypted by the model and not by the tool, so these cases depend on decryption alone.
        write("in.zqd", reference::cbcWithTail(
                            reference::keyTextBytes(lrvzq::defaultCipherKeyText()).left(8), plain));
        write("victim", "someone else's file");
        ::chmod(QFile::encodeName(path("victim")).constData(), 0644);
        if (at == AtOut::File) {
            // The old file is readable by everyone, so the forced case also shows that the
            // replacement does not keep the old mode.
            write("out", "old");
            ::chmod(QFile::encodeName(path("out")).constData(), 0644);
        } else if (at == AtOut::Link) {
            ASSERT_TRUE(QFile::link(path("victim"), path("out")));
        } else if (at == AtOut::DanglingLink) {
            // The target does not exist. If the tool wrote through the link, "planted" would
            // appear, and the test looks for that.
            ASSERT_TRUE(QFile::link(path("planted"), path("out")));
        } else if (at == AtOut::Folder) {
            ASSERT_TRUE(QDir().mkdir(path("out")));
        }
    }
    // Hidden covers temporary files whose names begin with a dot, and System is needed for links
    // without a target. The list is sorted by name, the order the expected list relies on.
    QStringList names() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

TEST_P(CryptCliOutput, NeverThroughALinkAndNoFileReplacedUnasked)
{
    const OutCase &c = GetParam();
    prepare(c.at);
    const QStringList before = names();
    QStringList args{"crypt", "decrypt-file", path("in.zqd"), path("out")};
    if (c.force)
        args.append("--force");
    const CliRun r = lrvzq(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // Holds for every case, refused or not: the target of the link keeps its content.
    EXPECT_EQ(readAll(path("victim")), QByteArray("someone else's file"));
    EXPECT_FALSE(QFile::exists(path("planted")));
    // No temporary file is left behind, whatever happened.
    QStringList expected = before;
    // Only here does a name get added; a forced replacement leaves the list of names as it was.
    if (c.at == AtOut::Nothing && c.exitCode == 0)
        expected = QStringList{"in.zqd", "out", "victim"};
    EXPECT_EQ(names(), expected);
    if (c.exitCode == 0) {
        EXPECT_EQ(readAll(path("out")), plain);
        // The content alone would also match if it were read through a link, so OUT itself must be
        // a regular entry.
        EXPECT_FALSE(QFileInfo(path("out")).isSymLink());
        EXPECT_EQ(lrvzq::test::modeOf(QFile::encodeName(path("out")).constData()), 0600);
        return;
    }
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    if (c.at == AtOut::File) {
        EXPECT_EQ(readAll(path("out")), QByteArray("old"));
    }
    // A refused link must still be there as a link, not removed or replaced by a file.
    if (c.at == AtOut::Link || c.at == AtOut::DanglingLink) {
        EXPECT_TRUE(QFileInfo(path("out")).isSymLink());
    }
}

// --force permits replacing an ordinary file and nothing more: links and folders are refused with
// it as well. The names become part of the test names, so they must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CryptCliOutput,
                         ::testing::Values(OutCase{"New", AtOut::Nothing, false, 0},
                                           OutCase{"NewWithForce", AtOut::Nothing, true, 0},
                                           OutCase{"ExistingFile", AtOut::File, false, 2},
                                           OutCase{"ExistingFileWithForce", AtOut::File, true, 0},
                                           OutCase{"Link", AtOut::Link, false, 2},
                                           OutCase{"LinkWithForce", AtOut::Link, true, 2},
                                           OutCase{"DanglingLink", AtOut::DanglingLink, false, 2},
                                           OutCase{"DanglingLinkWithForce", AtOut::DanglingLink,
                                                   true, 2},
                                           OutCase{"FolderWithForce", AtOut::Folder, true, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// A result that does not reach standard output (here /dev/full, as on a full disk) is a failure
// with the system's reason, not an exit code 0.
TEST_F(CryptCli, FullStandardOutputFailsWithItsReason)
{
    write("abc", "abc");
    const QList<QStringList> commands{{"crypt", "encrypt-string"},
                                      {"digest", "md5hex", path("abc")}};
    for (const QStringList &args : commands) {
        QProcess p;
        // Every write to /dev/full fails with ENOSPC. Buffered output may meet the error only when
        // it is flushed, so the tool has to check that step too before it reports success.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(LRVZQ_CLI_PATH), args);
        ASSERT_TRUE(p.waitForStarted());
        p.write("geheim\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1) << args.join(' ').toStdString();
        EXPECT_EQ(p.readAllStandardError().toStdString(),
                  std::string("lrvzq: cannot write standard output: ") + std::strerror(ENOSPC)
                      + "\n");
    }
}

// What the kernel holds for the process: the soft and hard limits of core files.
QString coreLimits(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The kernel pads the columns with spaces; simplified() reduces them to one each, which gives
    // a form like "0 0 bytes" for soft limit, hard limit and unit. An empty result means that the
    // process or the line was not found.
    const QString prefix = QStringLiteral("Max core file size ");
    for (const QString &line : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).simplified();
    }
    return {};
}

// The tool switches core dumps off before it reads a password or a secret, whatever the shell
// allowed.
TEST_F(CryptCli, RunsWithoutCoreDumps)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &saved), 0);
    // With a hard limit of 0 the child would inherit zeros anyway, and the test could not tell
    // what the tool did itself.
    if (saved.rlim_max == 0)
        GTEST_SKIP() << "core dumps are off for every test process";
    rlimit allowed = saved;
    // A child inherits the limits of its parent. With the soft limit raised as far as allowed,
    // zeros in the child can only come from the tool.
    allowed.rlim_cur = saved.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &allowed), 0);
    QProcess p;
    p.start(QStringLiteral(LRVZQ_CLI_PATH),
            {QStringLiteral("crypt"), QStringLiteral("encrypt-string")});
    // Kept in a variable and checked only after the old limits are back, since a failing ASSERT
    // would leave the test process with the raised limit.
    const bool started = p.waitForStarted();
    ::setrlimit(RLIMIT_CORE, &saved);
    ASSERT_TRUE(started);
    // It waits for standard input; the limits may change a moment after the start.
    QString limits;
    // Until the tool has set its own limits the inherited ones are shown, so they are read up to
    // 100 times, 20 ms apart, which is about two seconds.
    for (int i = 0; i < 100 && limits != QLatin1String("0 0 bytes"); ++i) {
        limits = coreLimits(p.processId());
        QThread::msleep(20);
    }
    EXPECT_EQ(limits.toStdString(), "0 0 bytes");
    // End of input lets the waiting command finish by itself.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
}

// A call the tool must refuse; "@" in an argument stands for the test's directory, whose name is
// not yet known when the table is built.
struct BadCall
{
    const char *name;
    QStringList args;
};

class CryptCliBadCall : public CryptCli, public ::testing::WithParamInterface<BadCall>
{
};

TEST_P(CryptCliBadCall, ExitsTwoWithOneLine)
{
    QStringList args = GetParam().args;
    // "@missing" becomes a path inside the directory, and "@" alone the directory itself, which is
    // how the folder case is made.
    for (QString &a : args)
        a.replace(QLatin1String("@"), dir.path() + QLatin1Char('/'));
    const CliRun r = lrvzq(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // A refused call must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(path("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CryptCliBadCall,
    ::testing::Values(BadCall{"NoVerb", {"crypt"}},
                      BadCall{"UnknownVerb", {"crypt", "scramble", "@a", "@out"}},
                      BadCall{"MissingOut", {"crypt", "encrypt-file", "@a"}},
                      BadCall{"MissingInput", {"crypt", "decrypt-file", "@missing", "@out"}},
                      BadCall{"UnknownDigest", {"digest", "sha256", "@a"}},
                      BadCall{"DigestMissingFile", {"digest", "sha1", "@missing"}},
                      BadCall{"DigestOfFolder", {"digest", "md5hex", "@"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
