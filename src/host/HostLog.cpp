/*
 * Filters log lines by level and passes the rest to the sink, or to standard error when the sink
 * is empty.
 */
#include "host/HostLog.h"

#include <cstdio>

namespace host {

HostLog::HostLog(Sink sink, Level minimum) : m_sink(std::move(sink)), m_minimum(minimum) {}

void HostLog::write(Level level, const std::string& text) const {
    if (level < m_minimum)
        return;
    // The sink gets the text as it came; only the standard error path escapes it.
    if (m_sink) {
        m_sink(level, text);
        return;
    }
    std::fprintf(stderr, "quadrim [%s] %s\n", levelName(level), printable(text).c_str());
}

const char* HostLog::levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "?";
}

std::string HostLog::printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x1b becomes \x1b. The backslash is doubled so that a literal "\x1b" in the text
        // stays distinguishable from an escaped byte. Bytes from 0x80 up pass unchanged, which
        // keeps UTF-8 readable.
        if (byte < 0x20 || byte == 0x7f || byte == '\\') {
            out += '\\';
            if (byte == '\\') {
                out += '\\';
                continue;
            }
            out += 'x';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace host
