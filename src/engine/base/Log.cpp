/*
 * Filters, escapes and emits log lines. write checks the level, builds the whole line through
 * format and printable, and only then takes the mutex to pass it to the sink or to standard error.
 * One shared LogState holds the sink and minimum level for all threads.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/base/Utf8.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;  // guarded by mutex; empty: standard error
    // Atomic so that write can drop a line without taking the mutex.
    std::atomic<Log::Level> minimum{Log::Level::Info};
};

LogState& state() {
    // Built on first use, so logging works even during static initialisation elsewhere.
    static LogState instance;
    return instance;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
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
    // Reached only by a value outside the enum.
    return '?';
}

std::string Log::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        char32_t codePoint = 0;
        const bool wellFormed = decodeUtf8(text, pos, codePoint);
        if (!wellFormed) {
            appendEscaped(out, static_cast<unsigned char>(text[start]));
        } else if (codePoint == '\\') {
            out += "\\\\";
        } else if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f)) {
            // Escapes each byte of the character: U+0085 is C2 85 in UTF-8 and becomes \xc2\x85.
            for (std::size_t i = start; i < pos; ++i)
                appendEscaped(out, static_cast<unsigned char>(text[i]));
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

std::string Log::format(Level level, std::string_view tag, std::string_view text) {
    std::string line(1, levelLetter(level));
    line += '/';
    line += printable(tag);
    line += ": ";
    line += printable(text);
    return line;
}

void Log::write(Level level, std::string_view tag, std::string_view text) {
    LogState& s = state();
    if (level < s.minimum.load(std::memory_order_relaxed))
        return;
    std::string line = format(level, tag, text);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(level, line);
        return;
    }
    // One write per line, so a line never interleaves with another writer's.
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

Log::Sink Log::setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The old sink leaves through the parameter. Taking the mutex waits for a line being
    // delivered, so the log is no longer using the old sink once it is returned.
    std::swap(s.sink, sink);
    return sink;
}

Log::Level Log::setMinimumLevel(Level minimum) {
    return state().minimum.exchange(minimum);
}

Log::Level Log::getMinimumLevel() {
    return state().minimum.load();
}

}  // namespace engine
