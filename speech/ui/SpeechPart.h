#pragma once

#include "speech/SpeechReader.h"

#include <optional>

namespace lrvzq {

class DiaryHost;

// Installs reading aloud on the ribbon page "Audio" (voice list, Play, Pause, Stop), fills the
// document's voice list for the settings dialog, stops speaking on log-off and on close, and shows
// the sticky note after an automatic login. factory makes the speech engine (tests pass their own);
// empty for the system's. autoLoginFileBeforeLogin: whether autologin.ini existed before the login
// at start-up (the login dialog may write it); unknown: looked at now, before the login.
SpeechReader *installSpeech(DiaryHost &host, SpeechReader::BackendFactory factory = {},
                            std::optional<bool> autoLoginFileBeforeLogin = std::nullopt);

} // namespace lrvzq
