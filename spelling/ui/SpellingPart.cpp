#include "spelling/ui/SpellingPart.h"

#include "document/ui/DiaryHost.h"

namespace lrvzq {

void installSpelling(DiaryHost &host)
{
    (void)host;
}

} // namespace lrvzq
