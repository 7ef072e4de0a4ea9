/*
 * Loads libcurl on first demand and fills a table of function pointers that callers use in place
 * of linked functions. The first get() runs the load and global setup, then publishes the table
 * through an atomic pointer. getIfLoaded() reads just that pointer, so cleanup code can ask
 * without triggering a load.
 */
#include "engine/network/CurlLibrary.h"

#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

std::atomic<const CurlLibrary*> CurlLibrary::s_loaded{nullptr};

const CurlLibrary* CurlLibrary::getIfLoaded() {
    return s_loaded.load();
}

// The static's initialiser runs once even when threads race, and the others wait for it. A failure
// is remembered too: later calls return null without another try.
const CurlLibrary* CurlLibrary::get() {
    // Made once, on first use, and kept for the process: transfers may run until it ends.
    static const CurlLibrary* const loaded = [] {
        static CurlLibrary library;
        std::string error;
        if (!library.load(error)) {
            Log::warning("http", "no HTTP: libcurl could not be loaded (" + error +
                                     "); install libcurl4 for downloads and the promotions");
            return static_cast<const CurlLibrary*>(nullptr);
        }
        library.global_init(CURL_GLOBAL_DEFAULT);
        // Published after global_init, so getIfLoaded() cannot hand out a library that is not set
        // up yet.
        s_loaded.store(&library);
        return static_cast<const CurlLibrary*>(&library);
    }();
    return loaded;
}

bool CurlLibrary::load(std::string& error) {
    return SharedLibrary::loadFirst(
        kFiles,
        [this](SharedLibrary& library) {
            // The chain stops at the first missing function, so a library lacking one of them is
            // refused as a whole.
            return library.lookUp("curl_global_init", global_init) &&
                   library.lookUp("curl_global_cleanup", global_cleanup) &&
                   library.lookUp("curl_share_init", share_init) &&
                   library.lookUp("curl_share_setopt", share_setopt) &&
                   library.lookUp("curl_share_cleanup", share_cleanup) &&
                   library.lookUp("curl_easy_init", easy_init) &&
                   library.lookUp("curl_easy_setopt", easy_setopt) &&
                   library.lookUp("curl_easy_perform", easy_perform) &&
                   library.lookUp("curl_easy_getinfo", easy_getinfo) &&
                   library.lookUp("curl_easy_strerror", easy_strerror) &&
                   library.lookUp("curl_easy_cleanup", easy_cleanup) &&
                   library.lookUp("curl_slist_append", slist_append) &&
                   library.lookUp("curl_slist_free_all", slist_free_all);
        },
        error);
}

}  // namespace engine
