#include "engine/network/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

template <typename F>
bool lookUp(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

std::atomic<const CurlLibrary*> CurlLibrary::s_loaded{nullptr};

const CurlLibrary* CurlLibrary::getIfLoaded() {
    return s_loaded.load();
}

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
        s_loaded.store(&library);
        return static_cast<const CurlLibrary*>(&library);
    }();
    return loaded;
}

bool CurlLibrary::load(std::string& error) {
    for (const char* file : kFiles) {
        void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : file;
            continue;
        }
        const bool all = lookUp(library, "curl_global_init", global_init) &&
                         lookUp(library, "curl_global_cleanup", global_cleanup) &&
                         lookUp(library, "curl_share_init", share_init) &&
                         lookUp(library, "curl_share_setopt", share_setopt) &&
                         lookUp(library, "curl_share_cleanup", share_cleanup) &&
                         lookUp(library, "curl_easy_init", easy_init) &&
                         lookUp(library, "curl_easy_setopt", easy_setopt) &&
                         lookUp(library, "curl_easy_perform", easy_perform) &&
                         lookUp(library, "curl_easy_getinfo", easy_getinfo) &&
                         lookUp(library, "curl_easy_strerror", easy_strerror) &&
                         lookUp(library, "curl_easy_cleanup", easy_cleanup) &&
                         lookUp(library, "curl_slist_append", slist_append) &&
                         lookUp(library, "curl_slist_free_all", slist_free_all);
        if (all)
            return true;  // kept loaded: never closed
        error = std::string(file) + " lacks a function the client needs";
        dlclose(library);
    }
    return false;
}

}  // namespace engine
