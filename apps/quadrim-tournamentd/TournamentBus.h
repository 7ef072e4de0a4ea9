#pragma once
// What the tournament server shares with the other gateways of one service: who waits in each
// lobby, which tournaments start from it, and every tournament's events. In process the bus is the
// server itself; on NATS several gateways seat and relay through one bus. Handlers run on the
// server's logic strand, but for tournamentUpdate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tournamentd {

struct LobbyEntry {
    std::string playerId;
    std::string playerName;
    std::string gateway;  // the gateway holding the player's connection ("" in process)
};

// A tournament the bus has taken its players out of the lobby for.
struct TournamentPlan {
    std::uint64_t id = 0;  // unique across every gateway of the bus
    std::string kind;
    std::int32_t seed = 0;
    std::vector<LobbyEntry> humans;  // arrival order
    std::size_t bots = 0;
};

// One thing that happened in a tournament, sent by the gateway of `playerId`.
struct TournamentEvent {
    enum class Type : std::uint8_t { Payload = 1, Score = 2, FinalScore = 3, Quit = 4 };
    Type type = Type::Payload;
    std::string playerId;
    std::uint32_t score = 0;         // Score, FinalScore
    std::vector<std::uint8_t> data;  // Payload
    // Payload: counts the player's payloads from 1, so a copy sent again is known (0: none).
    std::uint64_t sequence = 0;
};

// When a lobby's waiting players make a tournament.
struct SeatingRules {
    std::size_t minPlayers = 2;
    std::size_t maxPlayers = 4;
    bool bots = false;
};

class TournamentBus {
public:
    struct Handlers {
        std::function<void(const std::string& kind, std::size_t waiting)> lobbyStatus;
        std::function<void(const TournamentPlan& plan)> tournamentStarts;
        std::function<void(std::uint64_t id, const TournamentEvent& event)> tournamentEvent;
        // Any thread, a bus's delivery: a payload relayed or a score kept at once; false when the
        // tournament is not known there (it then comes to tournamentEvent, in order).
        std::function<bool(std::uint64_t id, const TournamentEvent& event)> tournamentUpdate;
        // The lobby cannot change for now (the bus keeps trying): its players are told.
        std::function<void(const std::string& kind)> lobbyUnavailable;
        // Another gateway is gone: its seated players quit.
        std::function<void(const std::string& gateway)> gatewayLost;
        // This gateway's waiting players may have been taken out of the lobbies: they join again.
        std::function<void()> lobbiesLost;
        // The bus stayed out of reach too long: the server stops and says it failed.
        std::function<void()> busLost;
    };

    virtual ~TournamentBus() = default;

    // "" in process; otherwise this gateway's name on the bus, unique among its gateways.
    virtual std::string gateway() const = 0;
    // True when other gateways share the lobbies and tournaments.
    virtual bool spansGateways() const = 0;
    // Logic strand, all of them. Each lobby change ends with lobbyStatus for that lobby, after the
    // tournamentStarts it caused.
    virtual void join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) = 0;
    virtual void leave(const std::string& kind, const std::string& playerId) = 0;
    // The lobby's wait is over: whoever waits plays (at least two, or one with bots).
    virtual void waitOver(const std::string& kind, std::int32_t seed) = 0;
    // Any thread on a bus that spans gateways (a connection's strand publishes its payloads).
    virtual void publish(std::uint64_t tournament, const std::string& kind, const TournamentEvent& event) = 0;
    // These players still wait here: any of them missing from the shared lobby joins it again.
    // A replicated bucket may lose one of two changes made at the same instant on different
    // gateways (nats-server 2.9 accepts both compare-and-sets), so gateways repeat this.
    virtual void keep(const std::string& kind, std::vector<LobbyEntry> entries) {
        (void)kind;
        (void)entries;
    }
    // Nothing of this server waits or plays in the kind any more: the bus may stop listening.
    virtual void release(const std::string& kind) { (void)kind; }
    // The server stops: no more timers of the bus's own.
    virtual void shutdown() {}

protected:
    // Takes the tournaments the waiting players make now out of `waiting` (ids left at 0).
    static std::vector<TournamentPlan> seat(std::vector<LobbyEntry>& waiting, const std::string& kind,
                                            const SeatingRules& rules, bool waitIsOver, std::int32_t seed);
};

}  // namespace tournamentd
