#pragma once

#include <QDate>

namespace lrvzq {

class DiaryHost;

// The diary's update check at start: when the user's interval says so, fetches the update
// information (the start-up waits), keeps it, stores today as the last check and returns whether
// the update indicator is to be shown (a newer build, or the run's "-showupdatelabel"). A failed
// check says so in the status line and shows no indicator of its own.
bool runStartupUpdateCheck(DiaryHost &host, const QDate &today = QDate::currentDate());

// Makes the window's update indicator start the updater as the "Look for updates" command does.
void installUpdatePart(DiaryHost &host);

} // namespace lrvzq
