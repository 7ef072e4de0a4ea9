/*
 * Parses program arguments against a table of options, where each entry carries the handler that
 * stores its result. The constructor registers the engine's options, and later calls may add more
 * options and checks. parse() runs the handlers in argument order, then the engine's checks, then
 * the added ones, and stops at the first error. usage() prints the same table in registration
 * order.
 */
#include "engine/runtime/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <utility>

namespace engine {

namespace {

// The usage text's help column: two spaces, the option and its value, padded to here.
constexpr std::size_t kHelpColumn = 22;

}  // namespace

// Accepts only text that is digits from start to end. "12x" stops before the end and is refused,
// and a number too big for 64 bits sets ec instead of wrapping.
std::optional<std::uint64_t> CommandLine::parseWholeNumber(const std::string& text, std::uint64_t maxValue) {
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value > maxValue)
        return std::nullopt;
    return value;
}

std::optional<Size> CommandLine::parseWindowSize(const std::string& text) {
    // Splits at the first x: "540x960" gives 540 and 960. "540x" leaves an empty height and
    // "1x2x3" leaves "2x3", and both are refused by the number parser.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return std::nullopt;
    const auto w = parseWholeNumber(text.substr(0, x), kMaxWindowSide);
    const auto h = parseWholeNumber(text.substr(x + 1), kMaxWindowSide);
    if (!w || !h || *w == 0 || *h == 0)
        return std::nullopt;
    return Size(static_cast<float>(*w), static_cast<float>(*h));
}

CommandLine::CommandLine(const ApplicationIdentity& identity) : m_programName(identity.name) {
    // Registered first, so an option added later under one of these names is the one refused.
    addEngineOptions(identity.dataFolder);
}

void CommandLine::addEngineOptions(const std::string& dataFolder) {
    // The handlers write into m_options, which lives as long as they do: both belong to this object.
    CommandLineOptions& o = m_options;
    // Goes through add() directly because addFlag() has no parameter for an alias.
    add({"--help", "-h", "", "show this text and exit", [&o] { o.help = true; }, nullptr});
    add({"--version", "", "", "show the version and exit", [&o] { o.version = true; }, nullptr});
    add({"--headless", "", "", "run without a window on a virtual clock of 1/60 s frames",
         [&o] { o.headless = true; }, nullptr});
    addOption("--script", "FILE", "run the driver script FILE (with --headless)",
              [&o](const std::string& value, std::string&) {
                  o.scriptPath = value;
                  return true;
              });
    addOption("--window", "WxH", "window size in points (default 540x960, shrunk to fit the display)",
              [&o](const std::string& value, std::string& error) {
                  o.windowSize = parseWindowSize(value);
                  if (!o.windowSize)
                      error = "--window wants WIDTHxHEIGHT in points (1.." + std::to_string(kMaxWindowSide) +
                              "), got '" + value + "'";
                  return o.windowSize.has_value();
              });
    addOption("--seed", "N", "seed the random source (reproducible runs)",
              [&o](const std::string& value, std::string& error) {
                  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
                  // The upper bound is what makes the narrowing cast below lossless.
                  const auto seed = parseWholeNumber(value, kMax);
                  if (!seed) {
                      error =
                          "--seed wants a whole number 0.." + std::to_string(kMax) + ", got '" + value + "'";
                      return false;
                  }
                  o.seed = static_cast<std::uint32_t>(*seed);
                  return true;
              });
    // This text only feeds the help line; dataDir itself is set only when the option is given.
    const std::string defaultFolder = dataFolder.empty() ? "./data" : "$XDG_DATA_HOME/" + dataFolder;
    addOption("--data-dir", "DIR", "folder for settings and saves (default " + defaultFolder + ")",
              [&o](const std::string& value, std::string&) {
                  o.dataDir = value;
                  return true;
              });
    add({"--show-redrawn", "", "", "shade the parts of the window each frame redraws (a debug view)",
         [&o] { o.showRedrawn = true; }, nullptr});
}

bool CommandLine::add(Option option) {
    // Both names are checked before anything is stored, so a clash leaves the table as it was.
    for (const std::string* name : {&option.name, &option.alias}) {
        if (!name->empty() && find(*name) != nullptr)
            return false;
    }
    m_registered.push_back(std::move(option));
    return true;
}

bool CommandLine::addFlag(const std::string& name, const std::string& help, FlagHandler seen) {
    return add({name, "", "", help, std::move(seen), nullptr});
}

bool CommandLine::addOption(const std::string& name, const std::string& valueName, const std::string& help,
                            ValueHandler take) {
    // An empty handler would make this a flag, since parse() tells the two kinds apart by `take`
    // alone.
    return add({name, "", valueName, help, nullptr, std::move(take)});
}

void CommandLine::addCheck(LineCheck check) {
    m_checks.push_back(std::move(check));
}

// The pointer leads into m_registered and may dangle after the next add(). parse() holds it while
// handlers run, so a handler must not register options.
const CommandLine::Option* CommandLine::find(const std::string& name) const {
    for (const Option& option : m_registered) {
        // Without the alias test, an empty argument would match the first option that has no
        // alias.
        if (option.name == name || (!option.alias.empty() && option.alias == name))
            return &option;
    }
    return nullptr;
}

bool CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string> args;
    // Skips argv[0], the program's name. A null entry becomes an empty string and goes through the
    // lookup like other text.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return parse(args, error);
}

bool CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    // Assigned in place because the engine's handlers hold a reference to this object. Parsing
    // again starts from the defaults, but state that added handlers keep elsewhere is not reset.
    m_options = CommandLineOptions();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". Names with a
            // single dash are not split.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        const Option* option = find(name);
        if (option == nullptr) {
            error = "unknown option '" + args[i] + "' (see --help)";
            return false;
        }
        if (option->take == nullptr) {
            // Tests for presence, not content, so "--headless=" is refused as well.
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            if (option->seen)
                option->seen();
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Advancing i consumes the value, so the loop doesn't look it up as an option. It is
            // taken as it stands, even when it begins with dashes.
            value = args[++i];
        } else {
            error = name + " needs a value";
            return false;
        }
        // Covers both "--script=" and a separate empty argument. checkEngineOptions() relies on
        // it, as it reads an empty scriptPath as "not given".
        if (value.empty()) {
            error = name + " needs a non-empty value";
            return false;
        }
        if (!option->take(value, error))
            return false;
    }
    // Help and version skip the checks, so "--help --headless" succeeds without a script. An
    // unknown option has already failed in the loop above.
    if (m_options.help || m_options.version)
        return true;
    if (!checkEngineOptions(error))
        return false;
    // Run in the order added, and only once the engine's own rules hold.
    for (const LineCheck& check : m_checks) {
        if (!check(error))
            return false;
    }
    return true;
}

bool CommandLine::checkEngineOptions(std::string& error) const {
    // Together the two tests let a script and headless mode appear only as a pair or not at all.
    if (!m_options.scriptPath.empty() && !m_options.headless) {
        error = "--script runs on the virtual clock and needs --headless";
        return false;
    }
    if (m_options.headless && m_options.scriptPath.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

std::string CommandLine::usage() const {
    std::string text = "Usage: " + m_programName + " [options]\n";
    for (const Option& option : m_registered) {
        std::string left = "  " + option.name;
        if (!option.valueName.empty())
            left += " " + option.valueName;
        // "  --seed N" has 10 characters and is padded to 22. An entry of 22 or more gets one
        // space instead, so it is not cut and stays apart from its help.
        left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
        text += left;
        // Continuation lines of the help start in its column too.
        for (const char c : option.help) {
            text += c;
            if (c == '\n')
                text.append(kHelpColumn, ' ');
        }
        text += '\n';
    }
    return text;
}

}  // namespace engine
