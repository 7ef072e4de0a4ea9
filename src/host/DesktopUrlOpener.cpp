#include "host/DesktopUrlOpener.h"

#include <cctype>

#include "engine/base/Log.h"
#include "host/ProcessSpawner.h"

namespace host {

namespace {
constexpr const char* kLogTag = "host";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}
}  // namespace

DesktopUrlOpener::DesktopUrlOpener(Spawner spawner) : m_spawner(std::move(spawner)) {}

bool DesktopUrlOpener::isOpenableUrl(std::string_view url) {
    if (url.size() > kMaxLength)
        return false;
    std::size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (startsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    const std::string_view rest = url.substr(schemeLength);
    // A host part is needed: "https://" alone or "https:///path" opens nothing useful.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool DesktopUrlOpener::open(const std::string& url) const {
    if (!isOpenableUrl(url)) {
        engine::Log::warning(kLogTag, "openUrl refused (only http and https links are opened): " + url);
        return false;
    }
    const std::vector<std::string> argv{kOpener, url};
    const bool started = m_spawner ? m_spawner(argv) : ProcessSpawner::spawnDetached(argv);
    if (started)
        engine::Log::info(kLogTag, "openUrl: " + url);
    else
        engine::Log::warning(kLogTag, std::string("openUrl: could not start ") + kOpener + " for " + url);
    return started;
}

}  // namespace host
