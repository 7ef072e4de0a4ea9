// libFuzzer target over the property-list reader: any bytes parse to a map or to nothing, and a
// map that parsed survives writing and reading back.

#include <cstddef>
#include <cstdint>

#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto map = engine::PropertyList::parse(reinterpret_cast<const char*>(data), size);
    if (map) {
        const std::string text = engine::PropertyList::serialize(*map);
        if (!engine::PropertyList::parse(text.data(), text.size()))
            __builtin_trap();
    }
    return 0;
}
