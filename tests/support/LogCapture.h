#pragma once
// Takes every log line while alive, at every level, and gives the log back its sink and minimum
// level afterwards; shared by the suites that check what the code logs.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace test_support {

class LogCapture final {
public:
    using Level = engine::Log::Level;

    explicit LogCapture(Level minimum = Level::Debug)
        : m_previousMinimum(engine::Log::setMinimumLevel(minimum)),
          m_previousSink(engine::Log::setSink([this](Level level, const std::string& line) {
              std::lock_guard<std::mutex> lock(m_mutex);
              m_lines.push_back({level, line});
          })) {}
    ~LogCapture() {
        engine::Log::setSink(std::move(m_previousSink));
        engine::Log::setMinimumLevel(m_previousMinimum);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line as written, "I/tag: text".
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> lines;
        for (const auto& entry : m_lines)
            lines.push_back(entry.second);
        return lines;
    }
    bool contains(const std::string& fragment) const { return find(fragment, nullptr); }
    // True when a line at exactly `level` holds the fragment.
    bool containsAt(Level level, const std::string& fragment) const { return find(fragment, &level); }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    bool find(const std::string& fragment, const Level* level) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [l, line] : m_lines) {
            if ((level == nullptr || l == *level) && line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<Level, std::string>> m_lines;  // guarded by m_mutex
    Level m_previousMinimum;
    engine::Log::Sink m_previousSink;
};

}  // namespace test_support
