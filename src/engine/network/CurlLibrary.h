#pragma once
// libcurl loaded when the first HTTP request is made, not at start: the library and the dozens it
// needs (TLS, Kerberos, LDAP, SSH, ...) would otherwise be mapped into every start of the program,
// which rarely goes online. The functions the HTTP client calls are looked up once; a system
// without libcurl gets a clear log line and HTTP that fails every request.

#include <curl/curl.h>

#include <atomic>
#include <string>

namespace engine {

class CurlLibrary final {
public:
    // The loaded library with curl_global_init done, or null (logged once) when it cannot load.
    // Loaded once for the process and never unloaded; safe to call from any thread.
    static const CurlLibrary* get();
    // The library if an earlier get() loaded it, else null; never loads it.
    static const CurlLibrary* getIfLoaded();

    CURLcode (*global_init)(long flags) = nullptr;
    void (*global_cleanup)() = nullptr;
    CURLSH* (*share_init)() = nullptr;
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...) = nullptr;
    CURLSHcode (*share_cleanup)(CURLSH*) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;

    // The file names tried, in order.
    static constexpr const char* kFiles[] = {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};

private:
    CurlLibrary() = default;
    static std::atomic<const CurlLibrary*> s_loaded;  // set once by get(), read by getIfLoaded()
    // Opens the first of kFiles that has every function; false with the reason.
    bool load(std::string& error);
};

}  // namespace engine
