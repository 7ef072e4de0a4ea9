#pragma once
// The tournament protocol's frames: a 4-byte little-endian length of what follows, the protocol
// version byte, the message type byte and the type's fields (integers little-endian, strings and
// byte strings prefixed by their length). Encodes messages and decodes one frame at a time from
// the front of a byte stream, rejecting truncated fields, trailing bytes and oversized frames.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "netplay/Message.h"

namespace netplay {

class FrameCodec final {
public:
    static constexpr std::uint8_t kVersion = 1;
    // The hello's protocol version of a client that skips frames of types it does not know and
    // takes ServerClosing (kVersion: one that fails on either). Frames still carry kVersion.
    static constexpr std::uint16_t kNoticesVersion = 2;
    static constexpr std::size_t kHeaderSize = 4;
    // No frame is ever larger (length field included); servers may set a smaller limit.
    static constexpr std::size_t kMaxFrameSize = 64 * 1024;
    // The score message's special values (4 bytes, little-endian).
    static constexpr std::uint32_t kScoreFinished = 10101010;
    static constexpr std::uint32_t kScoreQuit = 1010101010;

    enum class Status {
        Ok,            // `message` holds the frame, `consumed` its length
        NeedMore,      // the stream holds no whole frame yet
        TooLarge,      // the length announces a frame over the limit
        WrongVersion,  // a whole frame of another protocol version
        Malformed,     // zero length, type 0, truncated or surplus fields
        // A whole frame of a type this side does not know (a later protocol's): `consumed` is
        // its length; a client skips it, a server refuses it.
        UnknownType,
    };

    struct Result {
        Status status = Status::NeedMore;
        Message message;
        std::size_t consumed = 0;  // bytes of the stream the frame took; 0 unless Ok/WrongVersion/UnknownType
    };

    static std::vector<std::uint8_t> encode(const Message& message);
    // Decodes the frame at the front of `bytes`. `maxFrameSize` counts the whole frame and is
    // clamped to kMaxFrameSize.
    static Result decode(const std::uint8_t* bytes, std::size_t size,
                         std::size_t maxFrameSize = kMaxFrameSize);

    static std::vector<std::uint8_t> scoreBytes(std::uint32_t value);
    static std::string reasonText(RefuseReason reason);
};

}  // namespace netplay
