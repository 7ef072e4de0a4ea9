// libFuzzer target over the BMFont description reader: it skips what it cannot read and never
// crashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    (void)engine::BMFontConfiguration::createWithString(
        std::string_view(reinterpret_cast<const char*>(data), size), "fonts/");
    return 0;
}
