#include "host/AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <rapidjson/writer.h>

#include "engine/base/Utf8.h"

namespace host {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// A RapidJSON output stream that appends to a std::string.
struct StringOutput {
    using Ch = char;
    std::string* text;
    void Put(char c) { text->push_back(c); }
    void Flush() {}
};

}  // namespace

AnalyticsLog::AnalyticsLog(std::string directory, Clock clock, std::size_t maxBytes)
    : m_directory(std::move(directory)), m_clock(std::move(clock)), m_maxBytes(maxBytes) {
    if (!m_directory.empty() && m_directory.back() != '/')
        m_directory += '/';
    m_path = m_directory + kFileName;
}

std::string AnalyticsLog::validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    char32_t codePoint = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (engine::decodeUtf8(text, pos, codePoint))
            out.append(text.substr(start, pos - start));
        else
            out += kReplacement;
    }
    return out;
}

std::string AnalyticsLog::formatLine(const std::string& time, const std::string& kind,
                                     const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string line = "{";
    const auto field = [&line](const std::string& name, const std::string& value) {
        if (line.size() > 1)
            line += ',';
        appendJsonString(line, name);
        line += ':';
        appendJsonString(line, value);
    };
    field("time", time);
    field("kind", kind);
    for (const auto& [name, value] : fields)
        field(name, value);
    line += '}';
    return line;
}

void AnalyticsLog::appendJsonString(std::string& out, const std::string& text) {
    // RapidJSON 1.1's own buffers and nesting stack start as null pointers and do arithmetic on
    // them (undefined behaviour that the sanitizer build stops on), so the writer gets a plain
    // string as its output stream and writes one root string at a time: no stack is ever used.
    StringOutput output{&out};
    const std::string valid = validUtf8(text);
    rapidjson::Writer<StringOutput> writer(output);
    writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

std::string AnalyticsLog::utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return stamp;
}

bool AnalyticsLog::appendEvent(const std::string& category, const std::string& action,
                               const std::string& label) {
    const std::string time = m_clock ? m_clock() : utcNow();
    return append(formatLine(time, "event", {{"category", category}, {"action", action}, {"label", label}}));
}

bool AnalyticsLog::appendScreen(const std::string& name) {
    const std::string time = m_clock ? m_clock() : utcNow();
    return append(formatLine(time, "screen", {{"name", name}}));
}

bool AnalyticsLog::append(const std::string& jsonLine) {
    const std::string line = jsonLine + "\n";
    std::error_code error;
    std::filesystem::create_directories(m_directory, error);

    const auto size = std::filesystem::file_size(m_path, error);
    if (!error && size > 0 && size + line.size() > m_maxBytes) {
        if (std::rename(m_path.c_str(), getRotatedPath().c_str()) != 0)
            return false;
    }

    const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write per line: with O_APPEND a whole line lands at the end, even with two writers.
    std::size_t written = 0;
    bool ok = true;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace host
