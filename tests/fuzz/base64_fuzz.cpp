// libFuzzer target over base64: decoding any text never crashes, and what is encoded decodes to
// the same bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)engine::Base64::decode(bytes);
    const auto back = engine::Base64::decode(engine::Base64::encode(bytes));
    if (!back || *back != bytes)
        __builtin_trap();
    return 0;
}
