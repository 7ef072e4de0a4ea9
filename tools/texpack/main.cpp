// quadrim_texpack: decodes every PNG of the given folders under a resource root (pictures bled at
// their edges as the game loads them) into one texture pack. Usage:
//   quadrim_texpack --root DIR --out FILE FOLDER...
// FOLDER is relative to DIR; entries are named FOLDER/NAME.png, as the game resolves them.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Image.h"
#include "engine/platform/TexturePackWriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string root;
    std::string out;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--root" || arg == "--out") && i + 1 < argc) {
            (arg == "--root" ? root : out) = argv[++i];
        } else {
            folders.push_back(arg);
        }
    }
    if (root.empty() || out.empty() || folders.empty()) {
        std::cerr << "usage: quadrim_texpack --root DIR --out FILE FOLDER...\n";
        return 2;
    }
    engine::TexturePackWriter writer;
    std::size_t pixels = 0;
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& file : fs::directory_iterator(fs::path(root) / folder, error)) {
            if (file.is_regular_file() && file.path().extension() == ".png")
                names.push_back(file.path().filename().string());
        }
        if (error) {
            std::cerr << "texpack: cannot list " << folder << ": " << error.message() << "\n";
            return 1;
        }
        std::sort(names.begin(), names.end());  // the same pack for the same pictures
        for (const std::string& name : names) {
            const std::string entry = folder + "/" + name;
            engine::Image image;
            if (!image.initWithFile((fs::path(root) / entry).string())) {
                std::cerr << "texpack: cannot decode " << entry << "\n";
                return 1;
            }
            pixels += image.getData().size();
            if (!writer.add(entry, image.getWidth(), image.getHeight(), image.getData())) {
                std::cerr << "texpack: cannot pack " << entry << "\n";
                return 1;
            }
        }
    }
    const std::vector<std::uint8_t> pack = writer.build();
    if (!engine::writeFileAtomically(
            out, std::string_view(reinterpret_cast<const char*>(pack.data()), pack.size()))) {
        std::cerr << "texpack: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "texpack: " << writer.entryCount() << " pictures, " << pixels / 1024 << " KiB decoded, "
              << pack.size() / 1024 << " KiB packed\n";
    return 0;
}
