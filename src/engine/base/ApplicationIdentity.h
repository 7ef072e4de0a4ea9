#pragma once
// Who the running program is, as the application tells the engine: the name its messages and usage
// text start with, its version, its window's title, and where its per-user data lives. The engine
// itself names no program; RuntimeMain hands this to FileUtils and the runtimes.

#include <string>

namespace engine {

struct ApplicationIdentity final {
    std::string name;         // the program's name: "NAME: reason" on errors, "NAME VERSION" for --version
    std::string version;      // shown by --version
    std::string windowTitle;  // the desktop window's title
    // The writable directory's folder under $XDG_DATA_HOME (or ~/.local/share). Empty: the
    // program has no per-user folder: its data goes to ./data/ in the working directory unless
    // <PREFIX>_DATA_DIR names a place.
    std::string dataFolder;
    // <PREFIX>_DATA_DIR in the environment names the writable directory outright. Empty: no
    // variable is read.
    std::string environmentPrefix;
    // The folder the program cannot run without (its fonts, pictures and sounds), and a folder it
    // must hold (so an empty or wrong folder counts as missing); checked before the application is
    // made. Empty: none.
    std::string assetFolder;
    std::string assetProbe;
};

}  // namespace engine
