/*
 * Checks that a password hash is a text of fields joined by dollar signs, opening with the scheme
 * and three cost numbers, and that only the exact password verifies against it. A parameterised
 * suite then feeds stored texts that break this format and expects false for each.
 */
#include "service/PasswordHash.h"

#include <gtest/gtest.h>

using namespace lrvzq::service;

namespace {

// A cheap cost keeps the tests quick; the format and the check are the same.
const ScryptCost kCheap{1024, 8, 1};

TEST(PasswordHash, StoresNoClearTextAndSaltsEveryHash)
{
    const std::string a = hashPassword("correct horse", kCheap);
    // The same password is hashed again because only a fresh salt can make the two texts differ
    // while both still verify.
    const std::string b = hashPassword("correct horse", kCheap);
    EXPECT_EQ(a.rfind("scrypt$1024$8$1$", 0), 0u) << a;
    EXPECT_EQ(a.find("correct horse"), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword("correct horse", a));
    EXPECT_TRUE(verifyPassword("correct horse", b));
    EXPECT_FALSE(verifyPassword("correct horsE", a));
    EXPECT_FALSE(verifyPassword("", a));
}

TEST(PasswordHash, DefaultCostIsTheSlowOne)
{
    EXPECT_EQ(hashPassword("x").rfind("scrypt$32768$8$1$", 0), 0u);
}

class MalformedHash : public testing::TestWithParam<std::string>
{
};

TEST_P(MalformedHash, NeverMatches)
{
    EXPECT_FALSE(verifyPassword("pw", GetParam()));
    // The empty password is tried as well, so that an empty or cut-off stored text can't count as
    // equal to it.
    EXPECT_FALSE(verifyPassword("", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Stored, MalformedHash,
                         testing::Values(std::string(), "pw", "scrypt$1024$8$1$00",
                                         "bcrypt$1024$8$1$00$00",
                                         "scrypt$x$8$1$0011$" + std::string(64, '0'),
                                         "scrypt$1024$8$1$zz$" + std::string(64, '0'),
                                         "scrypt$1024$8$1$0011$" + std::string(62, '0'),
                                         // A cost beyond the memory bound is refused, not computed.
                                         "scrypt$1099511627776$8$1$0011$" + std::string(64, '0')));

} // namespace
