// libFuzzer target over the command line: the input's lines are the arguments; every line is
// accepted or refused with a reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        args.push_back(text.substr(start, end - start));
    args.push_back(text.substr(start));
    engine::ApplicationIdentity identity;
    identity.name = "quadrim";
    identity.dataFolder = "quadrim";
    engine::CommandLine line(identity);
    std::string error;
    if (!line.parse(args, error) && error.empty())
        __builtin_trap();
    (void)line.usage();
    return 0;
}
