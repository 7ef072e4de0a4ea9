/*
 * Checks a link, starts the desktop's opener for it and logs the outcome. Both open overloads end
 * in start, which refuses whatever isOpenableUrl rejects before any process is made, then uses the
 * replaced spawner if there is one and ProcessSpawner otherwise. The overloads differ in who reaps
 * the child: a detached thread, or the caller who receives the pid.
 */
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

DesktopUrlOpener::DesktopUrlOpener(Spawner spawner, std::string program)
    : m_spawner(std::move(spawner)), m_program(std::move(program)) {}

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
    return start(url, nullptr);
}

bool DesktopUrlOpener::open(const std::string& url, pid_t& child) const {
    // Set before anything can fail, so after a refusal the caller does not see an old pid.
    child = -1;
    return start(url, &child);
}

bool DesktopUrlOpener::start(const std::string& url, pid_t* child) const {
    if (!isOpenableUrl(url)) {
        engine::Log::warning(kLogTag, "openUrl refused (only http and https links are opened): " + url);
        return false;
    }
    const std::vector<std::string> argv{m_program, url};
    bool started = false;
    if (m_spawner) {
        // A replaced spawner reports only success or failure, so `child` stays -1 even when it
        // started something.
        started = m_spawner(argv);
    } else if (child != nullptr) {
        *child = ProcessSpawner::spawn(argv);
        started = *child > 0;
    } else {
        started = ProcessSpawner::spawnDetached(argv);
    }
    if (started)
        engine::Log::info(kLogTag, "openUrl: " + url);
    else
        engine::Log::warning(kLogTag, "openUrl: could not start " + m_program + " for " + url);
    return started;
}

}  // namespace host
