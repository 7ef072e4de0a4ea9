/*
 * Builds the daemon's settings from a configuration file, the command line and the environment,
 * and prints them back as a summary or a help text. ServerOptions::parse holds one table of
 * setters keyed by flag name; the file's entries run through it first and the flags second, so a
 * later flag overwrites what the file set. A setter returns false to refuse a value and may leave
 * a fuller explanation in a shared string, which is turned into the error message. Rules that span
 * two settings are checked once both sources are read, and a failure there points to the file's
 * line if the file's value still stands.
 */
#include "ServerOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include <arpa/inet.h>

#include "ServerLog.h"

namespace tournamentd {

namespace {

// The whole text must be one decimal number in range: "12x", " 5", "+5" and an empty text are
// refused, as is a number too large for int, which from_chars reports through its code. When
// refused, the output keeps its old value.
bool parseInt(const std::string& text, int minimum, int maximum, int& out) {
    int value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Negating "value >= 0" also refuses NaN, for which each comparison is false; "value < 0"
    // would let it through. The upper limit, one day in seconds, shuts out infinity. An empty text
    // needs its own test because strtod then stops at the start, which is also the end.
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0) || value > 86400)
        return false;
    out = value;
    return true;
}

// Uppercase digits are refused, not converted, so the key has one spelling.
bool isApplicationKey(const std::string& key) {
    return key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool parseSwitch(const std::string& text, bool& out) {
    // The comma expression sets the output and then yields true; a word that is neither yes nor no
    // leaves the output alone.
    if (text == "yes" || text == "true" || text == "1")
        return out = true, true;
    if (text == "no" || text == "false" || text == "0")
        return out = false, true;
    return false;
}

// Declared ahead because parseKinds calls it before its definition below.
std::string trimmed(const std::string& text);

// A comma-separated list of lobby kinds, each 1 to 64 bytes with no control character.
bool parseKinds(const std::string& text, std::vector<std::string>& out) {
    std::vector<std::string> kinds;
    std::size_t at = 0;
    // Running while the position is at most the size gives an empty last piece after a trailing
    // comma: "a,b," reaches position 4, equal to its size, and is refused for the empty kind. An
    // empty text is refused the same way. After the last real piece the position is size + 1,
    // which ends the loop.
    while (at <= text.size()) {
        const auto comma = std::min(text.find(',', at), text.size());
        const std::string kind = trimmed(text.substr(at, comma - at));
        if (kind.empty() || kind.size() > 64)
            return false;
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative and
        // count as control characters.
        for (const char c : kind)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
        kinds.push_back(kind);
        at = comma + 1;
    }
    // Up to 64 kinds, in the order given and with duplicates kept. The output is replaced only
    // once the whole list has passed.
    if (kinds.size() > 64)
        return false;
    out = std::move(kinds);
    return true;
}

std::string trimmed(const std::string& text) {
    // The carriage return is in the set so that a file with CRLF line ends reads like one without:
    // getline removes just the newline.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text before a comment: '#' at the start or after a blank ends the value ("port = 7450 # x"),
// so a '#' inside a word ("Cup#1") stays part of it.
std::string withoutComment(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == '#' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t'))
            return text.substr(0, at);
    return text;
}

bool isNumericAddress(const std::string& text) {
    // Sixteen bytes hold an IPv6 address, the larger of the two forms inet_pton writes here.
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// A numeric address to listen on; a name is refused with `reason` saying so.
bool parseAddress(const std::string& text, std::string& out, std::string& reason) {
    if (!isNumericAddress(text)) {
        // An empty text sets no reason, so the caller falls back to its general message.
        if (!text.empty())
            reason =
                "not an IP address: " + text + " (names are not looked up; 127.0.0.1, ::1, 0.0.0.0 or ::)";
        return false;
    }
    out = text;
    return true;
}

// Why a file named by a setting cannot be used; empty when it can be read.
std::string unreadable(const std::string& path) {
    // The file is opened just to see whether that works; its contents are not looked at here.
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        std::fclose(file);
        return "";
    }
    return "cannot read " + path;
}

// One `name = value` line of a configuration file, with its line number for messages.
struct ConfigEntry {
    int line = 0;
    std::string name;
    std::string value;
};

// The entries of a configuration file: `name = value` lines; blank lines and lines starting with
// '#' are skipped. False with `error` set when the file cannot be read or a line has no '='.
bool readConfigFile(const std::string& path, std::vector<ConfigEntry>& entries, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "--config: cannot read " + path;
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF"))
            text.erase(0, 3);
        const std::string line = trimmed(withoutComment(text));
        if (line.empty() || line.front() == '#')
            continue;
        // The line is split at its first '=', so a value may contain more of them: "nats = a=b"
        // has the value "a=b".
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": not a name = value line";
            return false;
        }
        entries.push_back({number, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))});
    }
    return true;
}

using Setters = std::map<std::string, std::function<bool(const std::string&)>>;

// Applies the file named by the command line's last `--config FILE` (none: nothing to do). Its
// names are the flags' without the dashes (`port = 7450`, `bots = yes`); an unknown name, a name
// given twice or a value the flag would refuse is an error naming the file and line.
bool applyConfigFile(const std::vector<std::string>& arguments, const Setters& withValue,
                     const std::function<std::string(const std::string&, const std::string&)>& reasonOr,
                     ServerOptions& options, std::string& configPath, std::map<std::string, int>& lines,
                     std::string& error) {
    std::string path;
    bool hasConfig = false;
    // This pass looks for --config alone, yet must step over the values of other flags just as the
    // main loop in ServerOptions::parse does. In "--name --config" the second word is the
    // tournament's name, not a flag. The form "--name=x" is not found in the table, so nothing is
    // skipped after it. Help ends the scan, so a --config after it is not read.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
            break;
        if (argument.starts_with("--config=")) {
            path = argument.substr(9);
            hasConfig = true;
        } else if (argument == "--config") {
            if (i + 1 >= arguments.size()) {
                error = "--config needs a value";
                return false;
            }
            path = arguments[++i];
            hasConfig = true;
        } else if (withValue.contains(argument)) {
            ++i;  // its value, which may look like a flag
        }
    }
    if (!hasConfig)
        return true;
    configPath = path;
    std::vector<ConfigEntry> entries;
    if (!readConfigFile(path, entries, error))
        return false;
    // Duplicates are judged by name, so "key" and "key-file" may both appear although they fill
    // the same option; the later line then wins.
    std::map<std::string, int> seen;
    for (const ConfigEntry& entry : entries) {
        const std::string where = path + ":" + std::to_string(entry.line) + ": ";
        if (const auto [earlier, fresh] = seen.emplace(entry.name, entry.line); !fresh) {
            error = where + entry.name + " is already set on line " + std::to_string(earlier->second);
            return false;
        }
        // The two switches are handled apart because their flags take no value and so have no
        // setter in the table. A "config" entry finds no setter either and is reported as unknown,
        // so one configuration file cannot name another.
        bool accepted = false;
        if (entry.name == "bots")
            accepted = parseSwitch(entry.value, options.bots);
        else if (entry.name == "verbose")
            accepted = parseSwitch(entry.value, options.verbose);
        else if (const auto setter = withValue.find("--" + entry.name); setter != withValue.end())
            accepted = setter->second(entry.value);
        else {
            error = where + "unknown setting " + entry.name;
            return false;
        }
        if (!accepted) {
            // The key's value is never echoed.
            error = where + entry.name + ": " + reasonOr(entry.name, entry.value);
            return false;
        }
        // Recorded after the value is accepted; ServerOptions::parse uses these lines to place
        // faults that involve two settings.
        lines[entry.name] = entry.line;
    }
    return true;
}

}  // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string& error, bool& help) {
    // Starts from the defaults in ServerOptions. An empty result comes with the error text set;
    // when help is asked for, the options are returned at once, without the checks between
    // settings, so the caller has to look at the help flag before using them.
    ServerOptions options;
    help = false;
    // Scratch space for settings whose field is not an int: the number is parsed and range-checked
    // here, then cast to the field's type.
    int number = 0;
    // Set by a setter that refuses a value for a reason more telling than the value itself.
    std::string reason;
    // The setters hold references to this call's locals, so the table must not outlive it. Several
    // assign before they test, leaving a refused value in the options; that does no harm because
    // any refusal makes the whole parse return nothing.
    const Setters withValue = {
        {"--bind", [&](const std::string& v) { return parseAddress(v, options.bindAddress, reason); }},
        {"--port",
         [&](const std::string& v) {
             // The cast runs only after the range check, so the port is never cut short: 70000 is
             // refused, not wrapped to 4464.
             return parseInt(v, 0, 65535, number) &&
                    (options.port = static_cast<std::uint16_t>(number), true);
         }},
        {"--key", [&](const std::string& v) { return isApplicationKey(options.applicationKey = v); }},
        {"--key-file",
         [&](const std::string& path) {
             std::FILE* file = std::fopen(path.c_str(), "r");
             if (!file) {
                 reason = "cannot read " + path;
                 return false;
             }
             // At most 63 bytes are read, enough for 32 digits and a line end. Further digits or
             // text directly after the key still make it too long and are refused.
             char buffer[64] = {};
             const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
             std::fclose(file);
             std::string key(buffer, read);
             // Editors and shell commands usually end a file with a newline, which would otherwise
             // count as a 33rd character.
             while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' '))
                 key.pop_back();
             if (!isApplicationKey(key))
                 reason = "the file " + path + " does not hold 32 lowercase hexadecimal digits";
             return isApplicationKey(options.applicationKey = key);
         }},
        {"--min-players", [&](const std::string& v) { return parseInt(v, 1, 64, options.minPlayers); }},
        {"--max-players", [&](const std::string& v) { return parseInt(v, 2, 64, options.maxPlayers); }},
        {"--lobby-wait", [&](const std::string& v) { return parseSeconds(v, options.lobbyWaitSeconds); }},
        {"--time", [&](const std::string& v) { return parseInt(v, 1, 3600, options.tournamentSeconds); }},
        {"--drain-grace", [&](const std::string& v) { return parseSeconds(v, options.drainSeconds); }},
        {"--grace", [&](const std::string& v) { return parseSeconds(v, options.graceSeconds); }},
        {"--name", [&](const std::string& v) { return !(options.tournamentName = v).empty(); }},
        {"--max-frame",
         [&](const std::string& v) {
             return parseInt(v, 64, 65536, number) &&
                    (options.maxFrameSize = static_cast<std::size_t>(number), true);
         }},
        {"--threads", [&](const std::string& v) { return parseInt(v, 0, 64, options.threads); }},
        {"--rate", [&](const std::string& v) { return parseInt(v, 1, 100000, options.messagesPerSecond); }},
        {"--connections-per-address",
         [&](const std::string& v) { return parseInt(v, 1, 100000, options.connectionsPerAddress); }},
        {"--hello-timeout",
         [&](const std::string& v) { return parseSeconds(v, options.helloTimeoutSeconds); }},
        {"--idle-timeout", [&](const std::string& v) { return parseSeconds(v, options.idleTimeoutSeconds); }},
        {"--tls-cert",
         [&](const std::string& v) {
             // The assignment to the reason doubles as the test: an empty reason means the file
             // could be opened. An empty path stops before that and gets the general message.
             return !(options.tlsCert = v).empty() && (reason = unreadable(v)).empty();
         }},
        {"--tls-key",
         [&](const std::string& v) {
             return !(options.tlsKey = v).empty() && (reason = unreadable(v)).empty();
         }},
        {"--metrics-bind",
         [&](const std::string& v) { return parseAddress(v, options.metricsBind, reason); }},
        {"--metrics-port",
         [&](const std::string& v) {
             // The word "off" is stored as -1, a value no port number can take, since parseInt
             // accepts from 0 up. settingsInForce tests for a negative number to print "off"
             // again.
             if (v == "off")
                 return options.metricsPort = -1, true;
             return parseInt(v, 0, 65535, options.metricsPort);
         }},
        {"--log-level",
         [&](const std::string& v) { return ServerLog::parseLevel(v) && !(options.logLevel = v).empty(); }},
        {"--nats", [&](const std::string& v) { return !(options.nats = v).empty(); }},
        {"--max-connections",
         [&](const std::string& v) { return parseInt(v, 0, 10000000, options.maxConnections); }},
        {"--write-queue",
         [&](const std::string& v) {
             // The upper limit is 16 MiB, 16777216 bytes, which still fits the int that parseInt
             // fills.
             return parseInt(v, 4096, 16 << 20, number) &&
                    (options.writeQueueBytes = static_cast<std::size_t>(number), true);
         }},
        {"--write-timeout",
         [&](const std::string& v) {
             // parseSeconds lets 0 through, which other settings accept, so the stricter bound is
             // added here.
             return parseSeconds(v, options.writeTimeoutSeconds) && options.writeTimeoutSeconds > 0;
         }},
        {"--joins-per-minute",
         [&](const std::string& v) { return parseInt(v, 1, 100000, options.joinsPerMinute); }},
        {"--lobby-kinds", [&](const std::string& v) { return parseKinds(v, options.lobbyKinds); }},
        {"--nats-replicas", [&](const std::string& v) { return parseInt(v, 0, 5, options.natsReplicas); }},
        {"--nats-outage",
         [&](const std::string& v) {
             return parseSeconds(v, options.natsOutageSeconds) && options.natsOutageSeconds > 0;
         }},
        {"--gateway-lease",
         [&](const std::string& v) {
             // Half a second is the shortest lease taken; 0.4 parses as a time but is refused
             // here.
             return parseSeconds(v, options.gatewayLeaseSeconds) && options.gatewayLeaseSeconds >= 0.5;
         }},
        {"--ws-port", [&](const std::string& v) { return parseInt(v, 0, 65535, options.webSocketPort); }},
    };
    // What a refused value is told: the setter's reason, else the value (never the key's).
    const auto reasonOr = [&](const std::string& name, const std::string& value) {
        // A port of 70000 in a file is told as "not an accepted value: 70000", while a bad key
        // gets a fixed text so that it does not end up in an error message. The reason is emptied
        // after use, so it cannot be told for another setting.
        std::string told = reason.empty() ? (name == "key" || name == "key-file")
                                                ? std::string("not 32 lowercase hexadecimal digits")
                                                : "not an accepted value: " + value
                                          : reason;
        reason.clear();
        return told;
    };
    // A configuration file's settings come first, so that the flags on the command line win.
    std::string configPath;
    std::map<std::string, int> fileLines;  // setting -> its line in the file, while no flag overrides it
    if (!applyConfigFile(arguments, withValue, reasonOr, options, configPath, fileLines, error))
        return std::nullopt;
    // Second pass over the same arguments, now applying them. Values already set by the file are
    // overwritten, and of a repeated flag the last one counts.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
            return options;
        }
        // The switch is matched as a whole word and can only turn the option on: "--bots=no" goes
        // on to the table, is not found there and is reported as an unknown option.
        if (argument == "--bots") {
            options.bots = true;
            continue;
        }
        if (argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == "--config") {
            // The value still has to be skipped, or the path would be taken for an option. The
            // first pass has already refused a --config with nothing after it.
            ++i;  // read above
            continue;
        }
        if (argument.starts_with("--config="))
            continue;
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        // Both "--port=7450" and "--port 7450" are accepted. The split is at the first '=', so
        // "--name=a=b" names the tournament "a=b".
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        const auto setter = withValue.find(name);
        if (setter == withValue.end()) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken as it is, even if it begins with dashes.
            value = arguments[++i];
        }
        if (!setter->second(value)) {
            error = name + ": " + reasonOr(name.substr(2), value);
            return std::nullopt;
        }
        // The flag's value has replaced the file's, so a later fault must not blame the file's
        // line. The key and its file fill the same option, so either flag clears both entries.
        fileLines.erase(name.substr(2));
        if (name == "--key-file")
            fileLines.erase("key");
        else if (name == "--key")
            fileLines.erase("key-file");
    }
    // A fault between two settings names the file's line of the later one it set.
    const auto at = [&](std::initializer_list<const char*> names) {
        int line = 0;
        for (const char* name : names)
            if (const auto found = fileLines.find(name); found != fileLines.end())
                line = std::max(line, found->second);
        return line == 0 ? std::string() : configPath + ":" + std::to_string(line) + ": ";
    };
    // The environment is a last resort, looked at when neither the file nor a flag gave a key. A
    // malformed value there is passed over, so the error below is then that a key is required.
    if (options.applicationKey.empty())
        if (const char* key = std::getenv("QUADRIM_TOURNAMENT_APP_KEY"); key && isApplicationKey(key))
            options.applicationKey = key;
    if (options.applicationKey.empty()) {
        error = "an application key is required (--key, --key-file or QUADRIM_TOURNAMENT_APP_KEY)";
        return std::nullopt;
    }
    // Checked after both passes because the two limits may come from different places, such as one
    // from the file and the other a default. Equal limits are allowed.
    if (options.minPlayers > options.maxPlayers) {
        error = at({"min-players", "max-players"}) + "min-players (" + std::to_string(options.minPlayers) +
                ") is above max-players (" + std::to_string(options.maxPlayers) + ")";
        return std::nullopt;
    }
    // Comparing the two empty tests catches exactly the case where one is given without the other.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        error = at({"tls-cert", "tls-key"}) + "tls-cert and tls-key go together";
        return std::nullopt;
    }
    return options;
}

namespace {

// The URLs with any user and password taken out ("nats://u:p@h:4222" -> "nats://h:4222").
std::string withoutCredentials(const std::string& urls) {
    std::string out;
    std::size_t at = 0;
    while (at <= urls.size()) {
        const auto comma = std::min(urls.find(',', at), urls.size());
        std::string url = urls.substr(at, comma - at);
        const auto scheme = url.find("://");
        const auto start = scheme == std::string::npos ? 0 : scheme + 3;
        if (const auto userEnd = url.find('@', start); userEnd != std::string::npos)
            url.erase(start, userEnd + 1 - start);
        // The list is put back together with commas, keeping the order of the URLs.
        out += (out.empty() ? "" : ",") + url;
        at = comma + 1;
    }
    return out;
}

}  // namespace

// One line of name=value pairs. The application key does not appear in it, and the NATS URLs pass
// through withoutCredentials first.
std::string ServerOptions::settingsInForce() const {
    const auto seconds = [](double value) {
        char text[32];
        // The shortest form is used, so 30.0 prints as "30" and 0.5 as "0.5"; "%g" keeps six
        // significant digits, which turns 12345.67 into "12345.7".
        std::snprintf(text, sizeof text, "%g", value);
        return std::string(text);
    };
    std::string kinds;
    for (const std::string& kind : lobbyKinds)
        kinds += (kinds.empty() ? "" : ",") + kind;
    std::string text =
        "bind=" + bindAddress + " port=" + std::to_string(port) +
        " min-players=" + std::to_string(minPlayers) + " max-players=" + std::to_string(maxPlayers) +
        " lobby-wait=" + seconds(lobbyWaitSeconds) + " bots=" + (bots ? "yes" : "no") +
        " time=" + std::to_string(tournamentSeconds) + " grace=" + seconds(graceSeconds) +
        " drain-grace=" + seconds(drainSeconds) + " name=\"" + tournamentName +
        "\" max-frame=" + std::to_string(maxFrameSize) + " rate=" + std::to_string(messagesPerSecond) +
        " connections-per-address=" + std::to_string(connectionsPerAddress) +
        " hello-timeout=" + seconds(helloTimeoutSeconds) + " idle-timeout=" + seconds(idleTimeoutSeconds) +
        " tls=" + (tlsCert.empty() ? "no" : "yes (" + tlsCert + ")") + " threads=" + std::to_string(threads) +
        " max-connections=" + std::to_string(maxConnections) +
        " write-queue=" + std::to_string(writeQueueBytes) + " write-timeout=" + seconds(writeTimeoutSeconds) +
        " joins-per-minute=" + std::to_string(joinsPerMinute) + " metrics=" +
        (metricsPort < 0 ? std::string("off") : metricsBind + ":" + std::to_string(metricsPort)) +
        " log-level=" + logLevel + (verbose ? " verbose=yes" : "");
    // The settings that matter between gateways are added only when a NATS URL is given.
    if (!nats.empty())
        text += " nats=" + withoutCredentials(nats) + " lobby-kinds=" + kinds +
                " nats-replicas=" + std::to_string(natsReplicas) +
                " nats-outage=" + seconds(natsOutageSeconds) +
                " gateway-lease=" + seconds(gatewayLeaseSeconds);
    return text;
}

std::string ServerOptions::usage() {
    // The defaults in parentheses and the flag names are plain text, not taken from ServerOptions
    // or the setter table, so a change to either has to be made here too.
    return "Usage: quadrim-tournamentd --key KEY [options]\n"
           "Quadrim's tournament server: players join a lobby, play one tournament and see each other's\n"
           "scores. SIGTERM drains it (no one new is seated, running tournaments may finish), SIGINT\n"
           "stops it, SIGHUP rereads the settings that can change (log level, limits, certificate).\n"
           "\n"
           "  --key KEY                  the application key (32 lowercase hex digits); also the\n"
           "                             environment's QUADRIM_TOURNAMENT_APP_KEY\n"
           "  --key-file PATH            read the application key from this file\n"
           "  --config FILE              settings as name = value lines (the flags' names without\n"
           "                             dashes, bots = yes); flags on the command line win\n"
           "  --bind ADDRESS             address to listen on (127.0.0.1)\n"
           "  --port PORT                TCP port (7450; 0 picks a free one)\n"
           "  --min-players N            a lobby starts a tournament when N players wait (2)\n"
           "  --max-players N            players per tournament (4)\n"
           "  --lobby-wait SECONDS       then it starts with whoever waits (30)\n"
           "  --bots                     fill empty seats with computer opponents\n"
           "  --time SECONDS             the tournament's time (120)\n"
           "  --grace SECONDS            how long after the time final scores may come (15)\n"
           "  --drain-grace SECONDS      on SIGTERM, how long running tournaments may go on (60)\n"
           "  --name TEXT                the tournament's name (\"Quadrim tournament\")\n"
           "  --max-frame BYTES          largest frame a client may send (1024)\n"
           "  --rate N                   messages per second a client may send (50)\n"
           "  --connections-per-address N  open connections from one address (8)\n"
           "  --hello-timeout SECONDS    time a new connection has to say hello (5)\n"
           "  --idle-timeout SECONDS     time a connection may stay silent (60)\n"
           "  --tls-cert PEM             speak TLS with this certificate chain (with --tls-key)\n"
           "  --tls-key PEM              and this private key\n"
           "  --threads N                threads serving the connections (0: one per core)\n"
           "  --max-connections N        open connections in all; more are refused (0: the\n"
           "                             descriptor limit less a reserve)\n"
           "  --write-queue BYTES        unsent bytes a client may have before it is cut (65536)\n"
           "  --write-timeout SECONDS    a client that takes no bytes this long is cut (5)\n"
           "  --joins-per-minute N       lobby joins per minute from one address (30)\n"
           "  --nats URL[,URL...]        be one gateway of several sharing lobbies and tournaments\n"
           "                             through this NATS cluster (JetStream on; every seed URL);\n"
           "                             without it the server is its own service\n"
           "  --lobby-kinds LIST         with --nats: the lobby kinds accepted, comma-separated\n"
           "                             (the game's QDC000000000000000001,QDS000000000000000002)\n"
           "  --nats-replicas N          with --nats: the lobby bucket's replicas (0: 3 on a\n"
           "                             cluster of three or more servers, else 1)\n"
           "  --nats-outage SECONDS      with --nats: exit 1 when NATS stays unreachable this long (60)\n"
           "  --gateway-lease SECONDS    with --nats: a gateway unheard this long is gone; its waiting\n"
           "                             players leave the lobbies, its playing players quit (3)\n"
           "  --metrics-bind ADDRESS     address of /healthz and /metrics (127.0.0.1)\n"
           "  --metrics-port PORT        their HTTP port (9450; 0 picks a free one; off: none)\n"
           "  --log-level LEVEL          debug, info, warning or error (info); SIGHUP rereads it\n"
           "  --ws-port PORT             also serve WebSocket clients (browsers) on this port, with\n"
           "                             TLS (wss) when --tls-cert is given (off; 0 picks a free one)\n"
           "  --verbose                  log dropped frames too (and the level is debug)\n"
           "  --help                     this text\n";
}

}  // namespace tournamentd
