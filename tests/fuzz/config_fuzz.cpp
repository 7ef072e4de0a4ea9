// libFuzzer target over the configuration's outside values: "NAME=VALUE" lines as --config gives
// them and as QUADRIM_* variables. A value is taken whole or not at all, a secret is never shown,
// and the game-service overrides read from the environment give full tables.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Config.h"
#include "services/GameServicesConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Config& config = Config::getInstance();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    std::vector<std::string> variables;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || line.find('\0') != std::string::npos)
            continue;
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        const std::string before = config.get(name);
        if (config.set(name, value)) {
            if (config.get(name) != value)
                __builtin_trap();
            if (config.isSecret(name) && !value.empty() &&
                config.describe(name).find(value) != std::string::npos && value.size() > 8)
                __builtin_trap();
        } else if (config.get(name) != before) {
            __builtin_trap();
        }
        // The same line as an environment variable, read by both configurations.
        const std::string variable = "QUADRIM_" + name;
        if (::setenv(variable.c_str(), value.c_str(), 1) == 0)
            variables.push_back(variable);
    }
    config.reset();
    const GameServicesConfig services = GameServicesConfig::fromEnvironment();
    if (services.achievements.size() != GameServicesConfig::defaults().achievements.size() ||
        services.leaderboards.size() != GameServicesConfig::defaults().leaderboards.size())
        __builtin_trap();
    for (int i = 0; i < static_cast<int>(services.leaderboards.size()); ++i)
        for (int j = 0; j < i; ++j)
            if (services.leaderboardKey(i) == services.leaderboardKey(j))
                __builtin_trap();
    for (const std::string& variable : variables)
        ::unsetenv(variable.c_str());
    config.reset();
    return 0;
}
