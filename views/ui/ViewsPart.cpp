#include "views/ui/ViewsPart.h"

#include "views/ui/BookViewPart.h"
#include "views/ui/ChroniclePart.h"

namespace lrvzq {

void installViews(DiaryHost &host)
{
    installChronicle(host);
    installBookView(host);
}

} // namespace lrvzq
