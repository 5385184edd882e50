#pragma once

namespace lrvzq {

class DiaryHost;

// Puts the chronicle and the book view on the ribbon page "Flick through your diary" and the
// print commands on the page "Printing".
void installViews(DiaryHost &host);

} // namespace lrvzq
