// quadrim: parses the command line, applies the configuration overrides and runs the game in a
// window or headless.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "QuadrimApplication.h"
#include "engine/runtime/CommandLine.h"
#include "engine/sdl/RuntimeMain.h"
#include "core/Config.h"

namespace {

namespace fs = std::filesystem;

// Where the fonts, pictures and sounds are: $QUADRIM_ASSETS when set; else the installed copy
// beside the program (PREFIX/bin/quadrim -> PREFIX/share/quadrim/assets); else the build tree's.
std::string findResourceRoot() {
    const char* assets = std::getenv("QUADRIM_ASSETS");
    if (assets != nullptr && *assets != '\0')
        return assets;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path installed = program.parent_path().parent_path() / "share" / "quadrim" / "assets";
        if (fs::is_directory(installed / "fonts", error))
            return installed.string() + "/";
    }
    return QUADRIM_ASSET_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    quadrim::ApplicationOptions options;
    std::string error;
    // RuntimeMain parses the same line again and reports its errors; here only what the game adds.
    if (const auto parsed = engine::CommandLine::parse(argc, argv, error)) {
        if (!parsed->help && !parsed->version) {
            for (const auto& [name, value] : parsed->config) {
                if (!Config::getInstance().set(name, value)) {
                    // The value is never echoed: it may be a secret.
                    std::cerr << "quadrim: --config " << name
                              << ": unknown name or a value it does not accept\n";
                    return engine::RuntimeMain::kUsageError;
                }
            }
        }
        options.style = parsed->style;
        options.posture = parsed->posture;
    }
    options.resourceRoot = findResourceRoot();
    engine::ProgramInfo info;
    info.name = "quadrim";
    info.version = QUADRIM_VERSION;
    return engine::RuntimeMain::run(
        argc, argv, info, [&options] { return std::make_unique<quadrim::QuadrimApplication>(options); },
        std::cout, std::cerr);
}
