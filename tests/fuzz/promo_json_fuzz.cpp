// libFuzzer target over the promotion description a server sends: any body either becomes the
// document or leaves the previous one whole, and lookups on it never crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "promo/JsonData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JsonData json({}, "");
    if (!json.parseBody(R"({"id":"kept"})"))
        __builtin_trap();
    const bool taken = json.parseBody(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!taken && json.getValueAtName("id") != "kept")
        __builtin_trap();
    (void)json.isObjectExist("id");
    (void)json.getValueAtName("image");
    (void)json.getRandomValue();
    return 0;
}
