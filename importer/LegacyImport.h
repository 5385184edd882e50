#pragma once

namespace lrvzq {

// Importing the predecessor's day archives into an account

} // namespace lrvzq
