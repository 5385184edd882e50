#pragma once

namespace lrvzq {

// Importing "Digitales Tagebuch" exports into an account

} // namespace lrvzq
