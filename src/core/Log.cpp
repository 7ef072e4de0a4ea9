/*
 * Sends each line to the installed sink or, without one, to standard error, with one mutex
 * guarding both the sink and the output.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
};

LogState& state() {
    static LogState instance;
    return instance;
}

}  // namespace

char Log::levelLetter(Level level) {
    switch (level) {
        case Level::Debug:
            return 'D';
        case Level::Info:
            return 'I';
        case Level::Warning:
            return 'W';
        case Level::Error:
            return 'E';
    }
    return '?';
}

void Log::write(Level level, const std::string& tag, const std::string& text) {
    LogState& s = state();
    // Held while the sink runs, so lines do not mix. A sink must therefore not call write() or
    // setSink(), which would lock the same mutex again.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(level, tag, text);
        return;
    }
    std::fprintf(stderr, "%c/%s: %s\n", levelLetter(level), tag.c_str(), text.c_str());
}

void Log::setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}
