#include "views/ui/ChroniclePart.h"

#include "document/ui/DiaryHost.h"

namespace lrvzq {

void installChronicle(DiaryHost &host)
{
    (void)host;
}

} // namespace lrvzq
