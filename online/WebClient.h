#pragma once

namespace lrvzq {

// The web service client

} // namespace lrvzq
