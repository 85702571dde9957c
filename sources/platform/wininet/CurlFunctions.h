// The HTTP client's functions WinINet uses, from libcurl loaded on the first
// transfer.
#pragma once

#include <curl/curl.h>

namespace platform {

struct CurlFunctions {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // Null when libcurl cannot be loaded; initialised once.
    static const CurlFunctions* Get();
};

} // namespace platform
