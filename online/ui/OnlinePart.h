#pragma once

#include <functional>

namespace lrvzq {

class DiaryHost;
struct DirectorySet;

// Before the first login: the client takes the service of the program directory, the online state
// starts logged off, and the login dialog and the settings dialog get the online account (the
// pop-up, the online step of the login, the settings' online group).
void installOnlineLogin(const DirectorySet &dirs);

// The online panel of the side pane and the download pages.
void installOnline(DiaryHost &host);

// What the panel's notes button opens instead of the notes window (tests); none: the window.
void setNotesWindowOpener(std::function<void(DiaryHost &host)> opener);

} // namespace lrvzq
