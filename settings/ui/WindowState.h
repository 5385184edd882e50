#pragma once

#include <QString>

class QWidget;

namespace lrvzq {

// Remembered window geometry in user.ini, keyed by the window's object name ("main1",
// "overview1", "entryInfo1"). Saving always writes; restoring does nothing unless the user
// switched on "savewindowpos". A maximised window keeps its normal geometry as it is.
void saveWindowState(const QWidget *form, const QString &userdir);
void restoreWindowState(QWidget *form, const QString &userdir);

} // namespace lrvzq
