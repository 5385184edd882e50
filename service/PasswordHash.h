#pragma once

#include <string>

namespace lrvzq::service {

// Account passwords are kept as "scrypt$N$r$p$salt$hash" (salt and hash in hex), never in the
// clear. The cost is fixed per stored hash, so raising it later keeps old accounts working.
struct ScryptCost
{
    unsigned long n = 1UL << 15;
    unsigned int r = 8;
    unsigned int p = 1;
};

[[nodiscard]] std::string hashPassword(const std::string &password, ScryptCost cost = {});
// True when password matches stored; a malformed stored text never matches.
[[nodiscard]] bool verifyPassword(const std::string &password, const std::string &stored);

} // namespace lrvzq::service
