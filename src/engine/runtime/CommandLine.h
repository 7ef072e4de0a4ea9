#pragma once
// The program's command line, parsed once for both runtimes from registered options: the engine's
// own (`--help`, `--version`, `--headless`, `--script FILE`, `--window WxH`, `--seed N`,
// `--data-dir DIR`) and whatever the application adds, each with its help text and its check of
// the value. Options take their value as the next argument or after '=' (`--seed=7`). Anything
// unknown is an error, never silently ignored.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ApplicationIdentity.h"
#include "engine/math/Geometry.h"

namespace engine {

// What the engine's own options asked for.
struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scriptPath;          // empty unless --script
    std::optional<Size> windowSize;  // points; unset = the runtime's default
    std::optional<std::uint32_t> seed;
    std::string dataDir;       // empty = the default writable folder
    bool showRedrawn = false;  // the window shades the parts each frame redraws
};

class CommandLine final {
public:
    // Called each time the option appears, with its value (never empty). Returning false refuses
    // the command line, with a one-line reason in `error` ("--level wants ..., got 'x'").
    using ValueHandler = std::function<bool(const std::string& value, std::string& error)>;
    using FlagHandler = std::function<void()>;
    // Runs once every option is read and the engine's own checks passed (never for --help or
    // --version); false refuses the line with the reason in `error`.
    using LineCheck = std::function<bool(std::string& error)>;

    // Registers the engine's options. The identity names the program in the usage text and the
    // data folder in --data-dir's help.
    explicit CommandLine(const ApplicationIdentity& identity = {});
    // The engine's handlers write into this object: it stays where it was made.
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // `name` is "--something". `help` may span lines ('\n'); the usage text indents them. A name
    // already registered is refused (false) and the first registration stays.
    bool addFlag(const std::string& name, const std::string& help, FlagHandler seen);
    // `valueName` is shown after the name in the usage text ("--level N").
    bool addOption(const std::string& name, const std::string& valueName, const std::string& help,
                   ValueHandler take);
    void addCheck(LineCheck check);

    // On failure returns false and puts a one-line reason in `error`. The handlers run in
    // command-line order as their options are read.
    bool parse(const std::vector<std::string>& args, std::string& error);
    bool parse(int argc, const char* const* argv, std::string& error);  // argv[0] is the program
    // The engine's options from the last parse.
    const CommandLineOptions& options() const { return m_options; }

    // Every registered option with its help, in registration order.
    std::string usage() const;

    // The largest side a screenshot can be drawn at.
    static constexpr unsigned kMaxWindowSide = 8192;
    // "WxH" with both sides whole numbers in 1..kMaxWindowSide.
    static std::optional<Size> parseWindowSize(const std::string& text);
    // Decimal digits only (no sign, no spaces), at most `maxValue`.
    static std::optional<std::uint64_t> parseWholeNumber(const std::string& text, std::uint64_t maxValue);

private:
    struct Option {
        std::string name;
        std::string alias;      // a second spelling not shown in the usage text ("-h")
        std::string valueName;  // empty for flags
        std::string help;
        FlagHandler seen;
        ValueHandler take;
    };
    void addEngineOptions(const std::string& dataFolder);
    bool add(Option option);
    const Option* find(const std::string& name) const;
    bool checkEngineOptions(std::string& error) const;

    std::string m_programName;
    std::vector<Option> m_registered;
    std::vector<LineCheck> m_checks;
    CommandLineOptions m_options;
};

}  // namespace engine
