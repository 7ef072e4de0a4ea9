#pragma once
// The object of the "nextpeer_tournament_started" notification: which tournament starts and who
// plays it. Filled by the backend before it is queued, read-only from then on (it may be made on
// another thread and is handed over whole).

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "multiplayer/NextpeerPlayer.h"

namespace nextpeer {

class TournamentStartData final : public engine::Ref {
public:
    // A fresh record owned by the returned pointer alone; safe on any thread (no autorelease).
    static engine::RefPtr<TournamentStartData> make();

    std::string tournamentUuid;  // selects the game kind
    std::string tournamentName;
    int tournamentTimeSeconds = 0;
    int tournamentRandomSeed = 0;
    bool tournamentIsGameControlled = false;
    int numberOfPlayers = 0;
    std::vector<NextpeerPlayer> players;  // the other players, not the local one

private:
    TournamentStartData() = default;
};

}  // namespace nextpeer
