/*
 * Runs a cvbackupThread behind a frameless progress window and gives the result to the caller.
 * runBackupsWithProgress() and restoreWithProgress() set up the thread, then runToEnd() starts it
 * and keeps a nested event loop going until it finishes. Progress and overwrite questions cross
 * from the worker to the dialog through queued calls. The reports are read only after the thread
 * has ended, and dialog and thread both live on the stack of the calling function.
 */
#include "backup/ui/Tbackup_progressDialog1.h"

#include "backup/cvbackupThread.h"
#include "lang/Messages.h"
#include "lang/Translate.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lrvzq {

namespace {
const QString kSection = QStringLiteral("backup_progress");
// In milliseconds, shared by all dialogs and read at each showFailures() call.
int g_failureDisplayMs = 4000;
constexpr int kListedLines = 20;

// Runs the thread to its end while the window keeps handling events; owner is disabled meanwhile.
void runToEnd(cvbackupThread &thread, Tbackup_progressDialog1 &dialog, QWidget *owner)
{
    // Queued, so that the widgets are touched only in the dialog's thread although the worker
    // emits the signal.
    QObject::connect(&thread, &cvbackupThread::progressChanged, &dialog,
                     &Tbackup_progressDialog1::showProgress, Qt::QueuedConnection);
    // Called by the worker, which blocks until the user has answered; that is why replace can be
    // captured by reference. Called from the dialog's own thread, the blocking connection would
    // deadlock.
    thread.askOverwrite = [&dialog](const QDate &day, const QString &path) {
        bool replace = false;
        QMetaObject::invokeMethod(
            &dialog, [&] { replace = dialog.askOverwrite(day, path); },
            Qt::BlockingQueuedConnection);
        return replace;
    };
    dialog.show();
    if (owner)
        owner->setEnabled(false);
    QEventLoop loop;
    // Connected before start(), so a very short run can't finish unnoticed. The signal comes from
    // another thread, so quit() is queued and still arrives if the worker ends between the check
    // and exec().
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread.start();
    if (!thread.isFinished())
        loop.exec();
    // finished is emitted shortly before the thread really ends; the wait makes it valid to read
    // its reports and destroy it.
    thread.wait();
    // Delivers progress calls still queued for the dialog, so the last state is shown before it
    // goes on.
    QCoreApplication::sendPostedEvents(&dialog);
    if (owner)
        owner->setEnabled(true);
}

// Keeps a message box or the dialog from growing without limit: 25 lines become 20 and a line of
// dots, while exactly 20 stay unchanged.
QString listed(const QStringList &lines)
{
    QStringList shown = lines.mid(0, kListedLines);
    if (lines.size() > kListedLines)
        shown.append(QStringLiteral("..."));
    return shown.join(QLatin1Char('\n'));
}
} // namespace

void Tbackup_progressDialog1::setFailureDisplayTime(int ms)
{
    g_failureDisplayMs = ms;
}

Tbackup_progressDialog1::Tbackup_progressDialog1(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("backup_progressDialog1"));
    setWindowOpacity(0.92);
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setWordWrap(true);
    auto *busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("busyIndicator"));
    // Minimum and maximum both 0 make QProgressBar show a moving busy indicator.
    busy->setRange(0, 0);
    busy->setMaximumHeight(8);
    busy->setTextVisible(false);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    // Thousandths, the scale showProgress() computes.
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("progressCaption"));
    m_caption->setMinimumWidth(380);
    m_caption->setWordWrap(true);
    layout->addWidget(m_status);
    layout->addWidget(busy);
    layout->addWidget(m_bar);
    layout->addWidget(m_caption);
    loadTexts();
}

void Tbackup_progressDialog1::loadTexts()
{
    m_status->setText(m_backupText
                          ? translate(kSection, QStringLiteral("caption"),
                                      QStringLiteral("Creating backups of your entries..."))
                          : translate(kSection, QStringLiteral("caption_restore"),
                                      QStringLiteral("Restoring backups...")));
    setWindowTitle(m_status->text());
    releaseLanguageFile();
}

void Tbackup_progressDialog1::showEvent(QShowEvent *event)
{
    if (parentWidget()) {
        // The size must be final before the move, which centers the dialog by its own rectangle
        // over the parent's window.
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

// Escape must not close the window while the worker still writes or restores.
void Tbackup_progressDialog1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tbackup_progressDialog1::setBackUpText(bool backup)
{
    m_backupText = backup;
    loadTexts();
}

void Tbackup_progressDialog1::showProgress(const QString &file, qint64 done, qint64 total)
{
    // With done 512 and total 2048 the bar stands at 250 of 1000. A total of 0 gives 0 instead of
    // a division by zero, and the bounds hold before the value is narrowed to int.
    m_bar->setValue(total > 0 ? int(qBound(qint64(0), done * 1000 / total, qint64(1000))) : 0);
    // An empty name moves only the bar; the last file stays in the caption.
    if (!file.isEmpty())
        m_caption->setText(msg(MSG_PROGRESSFOR, QFileInfo(file).fileName()));
}

bool Tbackup_progressDialog1::askOverwrite(const QDate &day, const QString &path)
{
    (void)path;
    // An answer for all lasts as long as this dialog. Each restore creates a new one, so it asks
    // again.
    if (m_haveAnswerForAll)
        return m_answerForAll;
    QString text = msg(MSG_OVERWRITEEXISTINGENTRY);
    text.replace(QStringLiteral("%1"), QLocale().toString(day, QLocale::LongFormat),
                 Qt::CaseInsensitive);
    const ui::Prompt::Button answer = ui::Prompt::question(
        this, text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll,
        QMessageBox::No);
    // Plain yes or no settles only this file. No to all is stored as false, which then skips the
    // prompt for later files just as yes to all does.
    if (answer == QMessageBox::YesToAll || answer == QMessageBox::NoToAll) {
        m_haveAnswerForAll = true;
        m_answerForAll = answer == QMessageBox::YesToAll;
    }
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

void Tbackup_progressDialog1::showFailures(const QStringList &failures)
{
    // A run without failures returns at once, without the delay below.
    if (failures.isEmpty())
        return;
    m_status->setText(translate(kSection, QStringLiteral("msg_failed"),
                                QStringLiteral("These backups could not be written; they will "
                                               "be tried again at the next close:")));
    m_status->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_caption->setText(listed(failures));
    releaseLanguageFile();
    adjustSize();
    // A local event loop keeps the window painted while the caller is held for the display time,
    // 4000 ms unless changed.
    QEventLoop wait;
    QTimer::singleShot(g_failureDisplayMs, &wait, &QEventLoop::quit);
    wait.exec();
}

BackupRunReport runBackupsWithProgress(QWidget *owner, const QString &userDir, int compressionLevel)
{
    Tbackup_progressDialog1 dialog(owner);
    dialog.setCompressionLevel(compressionLevel);
    cvbackupThread thread;
    thread.userDirForBackUp = userDir;
    // Read back from the dialog, whose setter limits it to 0 to 4: a level of 7 reaches the thread
    // as 4.
    thread.compressionLevel = dialog.compressionLevel();
    thread.setBackUpMode(0);
    thread.setRestoreJob(JobInfo());
    runToEnd(thread, dialog, owner);
    dialog.showFailures(thread.runReport.failures);
    return thread.runReport;
}

void restoreWithProgress(QWidget *owner, const JobInfo &job, const QString &userDir)
{
    Tbackup_progressDialog1 dialog(owner);
    dialog.setBackUpText(false);
    cvbackupThread thread;
    thread.userDirForBackUp = userDir;
    thread.setBackUpMode(1);
    thread.setRestoreJob(job);
    runToEnd(thread, dialog, owner);
    // Hidden first, so the progress window doesn't stand beside the warning.
    dialog.hide();
    const backuparchive::RestoreReport &r = thread.restoreReport;
    // The general error comes first, then the failures, then a heading with the refused members.
    // One error, three failures and two refused members make seven lines; listed() cuts from the
    // end.
    QStringList problems = r.failures;
    if (!r.error.isEmpty())
        problems.prepend(r.error);
    if (!r.refused.isEmpty()) {
        problems.append(translate(kSection, QStringLiteral("msg_refused"),
                                  QStringLiteral("Not restored (not part of a diary):")));
        problems.append(r.refused);
    }
    if (!problems.isEmpty())
        ui::Prompt::warning(owner, listed(problems));
    releaseLanguageFile();
}

} // namespace lrvzq
