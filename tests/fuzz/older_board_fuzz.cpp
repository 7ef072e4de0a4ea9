// libFuzzer target over the older version's saved boards (property lists): any file migrates to
// a board with tiles or to nothing.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "persistence/OlderVersionData.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "../support/TempFolder.h"

namespace {

const std::string& scratchFolder() {
    static const test_support::TempFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    const std::string path = scratchFolder() + "saveOriginal.plist";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto board = OlderVersionData::readBoard(path);
    if (board && (!board->turn || board->turn->count() == 0))
        __builtin_trap();
    return 0;
}
