// A program of its own, run twice by CTest: as it is, and with LRVZQ_TEST_NO_CURL set and a
// broken libcurl.so.4 first on LD_LIBRARY_PATH (tests/online/CMakeLists.txt).

#include "online/CurlLibrary.h"
#include "online/DownloadChecks.h"
#include "online/WebClient.h"

#include "lang/Messages.h"

#include "tests/support/TempWorkdir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <dlfcn.h>

#include <thread>
#include <vector>

using namespace lrvzq;
using lrvzq::test::TempWorkdir;

namespace {

bool curlInMemory()
{
    // RTLD_NOLOAD yields a handle only for a library that is already mapped, so asking does not
    // load it and cannot falsify the later checks.
    return dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

// Taken before main(): everything the program links is loaded by then.
const bool curlLoadedAtStart = curlInMemory();

// Each test skips itself in the run it is not made for, so one of the two is skipped in both runs.
bool withoutCurl()
{
    return qEnvironmentVariableIsSet("LRVZQ_TEST_NO_CURL");
}

TEST(CurlLoading, OnlyOnTheFirstRequestAndOnceForAllThreads)
{
    if (withoutCurl())
        GTEST_SKIP() << "run with a broken libcurl";
    EXPECT_FALSE(curlLoadedAtStart) << "something linked to the web client links libcurl again";

    // The slots get their final number here, before any thread holds a reference to one. Each
    // thread writes only its own slot, so the vector needs no lock.
    std::vector<const CurlFunctions *> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (auto &slot : seen)
        threads.emplace_back([&slot] { slot = curlFunctions(); });
    // The slots are plain pointers, so they may be read only after every writer has been joined.
    for (auto &thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (const CurlFunctions *functions : seen)
        EXPECT_EQ(functions, seen[0]);
    EXPECT_NE(seen[0]->easySetopt, nullptr);
    EXPECT_TRUE(curlInMemory());
}

TEST(WithoutCurl, RequestsAndDownloadsFailSayingWhy)
{
    if (!withoutCurl())
        GTEST_SKIP() << "libcurl loads here";
    TempWorkdir dir;
    webClientSetup() = WebClientSetup();
    // No server is started for this address: the request has to fail on the library, before a
    // connection matters.
    webClientSetup().settings.endpoint = QStringLiteral("https://127.0.0.1:9");

    QString loadError;
    EXPECT_EQ(curlFunctions(&loadError), nullptr);
    EXPECT_TRUE(loadError.contains("libcurl.so.4")) << loadError.toStdString();

    // The second round shows that a failed load is reported again with the same loader text, not
    // only on the first request.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const WebReply reply = runWebRequest(WebRequest{1, {}, WebRequest::FormEncoded, {}, {}});
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.failure, WebFailure::NoLibrary);
        EXPECT_EQ(reply.error, msg(MSG_ERRORDURINGPOST)
                                   + "\nThe library for web transfers (libcurl) could "
                                     "not be loaded: "
                                   + loadError);
    }

    const QString target = dir.writeFile("lang/fr_FR.xml", "old");
    const WebReply download
        = downloadChecked(webClientSetup(), QStringLiteral("https://127.0.0.1:9/fr_FR.xml"), target,
                          kMaxLanguageFileBytes, isLanguageFile, {});
    EXPECT_EQ(download.failure, WebFailure::NoLibrary);
    EXPECT_EQ(TempWorkdir::readFile(target), "old");
    // Hidden files are counted too, so a leftover temporary file would raise the number above the
    // one for fr_FR.xml.
    EXPECT_EQ(QDir(dir.path() + "lang").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
