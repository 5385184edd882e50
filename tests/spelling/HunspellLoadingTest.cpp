// A program of its own that does not link hunspell, run twice by CTest: as it is, and with
// LRVZQ_TEST_NO_HUNSPELL set and a broken libhunspell-1.7.so.0 first on LD_LIBRARY_PATH.

#include "spelling/SpellEngine.h"
#include "tests/spelling/SpellFixtures.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace lrvzq;

namespace {

bool hunspellInMemory()
{
    return dlopen("libhunspell-1.7.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

// Taken before main(): everything the program links is loaded by then.
const bool hunspellLoadedAtStart = hunspellInMemory();

dicInfo systemGerman()
{
    dicInfo dict;
    dict.kind = DictionaryKind::System;
    dict.dicFileName = QStringLiteral("de_DE");
    dict.path = test::kSystemDir + QStringLiteral("de_DE.aff");
    return dict;
}

TEST(HunspellLoading, OnlyWhenADictionaryIsLoaded)
{
    if (qEnvironmentVariableIsSet("LRVZQ_TEST_NO_HUNSPELL"))
        GTEST_SKIP() << "run with a broken hunspell";
    EXPECT_FALSE(hunspellLoadedAtStart) << "something linked to spelling links hunspell again";
    SpellEngine engine;
    QString error;
    ASSERT_TRUE(engine.load(systemGerman(), &error)) << error.toStdString();
    EXPECT_TRUE(hunspellInMemory());
    EXPECT_TRUE(engine.isCorrect(QStringLiteral("Straße")));
}

TEST(HunspellLoading, WithoutTheLibraryADictionaryDoesNotLoadAndSaysWhy)
{
    if (!qEnvironmentVariableIsSet("LRVZQ_TEST_NO_HUNSPELL"))
        GTEST_SKIP() << "hunspell loads here";
    SpellEngine engine;
    QString error;
    EXPECT_FALSE(engine.load(systemGerman(), &error));
    EXPECT_TRUE(error.startsWith("hunspell cannot be loaded: ")) << error.toStdString();
    EXPECT_FALSE(engine.isLoaded());
    EXPECT_FALSE(engine.isCorrect(QStringLiteral("Straße")));
    EXPECT_TRUE(engine.suggestions(QStringLiteral("Strasse")).isEmpty());
}

} // namespace
