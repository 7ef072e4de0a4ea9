#pragma once
// One player's place in a tournament that ended, as a lobby shows it.

#include <cstdint>
#include <string>

namespace nextpeer {

struct TournamentStanding {
    std::string name;
    std::string id;
    std::uint32_t score = 0;
    bool isLocal = false;
    bool hasQuit = false;  // capitulated or left: ranks last whatever the score
};

}  // namespace nextpeer
