#pragma once

#include "crypto/Wipe.h"

namespace lrvzq::legacy {

// The password the diary hands over: the first line of standard input (UTF-8, at most 4096 bytes),
// read only when standard input is not a terminal and only while it arrives within a few seconds,
// so a program started from a desktop or a shell never waits for it. Empty when there is none.
SecretString readPasswordFromStdin(int fd = 0, int waitMs = 5000);

} // namespace lrvzq::legacy
