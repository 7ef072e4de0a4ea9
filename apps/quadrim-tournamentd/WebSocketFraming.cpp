#include "WebSocketFraming.h"

#include "netplay/FrameCodec.h"

namespace tournamentd {

namespace {

// The frame's whole size from its length field (which counts what follows it).
std::size_t frameSize(const std::uint8_t* bytes) {
    const std::uint32_t length =
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return netplay::FrameCodec::kHeaderSize + static_cast<std::size_t>(length);
}

}  // namespace

bool WebSocketFraming::isOneFrame(const std::uint8_t* bytes, std::size_t size, std::size_t maxFrameSize) {
    if (size <= netplay::FrameCodec::kHeaderSize)
        return false;
    return frameSize(bytes) == size && size <= maxFrameSize;
}

void WebSocketFraming::feed(const std::uint8_t* bytes, std::size_t size) {
    if (m_broken || size == 0)
        return;
    // What was handed out is dropped before the buffer grows, so it never holds more than one
    // frame and a read's worth.
    if (m_start > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_pending.insert(m_pending.end(), bytes, bytes + size);
}

std::optional<std::vector<std::uint8_t>> WebSocketFraming::next() {
    if (m_broken || pendingBytes() < netplay::FrameCodec::kHeaderSize)
        return std::nullopt;
    const std::size_t size = frameSize(m_pending.data() + m_start);
    if (size > m_maxFrameSize || size == netplay::FrameCodec::kHeaderSize) {
        m_broken = true;
        return std::nullopt;
    }
    if (pendingBytes() < size)
        return std::nullopt;
    const auto begin = m_pending.begin() + static_cast<std::ptrdiff_t>(m_start);
    std::vector<std::uint8_t> frame(begin, begin + static_cast<std::ptrdiff_t>(size));
    m_start += size;
    return frame;
}

}  // namespace tournamentd
