#pragma once
// The bytes gateways exchange on NATS: a lobby's waiting list (the key-value entry), a tournament's
// start and a tournament's event. Length-prefixed fields; a value that does not read whole decodes
// to nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TournamentBus.h"

namespace tournamentd {

class BusCodec final {
public:
    static std::vector<std::uint8_t> encodeWaiting(const std::vector<LobbyEntry>& waiting);
    static std::optional<std::vector<LobbyEntry>> decodeWaiting(const std::uint8_t* data, std::size_t size);
    static std::vector<std::uint8_t> encodePlan(const TournamentPlan& plan);
    static std::optional<TournamentPlan> decodePlan(const std::uint8_t* data, std::size_t size);
    static std::vector<std::uint8_t> encodeEvent(const TournamentEvent& event);
    static std::optional<TournamentEvent> decodeEvent(const std::uint8_t* data, std::size_t size);
    // The lowercase hex of `text`: any lobby kind as a NATS subject token or key.
    static std::string hex(const std::string& text);
};

}  // namespace tournamentd
