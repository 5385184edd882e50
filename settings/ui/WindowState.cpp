/*
 * Saves a window's placement under its object name and applies it again later. A state number goes
 * with the rectangle: 1 for minimised, 2 for maximised, 0 for the rest. A null or unnamed window
 * is skipped, because there would be no key to store it under.
 */
#include "settings/ui/WindowState.h"

#include "settings/UserSettings.h"

#include <QWidget>

namespace lrvzq {

void saveWindowState(const QWidget *form, const QString &userdir)
{
    if (!form || form->objectName().isEmpty())
        return;
    WindowGeometry g;
    g.state = form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0;
    // The normal geometry, so a maximised window comes back to its old size when restored down.
    const QRect r = g.state == 0 ? form->geometry() : form->normalGeometry();
    g.x = r.x();
    g.y = r.y();
    g.width = r.width();
    g.height = r.height();
    (void)UserSettings(userdir).writeWindowGeometry(form->objectName(), g);
}

void restoreWindowState(QWidget *form, const QString &userdir)
{
    if (!form || form->objectName().isEmpty())
        return;
    const UserSettings settings(userdir);
    if (!settings.saveWindowPositions())
        return;
    const QRect r = form->geometry();
    const WindowGeometry g
        = settings.windowGeometry(form->objectName(), {0, r.x(), r.y(), r.width(), r.height()});
    // Returning here leaves the stored rectangle unapplied; the flag is added to whatever state
    // the window already has.
    if (g.state == 2) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return;
    }
    form->setWindowState(g.state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    // A stored size of 0 by 300, for instance, leaves both size and position alone.
    if (g.width > 0 && g.height > 0)
        form->setGeometry(g.x, g.y, g.width, g.height);
}

} // namespace lrvzq
