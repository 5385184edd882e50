/*
 * Operates the backup dialogs with simulated clicks and keys and checks both what they show and
 * what reaches the job file and the archives. The fixture provides a logged-in user with three
 * entries; click() and type() find widgets by object name, and PromptLog records the messages that
 * would otherwise be shown. The last test installs the backup part into a host that stands for the
 * main window and calls its closing steps.
 */
#include "backup/ui/BackupPart.h"
#include "backup/ui/Tbackup1.h"
#include "backup/ui/Tbackup_overview1.h"
#include "backup/ui/Tbackup_progressDialog1.h"

#include "backup/BackupArchive.h"
#include "document/DiaryDocument.h"
#include "lang/Messages.h"
#include "platform/ui/Prompt.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/PromptLog.h"
#include "tests/support/TestHost.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace lrvzq {
namespace {

using namespace lrvzq::test;

// An ASSERT cannot be used in a function that returns a value, so a missing widget is recorded
// here and the null pointer passed on; click() and type() stop on it.
template<typename T = QWidget> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void click(QWidget *parent, const char *name)
{
    QAbstractButton *b = child<QAbstractButton>(parent, name);
    ASSERT_NE(b, nullptr);
    // A real mouse event, unlike calling click slots directly, has no effect on a disabled button.
    // Pending events are then handled, so the result can be checked at once.
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

void type(QWidget *parent, const char *name, const QString &text)
{
    QLineEdit *edit = child<QLineEdit>(parent, name);
    ASSERT_NE(edit, nullptr);
    // Old text is removed first, so an empty text clears the field. The rest is typed key by key,
    // as a user would.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class BackupUi : public ::testing::Test
{
protected:
    // The order matters: anna is created inside t, and store is built from anna.
    TempWorkdir t;
    LoggedInUser anna = makeUser(t, QStringLiteral("anna"), QStringLiteral("pw"));
    EntryStore store{anna};
    QString target = t.mkdir(QStringLiteral("backups/"));

    void SetUp() override
    {
        // The log is shared by all tests in the process, and the message counts below rely on it
        // starting empty.
        PromptLog::clear();
        Tbackup_progressDialog1::setFailureDisplayTime(10);
        saveText(store, QDate(2013, 5, 12), 0, QStringLiteral("may twelfth"));
        saveText(store, QDate(2013, 5, 20), 0, QStringLiteral("may twentieth"));
        saveText(store, QDate(2013, 6, 1), 0, QStringLiteral("june"));
    }
    // An answer that was queued but not used must not reply to a prompt of the next test.
    void TearDown() override { ui::Prompt::clearQueue(); }
};

TEST_F(BackupUi, WizardChecksInOrderAndAddsTheJob)
{
    Tbackup1 wizard(anna.userdir, target);
    wizard.show();
    // Nothing is chosen yet, so Next reports the missing mode. Each later Next reports the next
    // missing choice in the same way.
    click(&wizard, "btn_next");
    click(&wizard, "tile_time");
    click(wizard.openPanel(), "option_second");
    type(wizard.openPanel(), "edit_days", QString());
    click(wizard.openPanel(), "btn_apply"); // empty: not a number, the panel stays
    ASSERT_NE(wizard.openPanel(), nullptr);
    type(wizard.openPanel(), "edit_days", QStringLiteral("3"));
    click(wizard.openPanel(), "btn_apply");
    EXPECT_EQ(wizard.openPanel(), nullptr);
    click(&wizard, "btn_next");
    click(&wizard, "tile_entries");
    // Applied without choosing anything: the panel's initial choice counts and is stored as
    // entriesToSave 0.
    click(wizard.openPanel(), "btn_apply");
    click(&wizard, "btn_next");
    click(&wizard, "tile_target");
    type(wizard.openPanel(), "edit_target", anna.userdir + QStringLiteral("5.12.2013"));
    click(wizard.openPanel(), "btn_apply"); // inside the diary: refused
    // target ends with a slash, which is cut off here to see the dialog put it back.
    type(wizard.openPanel(), "edit_target", target.chopped(1));
    click(wizard.openPanel(), "btn_apply");
    // All three choices are made, so this Next opens the name panel by itself.
    click(&wizard, "btn_next");
    ASSERT_NE(wizard.openPanel(), nullptr);
    EXPECT_EQ(wizard.openPanel()->kind(), BackupPanel::Name);
    click(wizard.openPanel(), "btn_apply"); // empty name refused
    type(wizard.openPanel(), "edit_name", QStringLiteral("Every 3"));
    click(wizard.openPanel(), "btn_apply");
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    const QStringList messages = PromptLog::messages();
    // Three messages come from Next and one from success. The others are the refusals in between:
    // 1 for the empty days, 4 for the target inside the diary and 5 for the empty name.
    ASSERT_EQ(messages.size(), 7) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], msg(MSG_SELECTBACKUPMODE));
    EXPECT_EQ(messages[2], msg(MSG_SELECTBACKUPFILES));
    EXPECT_EQ(messages[3], msg(MSG_SELECTBACKUPTARGETDIR));
    EXPECT_EQ(messages[6], msg(MSG_BACKUPJOBADDED));

    const JobInfo job = backupjobs::readBackupJob(anna.userdir, QStringLiteral("Every 3"));
    EXPECT_EQ(job.mode, 1);
    EXPECT_EQ(job.days, 3);
    EXPECT_EQ(job.entriesToSave, 0);
    EXPECT_EQ(job.targetDir, target); // the final separator added
    EXPECT_TRUE(job.isNeverBackedUp());
}

TEST_F(BackupUi, OverviewShowsEditsDeletesAndRestores)
{
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("Year", 1, 7, target, 1, 2013)));
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("Other", 0, -1, target)));
    Tbackup_overview1 overview(anna.userdir);
    overview.show();
    EXPECT_EQ(child<QLabel>(&overview, "value_time")->text(),
              QStringLiteral("Run backup every 7 days"));
    EXPECT_EQ(child<QLabel>(&overview, "value_entries")->text(),
              QStringLiteral("Backup entries of 2013"));
    EXPECT_EQ(child<QLabel>(&overview, "value_last")->text(), QStringLiteral("Never"));
    // No archive has been written for this job yet, so there is nothing to restore from.
    EXPECT_FALSE(child<QPushButton>(&overview, "btn_restore")->isEnabled());

    click(&overview, "edit_time");
    click(overview.openPanel(), "btn_apply"); // the panel starts at "on quitting"
    // Applying a panel writes the job file at once; the overview has no separate save step.
    EXPECT_EQ(backupjobs::readBackupJob(anna.userdir, "Year").mode, 0);
    EXPECT_EQ(child<QLabel>(&overview, "value_time")->text(),
              QStringLiteral("Do backup on quitting Lorvenda ZQ"));

    // An archive makes restoring possible; a deleted month comes back.
    ASSERT_EQ(backuparchive::writeArchive(overview.selectedJob(), anna.userdir, 1).status,
              backuparchive::WriteStatus::Written);
    // The archive was written behind the dialog's back, so it must look again. Row 0 is already
    // current and selecting it alone would signal no change, hence the detour over row 1.
    overview.hide();
    overview.show();
    child<QListWidget>(&overview, "jobList")->setCurrentRow(1);
    child<QListWidget>(&overview, "jobList")->setCurrentRow(0);
    ASSERT_TRUE(child<QPushButton>(&overview, "btn_restore")->isEnabled());
    EXPECT_TRUE(child<QLabel>(&overview, "value_size")->text().contains(QLatin1String("KByte")));
    // Two days are now missing and, below, a third differs from the archive. Missing days come
    // back without a question; the existing one needs an answer.
    ASSERT_TRUE(QDir(anna.userdir + QStringLiteral("5.12.2013")).removeRecursively());
    ASSERT_TRUE(QDir(anna.userdir + QStringLiteral("5.20.2013")).removeRecursively());
    saveText(store, QDate(2013, 6, 1), 0, QStringLiteral("june changed"));
    // Queued before the click, because the question is asked while the click is being handled.
    ui::Prompt::queueAnswer(QMessageBox::YesToAll);
    PromptLog::clear();
    click(&overview, "btn_restore");
    EXPECT_EQ(dayBodies(store, QDate(2013, 5, 12)).value(0),
              QString::fromLatin1(rtfBody("may twelfth")));
    EXPECT_EQ(dayBodies(store, QDate(2013, 6, 1)).value(0), QString::fromLatin1(rtfBody("june")));
    // Just one message, and it names June 1: the two missing days raised no question.
    ASSERT_EQ(PromptLog::messages().size(), 1) << PromptLog::messages().join('\n').toStdString();
    EXPECT_TRUE(PromptLog::messages().first().contains(
        QLocale().toString(QDate(2013, 6, 1), QLocale::LongFormat)));

    click(&overview, "btn_delete");
    EXPECT_EQ(backupjobs::listBackupJobs(anna.userdir), QStringList{QStringLiteral("Other")});
    EXPECT_EQ(child<QListWidget>(&overview, "jobList")->count(), 1);
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("Year.zqb"))); // the archive stays
    // This was the last job, so the details disappear and Delete is switched off.
    click(&overview, "btn_delete");
    EXPECT_FALSE(child<QLabel>(&overview, "value_time")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&overview, "btn_delete")->isEnabled());
}

// The window side as the backup part sees it: its ribbon actions and its closing step.
class BackupHost : public TestHost
{
public:
    std::map<QString, QAction *> actions;
    // Sorted by order number, and several steps may share one; those then run in the order they
    // were added.
    std::multimap<int, std::function<void()>> closing;
    QAction *quick = nullptr;

    void addRibbonAction(const QString &, const QString &, const QString &, QAction *a) override
    {
        // Kept by object name, so a test can fetch an action without searching a real ribbon.
        actions[a->objectName()] = a;
    }
    void addQuickAccessAction(QAction *a) override { quick = a; }
    void addClosingStep(int order, std::function<void()> step) override
    {
        closing.emplace(order, std::move(step));
    }
    void close()
    {
        for (auto &[order, step] : closing)
            step();
    }
};

// Counts the progress dialogs that appear.
class ProgressWatch : public QObject
{
public:
    int shown = 0;
    // A filter on the application sees the events of all widgets, which catches a dialog the test
    // holds no pointer to.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("backup_progressDialog1"))
            ++shown;
        // False passes the event on, so watching changes nothing.
        return false;
    }
};

TEST_F(BackupUi, DueJobsRunAtCloseWithProgressAndFailuresDoNotBlock)
{
    BackupHost host;
    host.doc.logIn(anna);
    installBackup(host);
    ASSERT_TRUE(host.actions.count(QStringLiteral("backup_add_job1")));
    ASSERT_NE(host.quick, nullptr);
    // The user has no jobs yet, so there is nothing to list.
    EXPECT_FALSE(host.actions[QStringLiteral("backup_list_jobs1")]->isEnabled());

    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("At close", 0, -1, target)));
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, makeJob("Every 3", 1, 3, target)));
    JobInfo recent = makeJob("Recent", 1, 3, target);
    ASSERT_TRUE(backupjobs::addBackupJob(anna.userdir, recent));
    // Adding ignores lastBackup, so the date needs an update afterwards. With a run today and an
    // interval of 3 days this job is not due.
    recent.lastBackup = QDateTime::currentDateTime();
    ASSERT_TRUE(backupjobs::updateBackupJob(anna.userdir, recent));
    // A target that is a file where the folder should be: that job fails, the others run.
    t.writeFile(QStringLiteral("notafolder/Broken.zqb/x"), "x");
    ASSERT_TRUE(backupjobs::addBackupJob(
        anna.userdir, makeJob("Broken", 0, -1, t.path() + QStringLiteral("notafolder/"))));

    // The closing step works only while the window is visible, as the end of this test shows.
    host.window.show();
    ProgressWatch watch;
    host.close();
    // Three jobs are due, but they share a single progress dialog.
    EXPECT_EQ(watch.shown, 1);
    EXPECT_TRUE(host.window.isEnabled());
    // The space of "At close" is dropped from the file name.
    EXPECT_EQ(sevenZipPaths(target + QStringLiteral("Atclose.zqb")).size(), 9);
    EXPECT_EQ(sevenZipPaths(target + QStringLiteral("Every3.zqb")).size(), 9);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("Recent.zqb")));
    EXPECT_EQ(backupjobs::readBackupJob(anna.userdir, "Every 3").lastBackup.date(),
              QDate::currentDate());
    // A failed job keeps its "never" mark and therefore stays due for the next close.
    EXPECT_TRUE(backupjobs::readBackupJob(anna.userdir, "Broken").isNeverBackedUp());
    EXPECT_TRUE(PromptLog::messages().isEmpty()); // nothing waited for an answer

    // A hidden window (the login was abandoned) runs nothing.
    host.window.hide();
    // This job is due at every close, so its archive would reappear if the hidden window ran
    // anything.
    ASSERT_TRUE(QFile::remove(target + QStringLiteral("Atclose.zqb")));
    host.close();
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("Atclose.zqb")));
}

} // namespace
} // namespace lrvzq
