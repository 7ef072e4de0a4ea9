#pragma once
// The object of the "nextpeer_incoming_data_packet" notification: one packet from another player.
// Filled by the backend before it is queued, read-only from then on. The payload is whatever the
// sender pushed; readers check its length before decoding it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace nextpeer {

class TournamentP2PData final : public engine::Ref {
public:
    // A fresh record owned by the returned pointer alone; safe on any thread (no autorelease).
    static engine::RefPtr<TournamentP2PData> make();

    std::string playerName;
    std::string playerId;
    std::string playerImageUrl;
    bool playerIsBot = false;
    bool isReliable = true;  // false for packets sent unreliably
    std::vector<std::uint8_t> message;

private:
    TournamentP2PData() = default;
};

}  // namespace nextpeer
