#pragma once
// What the server is doing at one moment, as /healthz and /metrics tell it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tournamentd {

struct ServerStats {
    std::size_t connections = 0;
    std::map<std::string, std::size_t> waitingByKind;  // this server's players waiting, by lobby kind
    std::size_t tournaments = 0;                       // running on this server
    std::uint64_t tournamentsStarted = 0;
    std::map<std::string, std::uint64_t> refusals;  // since start, by reason ("rate limit", ...)
    std::uint64_t relayedFrames = 0;                // payload copies sent to players since start
    bool onNats = false;
    bool busConnected = true;       // always true in process
    std::size_t gatewaysAlive = 0;  // other gateways whose leases hold (on NATS)
    std::size_t gatewaysGone = 0;   // whose leases lapsed and who have not spoken since
    bool draining = false;
};

}  // namespace tournamentd
