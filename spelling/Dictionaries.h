#pragma once

namespace lrvzq {

// Dictionary packages, the system dictionaries and the spelling engine

} // namespace lrvzq
