#pragma once

namespace lrvzq {

class DiaryHost;
class Toverview2;

// Puts "This entry" (classic view) on the ribbon page "Flick through your diary".
void installBookView(DiaryHost &host);

// The classic view of the text the editor shows, with the title field's text and the current
// entry's day, in the user's design (DD/name). Null, after MSG_NOENTRYFOUND2, when the editor is
// empty or the diary has no day yet.
Toverview2 *showClassicView(DiaryHost &host);

} // namespace lrvzq
