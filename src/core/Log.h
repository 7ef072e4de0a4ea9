#pragma once
// The game's own log lines: a level, a tag and a text, written to standard error as
// "I/tag: text" (D, I, W, E for the four levels). Tests may replace the sink; lines may come
// from any thread, and each reaches the sink whole.

#include <functional>
#include <string>

class Log final {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level level, const std::string& tag, const std::string& text)>;

    static void debug(const std::string& tag, const std::string& text) { write(Level::Debug, tag, text); }
    static void info(const std::string& tag, const std::string& text) { write(Level::Info, tag, text); }
    static void warning(const std::string& tag, const std::string& text) { write(Level::Warning, tag, text); }
    static void error(const std::string& tag, const std::string& text) { write(Level::Error, tag, text); }
    static void write(Level level, const std::string& tag, const std::string& text);

    // An empty sink restores standard error.
    static void setSink(Sink sink);
    static char levelLetter(Level level);
};
