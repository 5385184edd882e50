/*
 * Checks where the helper programs are looked for and how they are started, with small shell
 * scripts in a temporary folder taking their place. writeRecorder creates such a script, a launch
 * function runs it as a separate process, and waitForFile polls for the record the script leaves
 * behind. The record is then compared with the arguments and input that were passed. The child
 * runs on its own, so the record may be read only after that wait.
 */
#include "editing/Companions.h"
#include "tests/support/TempWorkdir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

using namespace lrvzq;
using namespace lrvzq::editing;

namespace {

// A stand-in program that records its arguments and the first line of its input.
QString writeRecorder(const test::TempWorkdir &dir, const QString &relative, bool readsInput)
{
    const QString out = dir.path() + QStringLiteral("record.txt");
    const QString input = readsInput ? QStringLiteral("IFS= read -r line\n") : QString();
    // The script writes record.txt.part first and renames it with mv, so the waiting test sees
    // record.txt only once it is complete.
    const QString path = dir.writeFile(
        relative, (QStringLiteral("#!/bin/sh\n") + input
                   + QStringLiteral("printf 'args=%s|\\nstdin=%s\\n' \"$*\" \"$line\" > '%1.part'\n"
                                    "mv '%1.part' '%1'\n"))
                      .arg(out)
                      .toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return out;
}

QByteArray waitForFile(const QString &path)
{
    // After ten seconds the loop ends even without the file, and the caller's comparison decides
    // the result.
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return test::TempWorkdir::readFile(path);
}

} // namespace

TEST(Companions, ProgramsLieBesideTheDiary)
{
    test::TempWorkdir dir;
    const QString curdir = dir.path();
    EXPECT_EQ(importerExtProgram(curdir), curdir + QStringLiteral("lrvzq_importer_ext"));
    EXPECT_EQ(importerProgram(curdir), curdir + QStringLiteral("lrvzq_importer"));
    EXPECT_EQ(updaterProgram(curdir), curdir + QStringLiteral("webupdate/lrvzq_web"));
    dir.writeFile(QStringLiteral("webupdate/lrvzq_web2"), "x");
    // lrvzq_web2 is preferred as soon as it exists; before that the path of lrvzq_web is returned
    // although no such file was created.
    EXPECT_EQ(updaterProgram(curdir), curdir + QStringLiteral("webupdate/lrvzq_web2"));
}

TEST(Companions, MissingOrNotExecutableProgramIsNotInstalled)
{
    test::TempWorkdir dir;
    EXPECT_EQ(launchDetached(dir.path() + QStringLiteral("lrvzq_importer_ext")),
              LaunchResult::NotInstalled);
    const QString plain = dir.writeFile(QStringLiteral("lrvzq_importer"), "#!/bin/sh\n");
    EXPECT_EQ(launchWithPassword(plain, QStringLiteral("anna"), QStringLiteral("pw")),
              LaunchResult::NotInstalled);
}

TEST(Companions, DetachedProgramGetsItsArgumentsUnchanged)
{
    test::TempWorkdir dir;
    const QString out = writeRecorder(dir, QStringLiteral("lrvzq_importer_ext"), false);
    // Shell characters in an argument stay one plain argument.
    ASSERT_EQ(launchDetached(dir.path() + QStringLiteral("lrvzq_importer_ext"),
                             {QStringLiteral("a b;$(x)")}),
              LaunchResult::Started);
    // The bar marks where the arguments end, so an added trailing blank would show.
    EXPECT_EQ(waitForFile(out), QByteArray("args=a b;$(x)|\nstdin=\n"));
}

TEST(Companions, ImporterGetsTheUserAsArgumentAndThePasswordOnItsInput)
{
    test::TempWorkdir dir;
    const QString out = writeRecorder(dir, QStringLiteral("lrvzq_importer"), true);
    const QString password = QStringLiteral("s3cret \"quoted\" ä");
    ASSERT_EQ(launchWithPassword(dir.path() + QStringLiteral("lrvzq_importer"),
                                 QStringLiteral("Anna Maria"), password),
              LaunchResult::Started);
    const QByteArray record = waitForFile(out);
    EXPECT_EQ(record, QByteArray("args=Anna Maria|\nstdin=") + password.toUtf8() + '\n');
    // Other processes can read a program's arguments from the process list, so the password has to
    // stay out of them.
    EXPECT_FALSE(record.contains("args=Anna Maria s3cret"));
    // The launcher frees its process object once the importer has ended.
    QTest::qWait(500);
    // Carries out deletions requested with deleteLater, which a plain processEvents call can leave
    // pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
