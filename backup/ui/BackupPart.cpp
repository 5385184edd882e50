#include "backup/ui/BackupPart.h"

#include "document/ui/DiaryHost.h"

namespace lrvzq {

void installBackup(DiaryHost &host)
{
    (void)host;
}

} // namespace lrvzq
