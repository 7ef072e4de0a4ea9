#pragma once
// One other player of a tournament as the service describes it: a plain record copied into the
// start data.

#include <string>

namespace nextpeer {

struct NextpeerPlayer {
    std::string playerName;
    std::string playerId;
    std::string playerImageUrl;
    bool isBot = false;
};

}  // namespace nextpeer
