// quadrim: parses the command line and runs the application in a window or headless.

#include <cstdlib>
#include <iostream>

#include "DemoApplication.h"
#include "engine/sdl/RuntimeMain.h"

int main(int argc, char** argv) {
    // QUADRIM_ASSETS points at another asset folder (an installed copy, say).
    const char* assets = std::getenv("QUADRIM_ASSETS");
    const std::string root = assets != nullptr && *assets != '\0' ? assets : QUADRIM_ASSET_DIR;
    engine::ProgramInfo info;
    info.name = "quadrim";
    info.version = QUADRIM_VERSION;
    return engine::RuntimeMain::run(
        argc, argv, info, [&root] { return std::make_unique<quadrim::DemoApplication>(root); }, std::cout,
        std::cerr);
}
