// libFuzzer target over the framing of the tournament server's WebSocket port. The first byte
// picks the reader, the rest is its input:
//  0: the WebSocket frames a browser sends, read by the same websocketpp parser the listener uses
//     (no crash, no read out of bounds; each message it yields is tested as one protocol frame);
//  1: the server's byte stream cut into messages in chunks the input chooses: each message is one
//     whole frame, and together they are exactly the front of the stream;
//  2: one message tested as one frame agrees with the protocol's own length.

#define ASIO_STANDALONE
#include <websocketpp/config/core.hpp>
#include <websocketpp/processors/hybi13.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "WebSocketFraming.h"
#include "netplay/FrameCodec.h"

namespace {

using tournamentd::WebSocketFraming;
constexpr std::size_t kLimit = 1024;

void readBrowserFrames(const std::uint8_t* data, std::size_t size) {
    using Config = websocketpp::config::core;
    auto messages = websocketpp::lib::make_shared<Config::con_msg_manager_type>();
    Config::rng_type random;
    websocketpp::processor::hybi13<Config> processor(false, true, messages, random);
    processor.set_max_message_size(netplay::FrameCodec::kMaxFrameSize);
    std::vector<std::uint8_t> bytes(data, data + size);
    std::size_t at = 0;
    while (at < bytes.size()) {
        websocketpp::lib::error_code error;
        const std::size_t used = processor.consume(bytes.data() + at, bytes.size() - at, error);
        if (error)
            return;
        if (used == 0 && !processor.ready())
            return;
        at += used;
        if (processor.ready()) {
            const auto message = processor.get_message();
            const std::string& payload = message->get_payload();
            WebSocketFraming::isOneFrame(reinterpret_cast<const std::uint8_t*>(payload.data()),
                                         payload.size(), kLimit);
        }
    }
}

void cutServerStream(const std::uint8_t* data, std::size_t size) {
    WebSocketFraming framing(kLimit);
    std::vector<std::uint8_t> joined;
    std::size_t at = 0;
    // Chunk lengths come from the input too, so every way a read can split a frame is tried.
    while (at < size) {
        const std::size_t chunk = std::min<std::size_t>(1 + data[at] % 64, size - at);
        framing.feed(data + at, chunk);
        at += chunk;
        while (auto frame = framing.next()) {
            if (!WebSocketFraming::isOneFrame(frame->data(), frame->size(), kLimit))
                std::abort();
            joined.insert(joined.end(), frame->begin(), frame->end());
        }
    }
    // memcmp may not be handed the null data of an empty vector, even for no bytes.
    if (joined.size() > size || (!joined.empty() && std::memcmp(joined.data(), data, joined.size()) != 0))
        std::abort();
    if (!framing.broken() && joined.size() + framing.pendingBytes() != size)
        std::abort();
}

void checkOneMessage(const std::uint8_t* data, std::size_t size) {
    const bool one = WebSocketFraming::isOneFrame(data, size, kLimit);
    const auto result = netplay::FrameCodec::decode(data, size, kLimit);
    // A frame the codec reads whole, taking every byte, is one frame; the codec may still refuse
    // one for its fields, but never one whose length is off.
    if (result.status == netplay::FrameCodec::Status::Ok && result.consumed == size && !one)
        std::abort();
    if (one && (result.status == netplay::FrameCodec::Status::NeedMore ||
                result.status == netplay::FrameCodec::Status::TooLarge))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
        case 0:
            readBrowserFrames(data + 1, size - 1);
            break;
        case 1:
            cutServerStream(data + 1, size - 1);
            break;
        default:
            checkOneMessage(data + 1, size - 1);
            break;
    }
    return 0;
}
