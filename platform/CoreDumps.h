#pragma once

namespace lrvzq {

// Switches core dumps off for this process and the ones it starts (core size limit 0, not
// dumpable), so that a crash never writes passwords or decrypted text to disk. Called first thing
// in every program. False when a step failed.
bool disableCoreDumps();

} // namespace lrvzq
