// The installed tree (cmake --install into a temporary prefix) holds everything the programs load,
// the launchers lead into the program directory, and the diary started through its launcher takes
// the standard layout and leaves the installed tree untouched.

#include "startup/ShippedPictures.h"
#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <climits>
#include <memory>

#include <unistd.h>

using lrvzq::test::TempWorkdir;

namespace {

const QString kDesktopId = QStringLiteral("example.lorvenda_zq.LorvendaZQ");

class InstallLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_root = std::make_unique<QTemporaryDir>();
        QProcess install;
        install.start(QStringLiteral(LRVZQ_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(LRVZQ_BUILD_DIR),
                       QStringLiteral("--prefix"), s_root->path() + QStringLiteral("/usr")});
        install.waitForFinished(120000);
        s_installLog = QString::fromLocal8Bit(install.readAll());
        s_installed = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    static QString prefix() { return s_root->path() + QStringLiteral("/usr/"); }
    static QString programDir() { return prefix() + QStringLiteral("lib/lorvenda-zq/"); }

    // Every path below the prefix with its size and modification time.
    static QStringList snapshot()
    {
        QStringList rows;
        QDirIterator it(prefix(),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            rows << QStringLiteral("%1 %2 %3")
                        .arg(fi.filePath())
                        .arg(fi.size())
                        .arg(fi.lastModified().toMSecsSinceEpoch());
        }
        rows.sort();
        return rows;
    }

    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline QString s_installLog;
    static inline bool s_installed = false;
};

// Every shipped file (pictures, smileys, languages with their help pages, book designs, print
// headers) lies in the program directory as in the source tree, beside the programs.
TEST_F(InstallLayout, ProgramDirectoryHoldsTheShippedDataAndPrograms)
{
    const QDir data(QStringLiteral(LRVZQ_DATA_DIR));
    QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QFileInfo source(it.next());
        const QString relative = data.relativeFilePath(source.filePath());
        if (relative == QLatin1String("CMakeLists.txt")) {
            EXPECT_FALSE(QFileInfo::exists(programDir() + relative));
            continue;
        }
        ++files;
        const QFileInfo installed(programDir() + relative);
        EXPECT_TRUE(installed.isFile()) << relative.toStdString();
        EXPECT_EQ(installed.size(), source.size()) << relative.toStdString();
    }
    EXPECT_GT(files, 0);

    for (const QLatin1String picture : lrvzq::pics::kAll)
        EXPECT_TRUE(QFileInfo(programDir() + QStringLiteral("pics/") + picture).isFile())
            << picture.data();
    for (const char *lang : {"lang/en_UK.xml", "lang/de_DE.xml", "default_printheader.rtf",
                             "default_printheader_de_DE.rtf"})
        EXPECT_TRUE(QFileInfo(programDir() + QLatin1String(lang)).isFile()) << lang;
    for (const char *program : {"lorvenda_zq", "lrvzq", "lrvzq_service", "lrvzq_importer_ext",
                                "lrvzq_importer", "webupdate/lrvzq_web"})
        EXPECT_TRUE(QFileInfo(programDir() + QLatin1String(program)).isExecutable()) << program;

    // Either file would move the accounts into the program directory.
    EXPECT_FALSE(QFileInfo::exists(programDir() + QStringLiteral("newpath.ini")));
    EXPECT_FALSE(QFileInfo::exists(programDir() + QStringLiteral("users")));
}

// The launchers are relative links, so that the tree works under any prefix, and a program started
// through one finds its data: lrvzq prints its texts, and the diary seeds the user's languages and
// book designs from the program directory.
TEST_F(InstallLayout, LaunchersLeadIntoTheProgramDirectory)
{
    for (const auto &[link, program] :
         {std::pair{"lorvenda-zq", "lorvenda_zq"}, std::pair{"lrvzq", "lrvzq"}}) {
        const QByteArray path = QFile::encodeName(prefix() + QStringLiteral("bin/") + link);
        char target[PATH_MAX] = {};
        ASSERT_GT(::readlink(path.constData(), target, sizeof target - 1), 0) << link;
        EXPECT_STREQ(target, qPrintable(QStringLiteral("../lib/lorvenda-zq/") + program));
        EXPECT_EQ(QFileInfo(QFile::decodeName(path)).canonicalFilePath(),
                  QFileInfo(programDir() + QLatin1String(program)).canonicalFilePath());
    }

    QProcess lrvzq;
    lrvzq.start(prefix() + QStringLiteral("bin/lrvzq"), {QStringLiteral("--help")});
    ASSERT_TRUE(lrvzq.waitForFinished(30000));
    EXPECT_EQ(lrvzq.exitCode(), 0);
    EXPECT_TRUE(lrvzq.readAllStandardOutput().startsWith("usage: lrvzq"));
}

// Started through its launcher with nothing of its own in the program directory, the diary keeps
// the accounts in the user's data folder and copies its languages and designs there, and writes
// nothing below the prefix.
TEST_F(InstallLayout, DiaryTakesTheStandardLayoutAndWritesNothingIntoTheTree)
{
    TempWorkdir t;
    const QStringList before = snapshot();
    const QString common = t.path() + QStringLiteral("commonappdata/Lorvenda ZQ/");
    QProcess diary;
    diary.setProcessChannelMode(QProcess::ForwardedChannels);
    diary.start(prefix() + QStringLiteral("bin/lorvenda-zq"), {QStringLiteral("-ENG")});
    ASSERT_TRUE(diary.waitForStarted());
    bool seeded = false;
    for (int i = 0; i < 300 && !seeded && diary.state() == QProcess::Running; ++i) {
        seeded = QFileInfo::exists(common + QStringLiteral("Languages/de_DE.xml"))
                 && QFileInfo::exists(t.path() + QStringLiteral("appdata/Lorvenda ZQ"));
        QThread::msleep(100);
    }
    QThread::msleep(1000); // the start goes on to its first window
    const bool running = diary.state() == QProcess::Running;
    diary.kill();
    diary.waitForFinished();
    EXPECT_TRUE(seeded);
    EXPECT_TRUE(running);
    EXPECT_TRUE(QFileInfo::exists(common + QStringLiteral("Languages/en_UK.xml")));
    EXPECT_FALSE(QDir(common + QStringLiteral("Diaries/")).isEmpty());
    EXPECT_EQ(snapshot(), before);
}

// The desktop entry names a launcher and an icon that are installed; AppStream data, man page and
// the Debian documentation files are in place.
TEST_F(InstallLayout, DesktopIntegrationFilesMatchTheTree)
{
    const QString desktop = prefix() + QStringLiteral("share/applications/") + kDesktopId
                            + QStringLiteral(".desktop");
    QSettings entry(desktop, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    const QString exec = entry.value(QStringLiteral("Exec")).toString();
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    ASSERT_FALSE(exec.isEmpty()) << desktop.toStdString();
    EXPECT_TRUE(QFileInfo(prefix() + QStringLiteral("bin/") + exec.section(QLatin1Char(' '), 0, 0))
                    .isExecutable());
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(QFileInfo::exists(
            prefix() + QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon)))
            << size;

    QFile metainfo(prefix() + QStringLiteral("share/metainfo/") + kDesktopId
                   + QStringLiteral(".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(metainfo.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<launchable type=\"desktop-id\">") + kDesktopId
                             + QStringLiteral(".desktop</launchable>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<icon type=\"stock\">") + icon));

    for (const char *file :
         {"share/man/man1/lrvzq.1.gz", "share/man/man1/lorvenda-zq.1.gz",
          "share/doc/lorvenda-zq/copyright", "share/doc/lorvenda-zq/changelog.gz"})
        EXPECT_GT(QFileInfo(prefix() + QLatin1String(file)).size(), 0) << file;
}

} // namespace
