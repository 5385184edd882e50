/*
 * Hands one host to the three view installers in turn: chronicle, book view, printing.
 */
#include "views/ui/ViewsPart.h"

#include "views/ui/BookViewPart.h"
#include "views/ui/ChroniclePart.h"
#include "views/ui/PrintPart.h"

namespace lrvzq {

void installViews(DiaryHost &host)
{
    installChronicle(host);
    installBookView(host);
    installPrinting(host);
}

} // namespace lrvzq
