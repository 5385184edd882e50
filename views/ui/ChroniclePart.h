#pragma once

namespace lrvzq {

class DiaryHost;

void installChronicle(DiaryHost &host);

} // namespace lrvzq
