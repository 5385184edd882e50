#pragma once

namespace lrvzq {

// Backup jobs and their archives

} // namespace lrvzq
