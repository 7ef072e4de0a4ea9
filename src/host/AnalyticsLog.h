#pragma once
// The desktop's analytics service: every screen report and event becomes one JSON object on its
// own line of "analytics.log" in the writable directory, e.g.
//   {"time":"2026-05-01T10:00:00Z","kind":"event","category":"BUTTON_CLICKED","action":"CLICKED","label":"MENU"}
//   {"time":"2026-05-01T10:00:02Z","kind":"screen","name":"Classic_4x4"}
// Texts are JSON-escaped; bytes that are not UTF-8 become U+FFFD, so every line parses. When a
// line would take the file past the size limit, the file is first renamed to "analytics.log.1"
// (replacing an older one), so the log never holds more than about twice the limit.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class AnalyticsLog final {
public:
    // The line's time stamp. The default is the wall clock in UTC (ISO 8601): the stamp only
    // dates the line for whoever reads the log; nothing in the game depends on it.
    using Clock = std::function<std::string()>;
    static constexpr std::size_t kDefaultMaxBytes = 1024 * 1024;
    static constexpr const char* kFileName = "analytics.log";

    // `directory` is the writable directory (with or without the final '/').
    explicit AnalyticsLog(std::string directory, Clock clock = {}, std::size_t maxBytes = kDefaultMaxBytes);

    // False when the line could not be written (the game is not told; the host logs it).
    bool appendEvent(const std::string& category, const std::string& action, const std::string& label);
    bool appendScreen(const std::string& name);

    const std::string& getPath() const { return m_path; }
    std::string getRotatedPath() const { return m_path + ".1"; }

    // One JSON object, no newline: "time" and "kind" first, then the fields in the order given.
    static std::string formatLine(const std::string& time, const std::string& kind,
                                  const std::vector<std::pair<std::string, std::string>>& fields);
    // Appends the text as a quoted, escaped JSON string.
    static void appendJsonString(std::string& out, const std::string& text);
    // The text with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string validUtf8(std::string_view text);
    static std::string utcNow();

private:
    bool append(const std::string& line);

    std::string m_directory;
    std::string m_path;
    Clock m_clock;
    std::size_t m_maxBytes = kDefaultMaxBytes;
};

}  // namespace host
