/*
 * Loads the C library and a library that does not exist, and checks how resolve() fills a function
 * pointer and how ok() and error() report the outcome.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using lrvzq::SharedLibrary;

namespace {

TEST(SharedLibrary, ResolvesFunctionsOfALibraryItFinds)
{
    SharedLibrary libc("libc.so.6");
    size_t (*length)(const char *) = nullptr;
    libc.resolve(length, "strlen");
    ASSERT_TRUE(libc.ok()) << libc.error().toStdString();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("diary"), 5u);
}

TEST(SharedLibrary, MissingLibraryIsAnErrorNamingItAndResolvesNothing)
{
    SharedLibrary absent("liblrvzq-absent.so.0");
    EXPECT_FALSE(absent.ok());
    EXPECT_TRUE(absent.error().contains("liblrvzq-absent.so.0")) << absent.error().toStdString();
    // Starts out non-null, so the null afterwards shows that resolve() itself clears the pointer.
    size_t (*length)(const char *) = &std::strlen;
    absent.resolve(length, "strlen");
    EXPECT_EQ(length, nullptr);
}

TEST(SharedLibrary, FirstMissingSymbolStaysTheError)
{
    SharedLibrary libc("libc.so.6");
    void (*missing)() = nullptr;
    size_t (*length)(const char *) = nullptr;
    libc.resolve(missing, "lrvzq_no_such_function");
    // The earlier failure does not block this lookup, and its success does not clear the stored
    // error.
    libc.resolve(length, "strlen");
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(length, nullptr);
    EXPECT_FALSE(libc.ok());
    EXPECT_TRUE(libc.error().contains("lrvzq_no_such_function")) << libc.error().toStdString();
}

} // namespace
