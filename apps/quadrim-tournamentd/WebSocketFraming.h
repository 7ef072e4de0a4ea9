#pragma once
// Frames over WebSocket: each binary message carries exactly one protocol frame. Checks what a
// browser sends and cuts the server's byte stream into whole frames, one message each.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tournamentd {

class WebSocketFraming final {
public:
    // True when `size` bytes are one frame: its length field announces exactly the rest, nothing
    // is missing or left over, and the frame is no larger than `maxFrameSize`.
    static bool isOneFrame(const std::uint8_t* bytes, std::size_t size, std::size_t maxFrameSize);

    explicit WebSocketFraming(std::size_t maxFrameSize) : m_maxFrameSize(maxFrameSize) {}
    // Adds bytes of the stream.
    void feed(const std::uint8_t* bytes, std::size_t size);
    // The next whole frame, or nothing until more bytes come (or once broken()).
    std::optional<std::vector<std::uint8_t>> next();
    // The stream announced a frame over the limit: nothing more comes out of it.
    bool broken() const { return m_broken; }
    std::size_t pendingBytes() const { return m_pending.size() - m_start; }

private:
    std::size_t m_maxFrameSize;
    std::vector<std::uint8_t> m_pending;
    std::size_t m_start = 0;  // where the next frame begins in m_pending
    bool m_broken = false;
};

}  // namespace tournamentd
