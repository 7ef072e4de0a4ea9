#pragma once
// What the game service knows about the game: the service ids, titles and one-line
// descriptions of every achievement and leaderboard, the step totals of incremental
// achievements, and whether the desktop service starts signed out.
//
// Defaults are below in GameServicesConfig.cpp; each can be overridden from the environment:
//   QUADRIM_GS_ACHIEVEMENT_ID_<n>   service id of achievement n (0..17)
//   QUADRIM_GS_LEADERBOARD_ID_<n>   service id of leaderboard n (0..9)
//   QUADRIM_GS_START_SIGNED_OUT     "1" / "true": no sign-in at start; the player signs in from a
//                                   one-button prompt
// Leaderboards 8 and 9 keep the placeholder id "ERROR" by default. Scores are posted under
// leaderboardKey(): the configured id, made distinct where several boards share one, so every
// board keeps its own best.

#include <string>
#include <vector>

struct GameServiceEntry {
    std::string id;
    std::string title;
    std::string description;
    int totalSteps = 1;  // above 1 only for incremental achievements
};

struct GameServicesConfig {
    std::vector<GameServiceEntry> achievements;  // indexed by GAME_SERVICES::Achievements, 0..17
    std::vector<GameServiceEntry> leaderboards;  // indexed by GAME_SERVICES::Leaderboards, 0..9
    bool startSignedOut = false;

    // The documented defaults, without the environment.
    static GameServicesConfig defaults();
    // The defaults with the environment's overrides applied (read each call).
    static GameServicesConfig fromEnvironment();

    // The entry of a service id, or null.
    const GameServiceEntry* findAchievement(const std::string& id) const;
    const GameServiceEntry* findLeaderboard(const std::string& id) const;
    // The id scores of leaderboard `index` go to: its configured id, or "<id>#<index>" (with more
    // '#' while that is taken) when an earlier board has the same id; the first keeps the plain
    // id, so stored bests stay where they were. "" for an index outside the table.
    std::string leaderboardKey(int index) const;
};
