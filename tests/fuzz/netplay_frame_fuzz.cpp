// libFuzzer target over the tournament protocol's frame decoder: any bytes decode without a crash
// or a read out of bounds, and a frame that decodes encodes back to the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "netplay/FrameCodec.h"
#include "netplay/PlayerName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        const auto result = netplay::FrameCodec::decode(data + at, size - at, 4096);
        if (result.status != netplay::FrameCodec::Status::Ok) {
            if ((result.status == netplay::FrameCodec::Status::WrongVersion ||
                 result.status == netplay::FrameCodec::Status::UnknownType) &&
                result.consumed > 0) {
                at += result.consumed;
                continue;
            }
            break;
        }
        const auto again = netplay::FrameCodec::encode(result.message);
        if (again.size() != result.consumed || !std::equal(again.begin(), again.end(), data + at))
            __builtin_trap();
        (void)netplay::PlayerName::clean(result.message.playerName);
        at += result.consumed;
    }
    return 0;
}
