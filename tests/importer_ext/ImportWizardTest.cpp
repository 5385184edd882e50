// The import wizard driven as a user would: folder, files ticked by keys, a wrong and then the
// right password, the import with a refused close, the result lists and Finish.
#include "tests/importer_ext/DtbTestSupport.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PromptLog.h"

#include "importer_ext/ui/Tmain1.h"
#include "lang/Messages.h"
#include "platform/NamedMutex.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace lrvzq;
using namespace lrvzq::test;
using lrvzq::importext::Tmain1;
using lrvzq::ui::Prompt;

namespace {

class ImportWizard : public DtbFixture
{
protected:
    DirectorySet dirs;
    // Counts the calls of the launcher that makeWizard() installs, so a test can tell whether
    // Finish asked for the diary.
    int launches = 0;

    void SetUp() override
    {
        DtbFixture::SetUp();
        dirs.curdir = t.mkdir(QStringLiteral("bin/"));
        dirs.workingdir = workingdir;
        PromptLog::clear();
    }

    std::unique_ptr<Tmain1> makeWizard()
    {
        auto w = std::make_unique<Tmain1>(dirs);
        // Replaces the real start of the diary: the count goes up by one and the result is true,
        // so no process is launched when a test presses Finish.
        w->setDiaryLauncher([this] { return ++launches > 0; });
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // Ticks rows of the file list with the keyboard (rows in list order).
    static void tick(Tmain1 &w, const QStringList &names)
    {
        // Space toggles the current row, so this expects rows that are still unticked; a second
        // call with the same name would untick it. Names that are not in the list are passed over
        // silently.
        auto *list = child<QListWidget>(&w, "digiTBCheckListBox");
        list->setFocus();
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            if (names.contains(list->item(row)->text()))
                QTest::keyClick(list, Qt::Key_Space);
        }
    }

    // Source step to the password step with the given files ticked.
    void toTarget(Tmain1 &w, const QStringList &names)
    {
        // The folder has to be queued before the click, because the dialog takes its answer while
        // the click is being handled. A failed ASSERT in this helper leaves only the helper, not
        // the calling test.
        Prompt::queueFile(exportDir());
        click(&w, "buttonGoOn");
        ASSERT_EQ(w.step(), Tmain1::StepFiles);
        // With no file ticked yet there is nothing to import, so the way forward stays closed
        // until tick() has run.
        EXPECT_FALSE(child<QPushButton>(&w, "buttonGoOn")->isEnabled());
        tick(w, names);
        click(&w, "buttonGoOn");
        ASSERT_EQ(w.step(), Tmain1::StepTarget);
    }
};

TEST_F(ImportWizard, ImportsTheTickedFilesAndListsTheFailedOne)
{
    auto w = makeWizard();
    EXPECT_FALSE(child<QPushButton>(w.get(), "buttonGoBack")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "FinishButton")->isVisible());
    // A cancelled folder dialog leaves the wizard where it was.
    click(w.get(), "buttonGoOn");
    EXPECT_EQ(w->step(), Tmain1::StepSource);

    Prompt::queueFile(exportDir());
    click(w.get(), "buttonGoOn");
    ASSERT_EQ(w->step(), Tmain1::StepFiles);
    auto *files = child<QListWidget>(w.get(), "digiTBCheckListBox");
    ASSERT_EQ(files->count(), 3); // config.xml is not offered
    tick(*w, {"broken.xml", "diary2013.xml", "diary2014.xml"});
    click(w.get(), "buttonGoOn");
    ASSERT_EQ(w->step(), Tmain1::StepTarget);
    // The only account of the fixture is already selected, so the test types a password without
    // choosing a user first.
    EXPECT_EQ(child<QListWidget>(w.get(), "digiTBUserList")->currentItem()->text(),
              QStringLiteral("anna"));
    auto *pw = child<QLineEdit>(w.get(), "digiTBUserPW");
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);

    // Back and forth keeps the ticks.
    click(w.get(), "buttonGoBack");
    EXPECT_EQ(w->step(), Tmain1::StepFiles);
    click(w.get(), "buttonGoOn");
    ASSERT_EQ(w->step(), Tmain1::StepTarget);

    type(w.get(), "digiTBUserPW", QStringLiteral("falsch"));
    enter(w.get(), "digiTBUserPW");
    EXPECT_EQ(w->step(), Tmain1::StepTarget);
    EXPECT_TRUE(PromptLog::messages().contains(msg(MSG_LOGIN_FAILED)));
    // A refused password must stop the wizard before anything is written, so the store still has
    // no day folder.
    EXPECT_EQ(store().countDayFolders(), 0);

    // A close while the import runs is refused.
    bool closeTried = false, stayedOpen = false;
    // The slot runs directly inside the progress bar's value change, that is, in the middle of the
    // import. It acts on value 1 and just once, so the close is tried while work is still left.
    // The two flags are checked after the import, since without closeTried a slot that never ran
    // would go unnoticed.
    QObject::connect(child<QProgressBar>(w.get(), "ProgressBar1"), &QProgressBar::valueChanged,
                     w.get(), [&](int value) {
                         if (value != 1 || closeTried)
                             return;
                         closeTried = true;
                         EXPECT_TRUE(w->importRunning());
                         w->close();
                         stayedOpen = w->isVisible();
                     });
    // The field is emptied first so that the right password is not appended to what the failed
    // attempt may have left there.
    pw->clear();
    type(w.get(), "digiTBUserPW", QStringLiteral("Geheim1"));
    click(w.get(), "buttonGoOn");
    ASSERT_EQ(w->step(), Tmain1::StepFinish);
    EXPECT_TRUE(closeTried);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(PromptLog::messages().last(),
              QStringLiteral("The import is running. Please wait until it has ended."));

    // Of these 40 entries diary2013.xml accounts for 20, as the next test shows. The three ticked
    // files split into two rows in the result list and one in the failure list.
    EXPECT_EQ(w->summary().entriesWritten(), 40);
    EXPECT_EQ(child<QListWidget>(w.get(), "digiTBListBox")->count(), 2);
    auto *failed = child<QListWidget>(w.get(), "digiTBListBoxFail");
    ASSERT_EQ(failed->count(), 1);
    EXPECT_TRUE(failed->item(0)->text().startsWith(QStringLiteral("broken.xml: entry 6")));
    EXPECT_TRUE(child<QLabel>(w.get(), "Label7")->isVisible());
    EXPECT_TRUE(
        child<QLabel>(w.get(), "labelSummary")->text().startsWith(QStringLiteral("40 entries")));
    EXPECT_FALSE(child<QPushButton>(w.get(), "buttonGoBack")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w.get(), "buttonGoOn")->isVisible());
    // The password must not stay in the field once the import is over, even though the wizard is
    // still open.
    EXPECT_TRUE(pw->text().isEmpty());

    click(w.get(), "FinishButton");
    EXPECT_EQ(launches, 1);
    EXPECT_FALSE(w->isVisible());
    expectVerifyPasses();
}

TEST_F(ImportWizard, ASecondImportOfTheSameFileAddsNothing)
{
    // Each round opens a new wizard on the same working directory, so the second round meets the
    // entries of the first. Round 0 writes 20 and finds no duplicates; round 1 writes none and
    // counts all 20 as duplicates. Duplicates are not failures, so the failure list stays hidden
    // both times.
    for (int run = 0; run < 2; ++run) {
        auto w = makeWizard();
        toTarget(*w, {"diary2013.xml"});
        type(w.get(), "digiTBUserPW", QStringLiteral("Geheim1"));
        click(w.get(), "buttonGoOn");
        ASSERT_EQ(w->step(), Tmain1::StepFinish);
        EXPECT_EQ(w->summary().entriesWritten(), run == 0 ? 20 : 0);
        EXPECT_EQ(w->summary().duplicates(), run == 0 ? 0 : 20);
        EXPECT_FALSE(child<QListWidget>(w.get(), "digiTBListBoxFail")->isVisible());
    }
    // Looks at the store itself and not only at the summary: a second copy of this day's entries
    // would give 6 instead of 3.
    EXPECT_EQ(store().countEntriesOfDay(QDate(2013, 5, 1)), 3);
    expectVerifyPasses();
}

TEST_F(ImportWizard, TheDiaryIsStartedOnlyWhenNoneRuns)
{
    // A stand-in diary that leaves a mark when it starts.
    const QString marker = t.path() + QStringLiteral("started");
    // The script touches the marker file, which turns a process start into something the test can
    // see. It needs the execute permission set below before it can be run.
    const QString program
        = t.writeFile(QStringLiteral("bin/lorvenda_zq"),
                      QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // Holding this mutex makes the diary look as if it were running. The block ends its
        // lifetime, so the mutex is free again for the second half of the test.
        const NamedMutex diary(QStringLiteral("LRVZQmainMUTEX"));
        EXPECT_FALSE(Tmain1::startDiaryIfNotRunning(dirs.curdir));
        // A process started by mistake would leave its mark only after a moment, so the absence of
        // the marker is checked after a short wait.
        QTest::qWait(300);
        EXPECT_FALSE(QFile::exists(marker));
    }
    EXPECT_TRUE(Tmain1::startDiaryIfNotRunning(dirs.curdir));
    // The start does not wait for the script, so the marker is polled for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}

} // namespace
