#pragma once

namespace lrvzq {

class DiaryHost;

// The ribbon page "Backups", the quick-access button and the backup step of closing.
void installBackup(DiaryHost &host);

} // namespace lrvzq
