#include "online/ui/OnlinePart.h"

#include "document/ui/DiaryHost.h"

namespace lrvzq {

void installOnline(DiaryHost &host)
{
    (void)host;
}

} // namespace lrvzq
