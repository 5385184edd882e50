#pragma once

namespace lrvzq {

class DiaryHost;

// Puts the chronicle and the book view on the ribbon page "Flick through your diary".
void installViews(DiaryHost &host);

} // namespace lrvzq
