#include "views/ui/BookViewPart.h"

#include "document/ui/DiaryHost.h"

namespace lrvzq {

void installBookView(DiaryHost &host)
{
    (void)host;
}

} // namespace lrvzq
