#pragma once
// The program's command line, parsed once for both runtimes: `--help`, `--version`, `--headless`,
// `--script FILE`, `--window WxH`, `--seed N`, `--data-dir DIR`, and for the application
// `--style N` (0..3), `--posture N` (0..3) and `--config NAME=VALUE` (repeatable; the application
// checks the name and value). Options take their value as the next argument or after '='
// (`--seed=7`). Anything unknown is an error, never silently ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scriptPath;          // empty unless --script
    std::optional<Size> windowSize;  // points; unset = the runtime's default
    std::optional<std::uint32_t> seed;
    std::string dataDir;         // empty = the default writable folder
    std::optional<int> style;    // 0..3; unset = the stored one
    std::optional<int> posture;  // 0..3, the device posture at start; unset = from the window's shape
    // NAME=VALUE pairs in command-line order; NAME is non-empty, VALUE may be empty.
    std::vector<std::pair<std::string, std::string>> config;
};

class CommandLine final {
public:
    // On failure returns nullopt and puts a one-line reason in `error`.
    static std::optional<CommandLineOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::optional<CommandLineOptions> parse(int argc, const char* const* argv, std::string& error);
    // "WxH" with both sides whole numbers in 1..16384.
    static std::optional<Size> parseWindowSize(const std::string& text);

    static std::string usage(const std::string& programName);
};

}  // namespace engine
