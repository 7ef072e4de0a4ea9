#pragma once
// Opens web links with the desktop's opener ("xdg-open URL"), started directly, never through a
// shell. Only http:// and https:// links are opened; anything else (file:, javascript:, custom
// schemes, texts with spaces or control characters) is refused and logged, tagged "host".

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class DesktopUrlOpener final {
public:
    // Starts argv[0] with the arguments; true when it started. Tests replace the real spawner.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    // `program` is the opener started (looked up on PATH); tests name a script of their own.
    explicit DesktopUrlOpener(Spawner spawner = {}, std::string program = kOpener);

    // True when the opener was started for the link; it is reaped on a thread of its own.
    bool open(const std::string& url) const;
    // The same, but the started opener is handed to the caller, who must reap it (ChildWatch):
    // `child` is its pid, or -1 when a replaced spawner started it or nothing started.
    bool open(const std::string& url, pid_t& child) const;

    const std::string& getProgram() const { return m_program; }

    // An http or https link (scheme in any case) with a host part, at most kMaxLength bytes, and
    // no byte below 0x21 or 0x7f: a link that cannot be mistaken for an option or several words.
    static bool isOpenableUrl(std::string_view url);
    static constexpr std::size_t kMaxLength = 4096;
    static constexpr const char* kOpener = "xdg-open";

private:
    bool start(const std::string& url, pid_t* child) const;

    Spawner m_spawner;      // empty: ProcessSpawner
    std::string m_program;  // argv[0] of the opener
};

}  // namespace host
