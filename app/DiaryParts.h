#pragma once

#include "app/DiaryStartup.h"

namespace lrvzq {

class Tmain1;

// Plugs the program's parts into the main window: help pop-ups, the attachment page, the language
// menu and the password prompts.
void installStandardParts(Tmain1 &main);

// The start-up hooks of the diary program: parts, then the login flow (automatic login or the
// login dialog) that opens the user's diary.
DiaryStartup::Hooks standardHooks();

} // namespace lrvzq
