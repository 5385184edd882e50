#include "online/CurlLibrary.h"

#include "platform/SharedLibrary.h"

namespace lrvzq {

namespace {

// The run-time name of the library the package depends on (libcurl4).
constexpr const char *kCurlLibrary = "libcurl.so.4";

struct LoadedCurl
{
    CurlFunctions functions;
    QString error;
    bool ok = false;
};

LoadedCurl loadCurl()
{
    LoadedCurl loaded;
    SharedLibrary library(kCurlLibrary);
    CurlFunctions &f = loaded.functions;
    library.resolve(f.globalInit, "curl_global_init");
    library.resolve(f.easyInit, "curl_easy_init");
    library.resolve(f.easySetopt, "curl_easy_setopt");
    library.resolve(f.easyPerform, "curl_easy_perform");
    library.resolve(f.easyGetinfo, "curl_easy_getinfo");
    library.resolve(f.easyCleanup, "curl_easy_cleanup");
    library.resolve(f.easyStrerror, "curl_easy_strerror");
    library.resolve(f.slistAppend, "curl_slist_append");
    library.resolve(f.slistFreeAll, "curl_slist_free_all");
    if (!library.ok()) {
        loaded.error = library.error();
        return loaded;
    }
    // curl_global_init is not thread-safe; this runs once, inside the static's initialisation.
    const CURLcode rc = f.globalInit(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) {
        loaded.error = QString::fromUtf8(f.easyStrerror(rc));
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const CurlFunctions *curlFunctions(QString *error)
{
    // Initialising a local static is thread-safe: the first caller loads, the others wait.
    static const LoadedCurl loaded = loadCurl();
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace lrvzq
