// libFuzzer target over the texture pack reader: a damaged pack is refused or reads only inside
// its bytes, and every entry that decodes holds exactly its pixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/TexturePack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::TexturePack pack;
    std::string error;
    if (!pack.openMemory(data, size, error))
        return 0;
    for (const engine::TexturePack::Entry& entry : pack.entries()) {
        if (pack.find(entry.name) != &entry)
            __builtin_trap();
        std::vector<std::uint8_t> rgba;
        if (pack.decode(entry, rgba, error) &&
            rgba.size() != static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4)
            __builtin_trap();
    }
    return 0;
}
