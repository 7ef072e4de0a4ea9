#pragma once
// What the tournament bridge needs from a tournament service. The bridge checks its arguments
// before calling; a backend reports events by pushing them into the queue it was given, from any
// thread it likes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nextpeer {

class TournamentEventQueue;

class TournamentBackend {
public:
    virtual ~TournamentBackend() = default;

    // Once, on the game thread. `events` outlives the backend. The key is a secret of the
    // service: backends never log it.
    virtual void initialize(const std::string& applicationKey, TournamentEventQueue* events) = 0;
    // False for a backend that never pushes events: the bridge then runs no per-frame notifier,
    // so an idle game can sleep.
    virtual bool deliversEvents() const = 0;

    virtual void launchDashboard() = 0;
    virtual void enableRankingDisplay(bool enabled) = 0;
    // Empty when the service knows no local player.
    virtual std::string getCurrentPlayerId() = 0;
    virtual void reportScoreForCurrentTournament(std::uint32_t score) = 0;
    // `data` is never null and `length` never 0 here.
    virtual void pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) = 0;
    virtual void reportControlledTournamentOverWithScore(std::uint32_t score) = 0;
};

}  // namespace nextpeer
