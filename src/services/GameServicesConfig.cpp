/*
 * Builds the tables of achievements and leaderboards that the game service works from, and answers
 * lookups on them. Literal rows in enum order give the defaults, and fromEnvironment() then
 * replaces ids in place, so a position in a table keeps its meaning whatever id it holds.
 * leaderboardKey() works on the ids as finally configured and turns them into storage keys that
 * differ from board to board. Nothing is cached, so a change to the tables shows in the next
 * lookup.
 */
#include "services/GameServicesConfig.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "services/GameServices.h"

namespace {

// Service ids are 18 characters, as the service assigns them.
std::string achievementId(int index) {
    // Sixteen fixed characters and two digits: index 7 ends in "a07", index 17 in "a17". Without
    // the padding, indices below 10 would come out one character short.
    return std::string("CgkIquadrimEAIQa") + (index < 10 ? "0" : "") + std::to_string(index);
}

std::string leaderboardId(int index) {
    // The fixed part already ends in the leading zero, so the length stays at 18 only for
    // single-digit indices.
    return std::string("CgkIquadrimEAIQl0") + std::to_string(index);
}

// An empty variable counts as unset, so an override cannot blank out an id. The pointer belongs to
// the environment; callers copy the text at once.
const char* environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

// The match is exact and case-sensitive: "TRUE" or "2" reads as false.
bool isTrue(std::string_view text) {
    return text == "1" || text == "true" || text == "yes" || text == "on";
}

}  // namespace

GameServicesConfig GameServicesConfig::defaults() {
    GameServicesConfig config;
    // Rows are matched to the enum by position alone, so a new achievement needs its row at the
    // same place. A missing row would still compile and leave null pointers, from which no
    // std::string can be built.
    const struct {
        const char* title;
        const char* description;
        int total;
    } achievements[GAME_SERVICES::kAchievementCount] = {
        {"Over a Thousand", "Finish a game with a score above 1000.", 1},
        {"Practice Makes 512", "Reach the 512 tile in Practice 4x4.", 1},
        {"2048", "Win a Classic 4x4 game.", 1},
        {"Beyond 2048", "Reach the 4096 tile in Classic 4x4.", 1},
        {"Half a Minute", "Survive for more than 30 seconds.", 1},
        {"Minute and a Half", "Survive for more than 90 seconds.", 1},
        {"Three Minutes", "Survive for more than 3 minutes.", 1},
        {"Ten Minutes", "Survive for more than 10 minutes.", 1},
        {"128 Everywhere", "Reach 128 in every 4x4 mode.", 1},
        {"256 Everywhere", "Reach 256 in every 4x4 mode.", 1},
        {"512 Everywhere", "Reach 512 in every 4x4 mode.", 1},
        {"1024 Everywhere", "Reach 1024 in every 4x4 mode.", 1},
        {"2048 Everywhere", "Reach 2048 in every 4x4 mode.", 1},
        {"Tournament Regular", "Play 10 online matches.", 10},
        {"Line of Eights", "Fill a row or column with 8s in Classic 5x5.", 1},
        {"Line of Fours", "Fill a row or column with 4s in Classic 5x5.", 1},
        {"Line of Twos", "Fill a row or column with 2s in Classic 5x5.", 1},
        {"All Stars", "Earn all 45 challenge stars.", 1},
    };
    for (int i = 0; i < GAME_SERVICES::kAchievementCount; ++i)
        config.achievements.push_back(
            {achievementId(i), achievements[i].title, achievements[i].description, achievements[i].total});

    const struct {
        const char* title;
        const char* description;
    } leaderboards[GAME_SERVICES::kLeaderboardCount] = {
        {"Practice 4x4", "Best score"},     {"Classic 4x4", "Best score"},
        {"X-Tile 4x4", "Best score"},       {"Survival 4x4", "Best score"},
        {"Practice 5x5", "Best score"},     {"Classic 5x5", "Best score"},
        {"X-Tile 5x5", "Best score"},       {"Survival 5x5", "Best score"},
        {"Survival Time 4x4", "Best time"}, {"Survival Time 5x5", "Best time"},
    };
    for (int i = 0; i < GAME_SERVICES::kLeaderboardCount; ++i) {
        const bool placeholder = i == GAME_SERVICES::BEST_TIME_4X4 || i == GAME_SERVICES::BEST_TIME_5X5;
        config.leaderboards.push_back(
            {placeholder ? std::string(GAME_SERVICES::kPlaceholderId) : leaderboardId(i),
             leaderboards[i].title, leaderboards[i].description, 1});
    }
    return config;
}

GameServicesConfig GameServicesConfig::fromEnvironment() {
    GameServicesConfig config = defaults();
    for (size_t i = 0; i < config.achievements.size(); ++i)
        if (const char* id = environment("QUADRIM_GS_ACHIEVEMENT_ID_" + std::to_string(i)))
            config.achievements[i].id = id;
    for (size_t i = 0; i < config.leaderboards.size(); ++i)
        if (const char* id = environment("QUADRIM_GS_LEADERBOARD_ID_" + std::to_string(i)))
            config.leaderboards[i].id = id;
    // The default is replaced only when the variable has a value; "no" therefore sets false
    // explicitly.
    if (const char* signedOut = environment("QUADRIM_GS_START_SIGNED_OUT"))
        config.startSignedOut = isTrue(signedOut);
    return config;
}

// The first match wins when ids repeat. The pointer leads into the vector and is valid only until
// the vector changes or the config goes away.
const GameServiceEntry* GameServicesConfig::findAchievement(const std::string& id) const {
    for (const auto& entry : achievements)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const GameServiceEntry* GameServicesConfig::findLeaderboard(const std::string& id) const {
    for (const auto& entry : leaderboards)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::string GameServicesConfig::leaderboardKey(int index) const {
    if (index < 0 || index >= static_cast<int>(leaderboards.size()))
        return {};
    // Keys of the boards before `index` are worked out the same way, so a made-up key never
    // repeats a configured id or an earlier key.
    std::vector<std::string> keys;
    for (int board = 0; board <= index; ++board) {
        const std::string& id = leaderboards[static_cast<size_t>(board)].id;
        std::string key = id;
        const auto taken = [&](const std::string& candidate) {
            if (std::find(keys.begin(), keys.end(), candidate) != keys.end())
                return true;
            // The board's own id is exempt here because the lookup would find the board itself; an
            // earlier board that already took the plain id is caught by the search above.
            return candidate != id && findLeaderboard(candidate) != nullptr;
        };
        // With the default ids board 8 gets "ERROR"; board 9 finds that taken and gets "ERROR#9".
        // Were that taken too, round 1 would try "ERROR#9#". Each round makes a longer candidate,
        // so the loop runs out of clashes.
        for (int round = 0; taken(key); ++round)
            key = id + "#" + std::to_string(board) + std::string(static_cast<size_t>(round), '#');
        keys.push_back(key);
    }
    return keys.back();
}
