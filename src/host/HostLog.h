#pragma once
// How the desktop host writes its log lines: a level and a text, handed to a replaceable sink.
// The default sink writes "quadrim [level] text" to standard error.

#include <functional>
#include <string>
#include <string_view>

namespace host {

class HostLog final {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    // Lines below `minimum` are dropped.
    explicit HostLog(Sink sink = {}, Level minimum = Level::Info);

    void debug(const std::string& text) const { write(Level::Debug, text); }
    void info(const std::string& text) const { write(Level::Info, text); }
    void warning(const std::string& text) const { write(Level::Warning, text); }
    void error(const std::string& text) const { write(Level::Error, text); }
    void write(Level level, const std::string& text) const;

    static const char* levelName(Level level);
    // The text with control bytes written as \xNN, so a logged text cannot forge lines or drive
    // the terminal.
    static std::string printable(std::string_view text);

private:
    Sink m_sink;  // empty: standard error
    Level m_minimum = Level::Info;
};

}  // namespace host
