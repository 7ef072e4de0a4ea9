// quadrim: names the program to the engine, adds the game's options to the command line (applying
// the configuration overrides) and runs the game in a window or headless.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "QuadrimApplication.h"
#include "core/Config.h"
#include "engine/runtime/CommandLine.h"
#include "engine/sdl/RuntimeMain.h"
#include "persistence/SaveController.h"

namespace {

namespace fs = std::filesystem;

// The exit status when the game ended without its last save point written.
constexpr int kLastSaveFailed = 3;

// Where the fonts, pictures and sounds are: $QUADRIM_ASSETS when set; else the installed copy
// beside the program, in either install layout (PREFIX/bin/quadrim -> PREFIX/share/quadrim/assets,
// or Debian's /usr/games/quadrim -> /usr/share/games/quadrim); else the build tree's.
std::string findResourceRoot() {
    const char* assets = std::getenv("QUADRIM_ASSETS");
    if (assets != nullptr && *assets != '\0')
        return assets;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Both paths are relative to the program's folder; the install rules write them.
        for (const char* relative : {QUADRIM_INSTALLED_ASSETS, QUADRIM_PACKAGED_ASSETS}) {
            const fs::path installed = (program.parent_path() / relative).lexically_normal();
            if (fs::is_directory(installed / "fonts", error))
                return installed.string() + "/";
        }
    }
    return QUADRIM_ASSET_DIR;
}

// The game's own options, added to the engine's. --config values are checked by the configuration
// itself once the whole line has been read, so a line refused for another reason changes nothing.
void addGameOptions(engine::CommandLine& commandLine, quadrim::ApplicationOptions& options,
                    std::vector<std::pair<std::string, std::string>>& config) {
    const auto zeroToThree = [](const std::string& name, std::optional<int>& field) {
        return [name, &field](const std::string& value, std::string& error) {
            const auto number = engine::CommandLine::parseWholeNumber(value, 3);
            if (!number) {
                error = name + " wants a whole number 0..3, got '" + value + "'";
                return false;
            }
            field = static_cast<int>(*number);
            return true;
        };
    };
    commandLine.addOption("--style", "N", "start in visual style N, 0..3 (kept as the setting)",
                          zeroToThree("--style", options.style));
    commandLine.addOption("--posture", "N",
                          "device posture at start: 0 portrait, 1 portrait turned over,\n"
                          "2 landscape turned over, 3 landscape",
                          zeroToThree("--posture", options.posture));
    commandLine.addOption("--config", "NAME=VALUE", "override a configuration value (repeatable)",
                          [&config](const std::string& value, std::string& error) {
                              const auto eq = value.find('=');
                              if (eq == std::string::npos || eq == 0) {
                                  error = "--config wants NAME=VALUE, got '" + value + "'";
                                  return false;
                              }
                              config.emplace_back(value.substr(0, eq), value.substr(eq + 1));
                              return true;
                          });
    commandLine.addCheck([&config](std::string& error) {
        for (const auto& [name, value] : config) {
            if (!Config::getInstance().set(name, value)) {
                // The value is never echoed: it may be a secret.
                error = "--config " + name + ": unknown name or a value it does not accept";
                return false;
            }
        }
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Owns every service of the engine and the game for the run; they end, newest first, when
    // main returns.
    engine::Context services;
    quadrim::ApplicationOptions options;
    options.resourceRoot = findResourceRoot();
    std::vector<std::pair<std::string, std::string>> config;
    engine::ApplicationIdentity identity;
    identity.name = "quadrim";
    identity.version = QUADRIM_VERSION;
    identity.windowTitle = "Quadrim";
    identity.dataFolder = "quadrim";
    identity.environmentPrefix = "QUADRIM";
    // Without its pictures and fonts the game would open a blank window and end "well".
    identity.assetFolder = options.resourceRoot;
    identity.assetProbe = "fonts";
    const int status = engine::RuntimeMain::run(
        argc, argv, identity,
        [&options, &config](engine::CommandLine& commandLine) {
            addGameOptions(commandLine, options, config);
        },
        [&options]() -> std::unique_ptr<engine::Application> {
            return std::make_unique<quadrim::QuadrimApplication>(options);
        },
        std::cout, std::cerr);
    // A game that played on while its progress could not be saved did not end well.
    const SaveController* store = SaveController::existingInstance();
    if (status == 0 && store != nullptr && store->lastSaveFailed()) {
        std::cerr << "quadrim: the last save failed; progress since the last good save is lost\n";
        return kLastSaveFailed;
    }
    return status;
}
