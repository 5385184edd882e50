#include "views/ui/ViewsPart.h"

#include "document/ui/DiaryHost.h"

namespace lrvzq {

void installViews(DiaryHost &host)
{
    (void)host;
}

} // namespace lrvzq
