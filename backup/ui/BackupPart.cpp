/*
 * Connects the backup feature to the main window: it creates three actions, opens the wizard and
 * the job list from them, and registers a step that runs the due jobs when the program closes. The
 * action for the job list is enabled only while a user with backup jobs is logged in, and is
 * updated at login and after the wizard.
 */
#include "backup/ui/BackupPart.h"

#include "backup/BackupJobs.h"
#include "backup/cvbackupThread.h"
#include "backup/ui/Tbackup1.h"
#include "backup/ui/Tbackup_overview1.h"
#include "backup/ui/Tbackup_progressDialog1.h"
#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "lang/Translate.h"
#include "settings/UserSettings.h"

#include <QAction>
#include <QStyle>
#include <QWidget>

namespace lrvzq {

namespace {
const QString kMain = QStringLiteral("main");
// After the other parts have let go of the user's files.
constexpr int kBackupClosingOrder = 100;

// The window becomes the parent of the action and so deletes it.
QAction *newAction(QWidget *window, const char *name, const QString &caption,
                   QStyle::StandardPixmap icon)
{
    auto *action = new QAction(caption, window);
    action->setObjectName(QLatin1String(name));
    action->setIcon(window->style()->standardIcon(icon));
    return action;
}

// The jobs of the user logged in, written at close.
void runBackupsAtClose(DiaryHost &host)
{
    DiaryDocument &document = host.document();
    QWidget *window = host.hostWindow();
    const QString userDir = document.user().userdir;
    // Nothing runs for a hidden window or without a login. The job file is looked for last, so the
    // folder is used only when a user is logged in.
    if (!window->isVisible() || !document.isLoggedIn() || !backupjobs::hasBackupJobs(userDir))
        return;
    (void)runBackupsWithProgress(window, userDir, UserSettings(userDir).compressionLevel());
}
} // namespace

// The handlers keep references to the host and its document, so both must outlive the window's
// actions and the closing step.
void installBackup(DiaryHost &host)
{
    QWidget *window = host.hostWindow();
    DiaryDocument &document = host.document();
    QAction *add = newAction(
        window, "backup_add_job1",
        translate(kMain, QStringLiteral("backup_add_job"), QStringLiteral("Schedule backups")),
        QStyle::SP_DialogSaveButton);
    QAction *list = newAction(
        window, "backup_list_jobs1",
        translate(kMain, QStringLiteral("backup_list_jobs"), QStringLiteral("Backup jobs")),
        QStyle::SP_FileDialogDetailedView);
    QAction *quick = newAction(
        window, "QuickBackup1",
        translate(kMain, QStringLiteral("quick_backup"), QStringLiteral("Schedule backups")),
        QStyle::SP_DialogSaveButton);
    const QString group
        = translate(kMain, QStringLiteral("sub_backup_1"), QStringLiteral("Backups"));
    releaseLanguageFile();
    host.addRibbonAction(QStringLiteral("tab_backup"), QStringLiteral("sub_backup_1"), group, add);
    host.addRibbonAction(QStringLiteral("tab_backup"), QStringLiteral("sub_backup_1"), group, list);
    host.addQuickAccessAction(quick);

    // Captures the pointer list by value, because the local variable is gone when the handler runs
    // later.
    const auto refresh = [&document, list] {
        list->setEnabled(document.isLoggedIn()
                         && backupjobs::hasBackupJobs(document.user().userdir));
    };
    const auto schedule = [&host, &document, refresh] {
        Tbackup1 wizard(document.user().userdir, document.dirs().backupDir, host.hostWindow());
        wizard.exec();
        // The wizard may have added the first job, which makes the list available.
        refresh();
    };
    // Both actions open the same wizard; one sits in the ribbon, the other in the quick access
    // bar.
    QObject::connect(add, &QAction::triggered, window, schedule);
    QObject::connect(quick, &QAction::triggered, window, schedule);
    QObject::connect(list, &QAction::triggered, window, [&host, &document] {
        Tbackup_overview1 overview(document.user().userdir, host.hostWindow());
        overview.exec();
    });
    // With list as the context object, the connection ends when that action is deleted.
    QObject::connect(&document, &DiaryDocument::userLoggedIn, list, refresh);
    // Sets the first state, as no login signal may have come yet.
    refresh();
    // The user and folder are looked up when the step runs, not now, so the jobs are those of
    // whoever is logged in at close.
    host.addClosingStep(kBackupClosingOrder, [&host] { runBackupsAtClose(host); });
}

} // namespace lrvzq
