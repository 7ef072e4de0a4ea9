#pragma once
// Opens web links with the desktop's opener ("xdg-open URL"), started directly, never through a
// shell. Only http:// and https:// links are opened; anything else (file:, javascript:, custom
// schemes, texts with spaces or control characters) is refused and logged, tagged "host".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class DesktopUrlOpener final {
public:
    // Starts argv[0] with the arguments; true when it started. Tests replace the real spawner.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    explicit DesktopUrlOpener(Spawner spawner = {});

    // True when the opener was started for the link.
    bool open(const std::string& url) const;

    // An http or https link (scheme in any case) with a host part, at most kMaxLength bytes, and
    // no byte below 0x21 or 0x7f: a link that cannot be mistaken for an option or several words.
    static bool isOpenableUrl(std::string_view url);
    static constexpr std::size_t kMaxLength = 4096;
    static constexpr const char* kOpener = "xdg-open";

private:
    Spawner m_spawner;  // empty: ProcessSpawner::spawnDetached
};

}  // namespace host
