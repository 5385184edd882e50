#pragma once

#include "app/DiaryStartup.h"

namespace lrvzq {

class Tmain1;

// Help pop-ups for the dialogs, with or without the main window.
void installHelpHandlers();

// Plugs the program's parts into the main window: help pop-ups, the entry bulk updater of the
// account dialogs, the attachment page and the language menu. (The window builds its editing
// commands and settings itself.)
void installStandardParts(Tmain1 &main);

// The start-up hooks of the diary program: the login flow (automatic login or the login dialog)
// before the main window is built, then the parts of the window that opens the user's diary.
DiaryStartup::Hooks standardHooks();

} // namespace lrvzq
