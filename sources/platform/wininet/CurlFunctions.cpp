/*
 * Finds libcurl's functions by name at run time, so that callers reach them through a table of
 * pointers. The first Get runs LoadCurl and keeps the outcome, good or bad, so a failed load is
 * not tried again.
 */
#include "platform/wininet/CurlFunctions.h"

#include "platform/base/LoadedLibrary.h"

#include <optional>

namespace platform {

namespace {

std::optional<CurlFunctions> LoadCurl()
{
    // Static, since the pointers copied from it are used after this function returns.
    static const LoadedLibrary library("libcurl.so.4");
    CurlFunctions curl;
    const bool found = library.Find(curl.global_init, "curl_global_init") &&
                       library.Find(curl.easy_init, "curl_easy_init") &&
                       library.Find(curl.easy_cleanup, "curl_easy_cleanup") &&
                       library.Find(curl.easy_setopt, "curl_easy_setopt") &&
                       library.Find(curl.easy_perform, "curl_easy_perform") &&
                       library.Find(curl.easy_getinfo, "curl_easy_getinfo") &&
                       library.Find(curl.slist_append, "curl_slist_append") &&
                       library.Find(curl.slist_free_all, "curl_slist_free_all");
    // global_init is called only once every name was found.
    if (!found || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return curl;
}

} // namespace

const CurlFunctions* CurlFunctions::Get()
{
    static const std::optional<CurlFunctions> functions = LoadCurl();
    return functions ? &*functions : nullptr;
}

} // namespace platform
