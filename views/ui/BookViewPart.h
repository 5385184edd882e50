#pragma once

namespace lrvzq {

class DiaryHost;

void installBookView(DiaryHost &host);

} // namespace lrvzq
