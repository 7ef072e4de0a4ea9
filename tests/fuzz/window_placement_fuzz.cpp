// libFuzzer target over window.txt: any text gives a placement within the documented bounds, and
// a placement read writes back to a text that reads as the same placement.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/WindowPlacement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::WindowPlacement placement =
        engine::WindowPlacement::fromText(std::string(reinterpret_cast<const char*>(data), size));
    if (placement.hasSize() && (placement.width < engine::WindowPlacement::kMinSide ||
                                placement.width > engine::WindowPlacement::kMaxSide ||
                                placement.height < engine::WindowPlacement::kMinSide ||
                                placement.height > engine::WindowPlacement::kMaxSide))
        __builtin_trap();
    if (engine::WindowPlacement::fromText(placement.toText()) != placement)
        __builtin_trap();
    (void)placement.positionIsOnAnyOf({engine::Rect(0.f, 0.f, 1920.f, 1080.f)});
    return 0;
}
