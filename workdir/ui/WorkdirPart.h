#pragma once

namespace lrvzq {

class DiaryHost;

// Takes the "moveWorkingDirectory" command (the button of the settings dialog's General page):
// stores or keeps the open entry as on leaving it, runs the move wizard and switches the running
// program to the new place.
void installWorkdirMove(DiaryHost &host);

} // namespace lrvzq
