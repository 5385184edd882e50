#pragma once

namespace lrvzq {

class DiaryHost;

// The online panel of the side pane and the download pages.
void installOnline(DiaryHost &host);

} // namespace lrvzq
