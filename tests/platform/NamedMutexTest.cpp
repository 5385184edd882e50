#include "platform/NamedMutex.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

using lrvzq::NamedMutex;

TEST(NamedMutex, HeldForItsLifeAndASecondHolderIsNotRefused)
{
    lrvzq::test::TempWorkdir t;
    EXPECT_FALSE(NamedMutex::isHeld("LRVZQmainMUTEX"));
    {
        NamedMutex first("LRVZQmainMUTEX");
        EXPECT_TRUE(first.ownsLock());
        EXPECT_TRUE(NamedMutex::isHeld("LRVZQmainMUTEX"));
        NamedMutex second("LRVZQmainMUTEX"); // a second start goes on
        EXPECT_FALSE(second.ownsLock());
        EXPECT_FALSE(NamedMutex::isHeld("LRVZQwebupdateMUTEX"));
    }
    EXPECT_FALSE(NamedMutex::isHeld("LRVZQmainMUTEX"));
}
