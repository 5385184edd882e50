/*
 * Checks that a NamedMutex can be seen by name while its owner lives and is released when the
 * owner goes out of scope or its process is killed.
 */
#include "platform/NamedMutex.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using lrvzq::NamedMutex;

TEST(NamedMutex, HeldForItsLifeAndASecondHolderIsNotRefused)
{
    lrvzq::test::TempWorkdir t;
    EXPECT_FALSE(NamedMutex::isHeld("LRVZQmainMUTEX"));
    {
        NamedMutex first("LRVZQmainMUTEX");
        EXPECT_TRUE(first.ownsLock());
        EXPECT_TRUE(NamedMutex::isHeld("LRVZQmainMUTEX"));
        // Construction succeeds although the name is taken; only ownsLock tells the two holders
        // apart.
        NamedMutex second("LRVZQmainMUTEX"); // a second start goes on
        EXPECT_FALSE(second.ownsLock());
        EXPECT_FALSE(NamedMutex::isHeld("LRVZQwebupdateMUTEX"));
    }
    EXPECT_FALSE(NamedMutex::isHeld("LRVZQmainMUTEX"));
}

TEST(NamedMutex, AProcessThatDiesLeavesNoStaleLock)
{
    lrvzq::test::TempWorkdir t;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NamedMutex held("LRVZQmainMUTEX");
        // The child reports through the pipe, since a failed expectation in the forked process
        // would not reach the parent's results.
        const char ok = held.ownsLock() ? '1' : '0';
        (void)::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried to take the lock, so isHeld below does not race with it.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    EXPECT_TRUE(NamedMutex::isHeld("LRVZQmainMUTEX"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL runs no destructor, so the lock has to end with the process itself.
    EXPECT_FALSE(NamedMutex::isHeld("LRVZQmainMUTEX"));
    NamedMutex next("LRVZQmainMUTEX");
    EXPECT_TRUE(next.ownsLock());
}
