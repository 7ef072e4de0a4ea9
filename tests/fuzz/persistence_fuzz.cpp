// libFuzzer target over the save files' readers: the first byte picks the value decipherer, the
// settings loader or the board reader, the rest is the input. Any crash, leak or undefined
// behaviour is a fault: every input must read as some value or as a reported damage.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "persistence/SaveController.h"
#include "persistence/xxtea.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "../support/TempFolder.h"

namespace {

// Removed when the fuzzer ends normally; a crash leaves it for a look at the files.
const std::string& scratchFolder() {
    static const test_support::TempFolder folder;
    return folder.path();
}

void clearFolder(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove(entry.path(), error);
}

void quiet(SaveController& store) {
    store.setReportHook([](const std::string&, const std::string&, const std::string&) {});
    store.setMessageHook([](const std::string&) {});
    store.setPauseHook([](std::chrono::milliseconds) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            // Key text from the input's first part, cipher text from the rest.
            const std::size_t split = input.find('|');
            const std::string keyName =
                split == std::string::npos ? std::string("k") : input.substr(0, split);
            const std::string text = split == std::string::npos ? input : input.substr(split + 1);
            const std::string plain = xxtea::decryptFromIntMass(text, xxtea::keyTextFor(keyName, "Qd7#"));
            if (plain.size() > text.size())
                __builtin_trap();
            break;
        }
        case 1: {
            const std::string& folder = scratchFolder();
            clearFolder(folder);
            std::ofstream(folder + "settings.xml", std::ios::binary) << input;
            SaveController store(folder);
            quiet(store);
            store.init();
            store.loadData();
            (void)store.getInt("swipeIndex");
            (void)store.getFloat("classic4x4Rotation");
            (void)store.getString("lastStyle");
            store.setInt(5, "swipeIndex");
            store.addUser("fuzz");
            store.removeUser("default");
            (void)store.serializeSettings();
            break;
        }
        default: {
            engine::AutoreleasePool pool;
            const std::string& folder = scratchFolder();
            clearFolder(folder);
            std::ofstream(folder + "classic4x4.xml", std::ios::binary) << input;
            SaveController store(folder);
            quiet(store);
            (void)store.getPlaygroundTurns("classic4x4");
            break;
        }
    }
    return 0;
}
