// libFuzzer target over the bytes gateways exchange on NATS: the first byte picks the decoder (a
// lobby's waiting list, a tournament's start, a tournament's event), the rest is its input. Any
// bytes decode without a crash or a read out of bounds, and what decodes encodes to bytes that
// decode to the same value.

#include <cstddef>
#include <cstdint>

#include "BusCodec.h"

namespace {

using tournamentd::BusCodec;

bool same(const tournamentd::LobbyEntry& a, const tournamentd::LobbyEntry& b) {
    return a.playerId == b.playerId && a.playerName == b.playerName && a.gateway == b.gateway;
}

bool same(const std::vector<tournamentd::LobbyEntry>& a, const std::vector<tournamentd::LobbyEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
        case 0:
            if (const auto waiting = BusCodec::decodeWaiting(body, length)) {
                const auto bytes = BusCodec::encodeWaiting(*waiting);
                const auto again = BusCodec::decodeWaiting(bytes.data(), bytes.size());
                if (!again || !same(*again, *waiting))
                    __builtin_trap();
            }
            break;
        case 1:
            if (const auto plan = BusCodec::decodePlan(body, length)) {
                const auto bytes = BusCodec::encodePlan(*plan);
                const auto again = BusCodec::decodePlan(bytes.data(), bytes.size());
                if (!again || again->id != plan->id || again->kind != plan->kind ||
                    again->seed != plan->seed || again->bots != plan->bots ||
                    !same(again->humans, plan->humans))
                    __builtin_trap();
            }
            break;
        default:
            if (const auto event = BusCodec::decodeEvent(body, length)) {
                const auto bytes = BusCodec::encodeEvent(*event);
                const auto again = BusCodec::decodeEvent(bytes.data(), bytes.size());
                if (!again || again->type != event->type || again->playerId != event->playerId ||
                    again->score != event->score || again->data != event->data ||
                    again->sequence != event->sequence)
                    __builtin_trap();
            }
            break;
    }
    (void)BusCodec::hex(std::string(reinterpret_cast<const char*>(body), length));
    return 0;
}
