#pragma once
// The program's one log: a level, a short tag naming who speaks and a text, written as one line
// "I/tag: text" (D, I, W, E for the four levels) to standard error or to a sink that replaces it.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log final {
public:
    enum class Level { Debug, Info, Warning, Error };
    // Receives each line whole, already formatted and escaped, without its newline. It runs under
    // the log's lock, so lines from several threads arrive one at a time; it must not log itself.
    using Sink = std::function<void(Level level, const std::string& line)>;

    static void debug(std::string_view tag, std::string_view text) { write(Level::Debug, tag, text); }
    static void info(std::string_view tag, std::string_view text) { write(Level::Info, tag, text); }
    static void warning(std::string_view tag, std::string_view text) { write(Level::Warning, tag, text); }
    static void error(std::string_view tag, std::string_view text) { write(Level::Error, tag, text); }
    static void write(Level level, std::string_view tag, std::string_view text);

    // Replaces where lines go and returns the sink it replaced; an empty sink is standard error.
    static Sink setSink(Sink sink);
    // Lines below the minimum are dropped before they are formatted; Info until changed.
    static Level setMinimumLevel(Level minimum);
    static Level getMinimumLevel();

    // "I/tag: text" with tag and text made printable.
    static std::string format(Level level, std::string_view tag, std::string_view text);
    static char levelLetter(Level level);
    // The text with every byte that could forge a line or drive a terminal written as \xNN: C0
    // controls, DEL, the C1 controls U+0080..U+009F and bytes that are not well-formed UTF-8. A
    // backslash is doubled so an escape in the output always came from the log.
    static std::string printable(std::string_view text);
};

}  // namespace engine
