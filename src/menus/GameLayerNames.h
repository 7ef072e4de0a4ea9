#pragma once
// The eight single-player screens (mode x board size) and the mode keys that prefix their stored
// values and name their board files. Stored as "lastGamelayer"; never renumber.

#include <string>

namespace GAME {

enum GameLayerNames : int {
    PRACTICE_4X4 = 0,
    CLASSIC_4X4 = 1,
    XTILE_4X4 = 2,
    SURVIVAL_4X4 = 3,
    PRACTICE_5X5 = 4,
    CLASSIC_5X5 = 5,
    XTILE_5X5 = 6,
    SURVIVAL_5X5 = 7,
};

constexpr int kGameLayerCount = 8;

constexpr bool isGameLayerName(int value) {
    return value >= 0 && value < kGameLayerCount;
}

// "practice4x4" ... "survival5x5"; a value outside the table answers the classic 4x4 key, as the
// main scene treats any other value as Classic 4x4.
inline std::string getGameLayerKey(int name) {
    static const char* const keys[kGameLayerCount] = {"practice4x4", "classic4x4", "xtile4x4", "survival4x4",
                                                      "practice5x5", "classic5x5", "xtile5x5", "survival5x5"};
    return keys[isGameLayerName(name) ? name : CLASSIC_4X4];
}

}  // namespace GAME
