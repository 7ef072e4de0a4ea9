#pragma once
// The achievements and leaderboards the game keeps on its game service, in service order.

namespace GAME_SERVICES {

enum Achievements {
    SCORE_OVER_1000 = 0,
    PRACTICE_512,
    TILE_2048,
    TILE_4096,
    SURVIVE_30,
    SURVIVE_90,
    SURVIVE_180,
    SURVIVE_600,
    TILE_128_EVERY_MODE,
    TILE_256_EVERY_MODE,
    TILE_512_EVERY_MODE,
    TILE_1024_EVERY_MODE,
    TILE_2048_EVERY_MODE,
    ONLINE_MATCHES,
    LINE_OF_EIGHTS,
    LINE_OF_FOURS,
    LINE_OF_TWOS,
    ALL_STARS,
    NO_ACHIEVEMENT,  // never raised; its id is "ERROR"
};

enum Leaderboards {
    BEST_PRACTICE_4X4 = 0,
    BEST_CLASSIC_4X4,
    BEST_XTILE_4X4,
    BEST_SURVIVAL_4X4,
    BEST_PRACTICE_5X5,
    BEST_CLASSIC_5X5,
    BEST_XTILE_5X5,
    BEST_SURVIVAL_5X5,
    BEST_TIME_4X4,
    BEST_TIME_5X5,
    NO_LEADERBOARD,  // never posted; its id is "ERROR"
};

constexpr int kAchievementCount = NO_ACHIEVEMENT;  // the real achievements, 0..17
constexpr int kLeaderboardCount = NO_LEADERBOARD;  // the real leaderboards, 0..9
constexpr const char* kPlaceholderId = "ERROR";

}  // namespace GAME_SERVICES
