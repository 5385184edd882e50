#pragma once

namespace lrvzq {

class DiaryHost;

// The ribbon page "Spell-checking", the check dialog and the underline as the user types.
void installSpelling(DiaryHost &host);

} // namespace lrvzq
