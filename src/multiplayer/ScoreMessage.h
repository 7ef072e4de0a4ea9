#pragma once
// The one record tournament players exchange: a 32-bit value sent as exactly 4 bytes, least
// significant byte first. Two values are reserved: the sender has finished, the sender has quit;
// any other value is the sender's current score (points in classic, seconds in survival).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

struct ScoreMessage {
    static constexpr std::uint32_t kFinished = 10101010u;  // hex 9A2112
    static constexpr std::uint32_t kQuit = 1010101010u;    // hex 3C34EB12
    static constexpr std::size_t kSize = 4;

    std::uint32_t value = 0;

    std::array<std::uint8_t, kSize> encode() const;
    // Nothing unless the payload is exactly 4 bytes.
    static std::optional<ScoreMessage> decode(const std::uint8_t* data, std::size_t length);

    bool isFinish() const { return value == kFinished; }
    bool isQuit() const { return value == kQuit; }
};
