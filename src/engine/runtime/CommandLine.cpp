#include "engine/runtime/CommandLine.h"

#include <charconv>
#include <limits>

namespace engine {

namespace {

template <typename T>
std::optional<T> parseWhole(const std::string& text, T maxValue) {
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value > static_cast<unsigned long long>(maxValue)) {
        return std::nullopt;
    }
    return static_cast<T>(value);
}

}  // namespace

std::optional<Size> CommandLine::parseWindowSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return std::nullopt;
    auto w = parseWhole<unsigned>(text.substr(0, x), 16384u);
    auto h = parseWhole<unsigned>(text.substr(x + 1), 16384u);
    if (!w || !h || *w == 0 || *h == 0)
        return std::nullopt;
    return Size(static_cast<float>(*w), static_cast<float>(*h));
}

std::optional<CommandLineOptions> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return parse(args, error);
}

std::optional<CommandLineOptions> CommandLine::parse(const std::vector<std::string>& args,
                                                     std::string& error) {
    CommandLineOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            if (const auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        auto flag = [&](bool& field) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            field = true;
            return true;
        };
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = name + " needs a non-empty value";
                return false;
            }
            return true;
        };

        std::string text;
        if (name == "--help" || name == "-h") {
            if (!flag(options.help))
                return std::nullopt;
        } else if (name == "--version") {
            if (!flag(options.version))
                return std::nullopt;
        } else if (name == "--headless") {
            if (!flag(options.headless))
                return std::nullopt;
        } else if (name == "--script") {
            if (!value(options.scriptPath))
                return std::nullopt;
        } else if (name == "--data-dir") {
            if (!value(options.dataDir))
                return std::nullopt;
        } else if (name == "--window") {
            if (!value(text))
                return std::nullopt;
            options.windowSize = parseWindowSize(text);
            if (!options.windowSize) {
                error = "--window wants WIDTHxHEIGHT in points (1..16384), got '" + text + "'";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            if (!value(text))
                return std::nullopt;
            options.seed = parseWhole<std::uint32_t>(text, std::numeric_limits<std::uint32_t>::max());
            if (!options.seed) {
                error = "--seed wants a whole number 0.." +
                        std::to_string(std::numeric_limits<std::uint32_t>::max()) + ", got '" + text + "'";
                return std::nullopt;
            }
        } else if (name == "--style" || name == "--posture") {
            if (!value(text))
                return std::nullopt;
            const auto number = parseWhole<int>(text, 3);
            if (!number) {
                error = name + " wants a whole number 0..3, got '" + text + "'";
                return std::nullopt;
            }
            (name == "--style" ? options.style : options.posture) = *number;
        } else if (name == "--config") {
            if (!value(text))
                return std::nullopt;
            const auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--config wants NAME=VALUE, got '" + text + "'";
                return std::nullopt;
            }
            options.config.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        } else {
            error = "unknown option '" + args[i] + "' (see --help)";
            return std::nullopt;
        }
    }
    if (options.help || options.version)
        return options;
    if (!options.scriptPath.empty() && !options.headless) {
        error = "--script runs on the virtual clock and needs --headless";
        return std::nullopt;
    }
    if (options.headless && options.scriptPath.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    return options;
}

std::string CommandLine::usage(const std::string& programName) {
    return "Usage: " + programName +
           " [options]\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          run without a window on a virtual clock of 1/60 s frames\n"
           "  --script FILE       run the driver script FILE (with --headless)\n"
           "  --window WxH        window size in points (default 540x960, shrunk to fit the display)\n"
           "  --seed N            seed the random source (reproducible runs)\n"
           "  --data-dir DIR      folder for settings and saves (default $XDG_DATA_HOME/quadrim)\n"
           "  --style N           start in visual style N, 0..3 (kept as the setting)\n"
           "  --posture N         device posture at start: 0 portrait, 1 portrait turned over,\n"
           "                      2 landscape turned over, 3 landscape\n"
           "  --config NAME=VALUE override a configuration value (repeatable)\n";
}

}  // namespace engine
