#pragma once

#include <QString>

#include <curl/curl.h>

namespace lrvzq {

// The libcurl functions the web client calls. libcurl and what it pulls in (Kerberos, LDAP, TLS,
// ...) are opened on the first request, so a diary that never goes online does not load them.
struct CurlFunctions
{
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL *(*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL *curl, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *curl) = nullptr;
    CURLcode (*easyGetinfo)(CURL *curl, CURLINFO info, ...) = nullptr;
    void (*easyCleanup)(CURL *curl) = nullptr;
    const char *(*easyStrerror)(CURLcode code) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *list, const char *text) = nullptr;
    void (*slistFreeAll)(curl_slist *list) = nullptr;
};

// Loads libcurl and runs its global set-up once (thread-safe). nullptr when it cannot be loaded or
// set up; error then gets the reason.
const CurlFunctions *curlFunctions(QString *error = nullptr);

} // namespace lrvzq
