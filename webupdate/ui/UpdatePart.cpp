/*
 * Connects the diary's main window with the update check. At start runStartupUpdateCheck() checks
 * if one is due and tells the caller whether to show the indicator; installUpdatePart() makes a
 * click on that indicator trigger the menu command.
 */
#include "webupdate/ui/UpdatePart.h"

#include "document/DiaryDocument.h"
#include "document/ui/DiaryHost.h"
#include "startup/Startup.h"
#include "webupdate/UpdateSignature.h"
#include "webupdate/ui/UpdateRun.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace lrvzq {

namespace {

// A click on the indicator triggers the window's "Look for updates" command.
class IndicatorClick : public QObject
{
public:
    // The indicator is the parent, so the filter lives exactly as long as the label it watches.
    IndicatorClick(QLabel *indicator, QAction *command)
        : QObject(indicator)
        , m_command(command)
    {
        indicator->setCursor(Qt::PointingHandCursor);
        indicator->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event type is tested first, which makes the cast valid. Returning true ends the
        // handling of the click; other events pass on unchanged.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_command->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Not owned; it must outlive the indicator.
    QAction *m_command;
};

} // namespace

bool runStartupUpdateCheck(DiaryHost &host, const QDate &today)
{
    DiaryDocument &doc = host.document();
    const DirectorySet &dirs = doc.dirs();
    // Ends here without changing the stored date, so the interval keeps running.
    if (!isUpdateCheckDue(dirs.userdir, today))
        return false;
    const int installed = getVersionNumber(dirs.curdir);
    const UpdateCheckResult result = checkForUpdateWithDialog(
        host.hostWindow(), dirs.tempdir, updatePublicKey(dirs.curdir), installed, false);
    (void)setLastUpdateCheck(dirs.userdir, today);
    // A failed check has also been stored as today's, so the next one waits for the interval
    // again.
    if (!result.ok())
        host.showStatus(updateCheckFailureText(result));
    return isUpdateOffered(installed, result.info, false) || doc.flags().showUpdateLabel;
}

void installUpdatePart(DiaryHost &host)
{
    QWidget *window = host.hostWindow();
    auto *indicator = window->findChild<QLabel *>(QStringLiteral("updateIndicator1"));
    auto *command = window->findChild<QAction *>(QStringLiteral("SearchForUpdates1"));
    // A window lacking either object is left as it is.
    if (indicator && command)
        new IndicatorClick(indicator, command);
}

} // namespace lrvzq
