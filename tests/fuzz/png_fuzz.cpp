// libFuzzer target over the PNG decoder: bad or malicious data makes init fail, and a decoded
// picture holds exactly its pixels.
//
// The fuzz build compiles libpng and zlib from their Debian source with coverage counters and
// links them in place of the system's (cmake/InstrumentedPng.cmake), so the counters of the game's
// own decoder steer the fuzzer. Without that source (QUADRIM_FUZZ_STB_PNG), stb_image's PNG reader
// is compiled in, instrumented, and reads every input too: its counters lead the fuzzer through
// the format (chunks, filters, interlacing, the zlib stream) that the uninstrumented system libpng
// reads alike.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/Image.h"

#ifdef QUADRIM_FUZZ_STB_PNG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>  // built in support/stb_png.c

namespace {

// True when every chunk after the signature claims no more bytes than follow it. stb grows its
// buffer to whatever an IDAT chunk claims, so a few bytes could make it ask for gigabytes; such
// inputs are libpng's alone (libpng stops at the end of the data).
bool chunksFitTheData(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    // A chunk whose header is the data's last bytes counts too: stb reads its length all the same.
    while (at + 8 <= size) {
        const std::size_t length = (std::size_t{data[at]} << 24) | (std::size_t{data[at + 1]} << 16) |
                                   (std::size_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 8)
            return false;
        at += 12 + length;
    }
    return true;
}

// Reads the data with stb's reader for its coverage.
void readWithStb(const std::uint8_t* data, std::size_t size) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size <= static_cast<std::size_t>(INT32_MAX) && chunksFitTheData(data, size)) {
        stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
        stbi_image_free(pixels);
    }
}

}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef QUADRIM_FUZZ_STB_PNG
    readWithStb(data, size);
#endif
    engine::Image image;
    if (image.initWithPngData(data, size)) {
        const auto expected = static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4;
        if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getData().size() != expected)
            __builtin_trap();
    }
    return 0;
}
