// libFuzzer target over the driver-script parser: every text is a list of commands or one error
// naming a line of the text, in printable ASCII.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/DriverScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    int line = 0;
    if (!engine::DriverScript::parse(text, error, line)) {
        if (line < 1 || error.rfind("line " + std::to_string(line) + ": ", 0) != 0)
            __builtin_trap();
        for (const char c : error)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                __builtin_trap();
    }
    return 0;
}
