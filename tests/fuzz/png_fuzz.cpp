// libFuzzer target over the PNG decoder: bad or malicious data makes init fail, and a decoded
// picture holds exactly its pixels.

#include <cstddef>
#include <cstdint>

#include "engine/platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    if (image.initWithPngData(data, size)) {
        const auto expected = static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4;
        if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getData().size() != expected)
            __builtin_trap();
    }
    return 0;
}
