/*
 * Converts a 32-bit value to four bytes and back by shifts, so the host's byte order does not
 * matter: kFinished, hex 9A2112, travels as 12 21 9A 00.
 */
#include "multiplayer/ScoreMessage.h"

std::array<std::uint8_t, ScoreMessage::kSize> ScoreMessage::encode() const {
    return {static_cast<std::uint8_t>(value & 0xFFu), static_cast<std::uint8_t>((value >> 8) & 0xFFu),
            static_cast<std::uint8_t>((value >> 16) & 0xFFu),
            static_cast<std::uint8_t>((value >> 24) & 0xFFu)};
}

std::optional<ScoreMessage> ScoreMessage::decode(const std::uint8_t* data, std::size_t length) {
    if (data == nullptr || length != kSize)
        return std::nullopt;
    ScoreMessage message;
    // Widened before shifting, since a promoted int shifted by 24 could reach its sign bit.
    message.value = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                    (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    return message;
}
