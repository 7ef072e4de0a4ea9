// libFuzzer target over the tournament server's settings: the input is a configuration file, then
// a line "--" and command-line arguments one per line. Any text parses to settings or to an error
// without a crash; settings that parse keep their ranges. Names that open other files (a key file,
// another configuration) are left out, so an input cannot make the parser wait on a device.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ServerOptions.h"

namespace {

std::string configPath() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/server-options-fuzz-" +
           std::to_string(::getpid()) + ".conf";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto end = std::min(text.find('\n', at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find("\n--\n");
    std::string file = input.substr(0, split);
    std::vector<std::string> arguments;
    if (split != std::string::npos)
        for (const auto& line : lines(input.substr(split + 4)))
            if (line.find("key-file") == std::string::npos && line.find("config") == std::string::npos)
                arguments.push_back(line);
    std::string kept;
    for (const auto& line : lines(file))
        if (line.find("key-file") == std::string::npos)
            kept += line + "\n";
    static const std::string path = configPath();
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(kept.data(), 1, kept.size(), out);
        std::fclose(out);
    }
    arguments.insert(arguments.begin(), {"--config", path});
    std::string error;
    bool help = false;
    const auto options = tournamentd::ServerOptions::parse(arguments, error, help);
    if (options && !help) {
        if (options->applicationKey.size() != 32 || options->minPlayers > options->maxPlayers ||
            options->writeQueueBytes < 4096 || options->lobbyKinds.empty() || options->natsReplicas < 0 ||
            options->natsReplicas > 5 || !(options->gatewayLeaseSeconds >= 0.5))
            __builtin_trap();
        (void)tournamentd::ServerOptions::usage();
    }
    if (!options && error.empty())
        __builtin_trap();
    return 0;
}
