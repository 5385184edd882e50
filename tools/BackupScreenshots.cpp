// Renders the backup wizard (with its time panel open) and the job overview in English and German.
// Usage: lrvzq_backup_screenshots DATA_DIR OUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include "tools/ScreenshotSetup.h"

#include "backup/BackupArchive.h"
#include "backup/BackupJobs.h"
#include "backup/ui/Tbackup1.h"
#include "backup/ui/Tbackup_overview1.h"
#include "entries/EntryStore.h"
#include "lang/LangContext.h"
#include "lang/Language.h"
#include "lang/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace lrvzq;

namespace {

// Builds a small sample diary per language and pictures two windows over it. The wizard is shown
// first, on an empty job list; then two jobs are stored, an archive is written for one of them,
// and the overview is opened on the result. Both passes work in the same user directory, so what
// one leaves on disk is there for the next.
void settle()
{
    // Handling one event can post further ones, such as a layout request followed by a repaint, so
    // a single pass may not be enough before a grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void render(const ScreenshotSetup &setup, const QString &code)
{
    const QString suffix
        = code == QLatin1String("de_DE") ? QStringLiteral("de") : QStringLiteral("en");
    const QString userdir = setup.workingdir + QStringLiteral("Emma/");
    LangContext::configure(setup.langDir, userdir, code);
    loadMessages();
    applyInterfaceLocale();
    const QString target = setup.workingdir + QStringLiteral("../backups/");
    QDir().mkpath(target);
    // The second pass would otherwise start with the jobs stored by the first.
    QFile::remove(backupjobs::jobsFilePath(userdir));

    LoggedInUser user{QStringLiteral("Emma"), SecretString(QStringLiteral("secret")), QString(),
                      SecretString(), userdir};
    EntryStore store(user);
    OpenedDiary state;
    QString error;
    (void)store.addEntry(QDate(2013, 5, 12), "{\\rtf1 Spring.\\par}", EntryInfo::DefaultBackground,
                         -1, state, &error);
    // An attached photo, so that the archive has a size worth showing.
    QFile photo(userdir + QStringLiteral("5.12.2013/diary0/park.jpg"));
    QDir().mkpath(QFileInfo(photo).path());
    if (photo.open(QIODevice::WriteOnly)) {
        // The buffer of 184320 bytes starts uninitialised and the loop sets each byte. The cast
        // keeps the low eight bits: i = 1 gives 7919, hex 1EEF, stored as EF. The formula has no
        // random part, so both languages get the same photo.
        QByteArray bytes(180 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) ^ (i >> 5));
        photo.write(bytes);
    }

    Tbackup1 wizard(userdir, target);
    wizard.show();
    settle();
    wizard.findChild<QAbstractButton *>(QStringLiteral("tile_time"))->click();
    settle();
    wizard.grab().save(setup.out + QStringLiteral("backup_wizard_") + suffix
                       + QStringLiteral(".png"));
    wizard.close();

    JobInfo daily;
    daily.name = QStringLiteral("Daily");
    daily.mode = 1;
    daily.days = 3;
    // cleanPath resolves the ".." and drops the trailing slash, so the slash is put back:
    // /w/x/../backups/ becomes /w/backups/.
    daily.targetDir = QDir::cleanPath(target) + QLatin1Char('/');
    daily.entriesToSave = 0;
    (void)backupjobs::addBackupJob(userdir, daily);
    // Starts as a copy, so the target directory and days = 3 carry over unless overwritten below.
    JobInfo year = daily;
    year.name = QStringLiteral("2013");
    year.mode = 0;
    year.entriesToSave = 1;
    year.year = 2013;
    (void)backupjobs::addBackupJob(userdir, year);
    (void)backuparchive::writeArchive(daily, userdir, 2);
    daily.lastBackup = QDateTime(QDate(2013, 5, 14), QTime(0, 0));
    (void)backupjobs::updateBackupJob(userdir, daily);

    // The window is given just the directory, so the jobs and the time of the last backup have to
    // be stored before it is constructed.
    Tbackup_overview1 overview(userdir);
    overview.show();
    settle();
    overview.grab().save(setup.out + QStringLiteral("backup_overview_") + suffix
                         + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScreenshotSetup setup;
    if (!setup.prepare(argc, argv, "lrvzq_backup_screenshots"))
        return 2;
    render(setup, QStringLiteral("en_UK"));
    render(setup, QStringLiteral("de_DE"));
    return 0;
}
