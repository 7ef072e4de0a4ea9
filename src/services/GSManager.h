#pragma once
// The game's registry of achievements and leaderboards: the local unlock state (kept in the save
// store, the local truth that never reverts), the service ids, and the pushes of local progress to
// the game service whenever the player is signed in. Game modes report events here only.

#include <map>
#include <string>

#include "services/GameServices.h"
#include "services/GameServicesConfig.h"

class SaveController;

class GSManager final {
public:
    // The process registry over the process save store, created on first use.
    static GSManager* getInstance();

    // A registry over `store` (weak; it outlives the registry) with the ids of `config`; loads
    // the stored flags and steps at once.
    GSManager(SaveController* store, const GameServicesConfig& config);
    GSManager(const GSManager&) = delete;
    GSManager& operator=(const GSManager&) = delete;

    // True for NO_ACHIEVEMENT and unknown achievements. Fetches the service state first while
    // nothing has been fetched yet.
    bool isAchievementUnlock(GAME_SERVICES::Achievements achievement);
    void unlockAchievement(GAME_SERVICES::Achievements achievement);
    // One step of an incremental achievement; others are left alone.
    void increaseAchievement(GAME_SERVICES::Achievements achievement);
    // Sends every local unlock and step count the service has not shown yet (signed in only).
    void postAchievements();
    void postAchievement(GAME_SERVICES::Achievements achievement);
    void postAchievement(GAME_SERVICES::Achievements achievement, int current, int total);
    // Takes in the service's unlocks and step counts; local state only grows.
    void loadAchievementsFromGameServices();

    void postLeaderboard(GAME_SERVICES::Leaderboards leaderboard, int value);
    bool isLeaderboardKeyExist(GAME_SERVICES::Leaderboards leaderboard) const;

    bool isLogIn() const;
    void LogIn();
    // Posts what the service lacks, then opens its screen (signed out: the sign-in instead).
    void showAchievements();
    // After a sign-in: takes in the service's state and sends every local unlock it lacks (made
    // while signed out, or lost with the service's data).
    void onSignedIn();
    void showLeaderboards();

    // Steps of an incremental achievement (0 for others); for the screens and tests.
    int getCurrentSteps(GAME_SERVICES::Achievements achievement) const;

private:
    struct IncrementalRecord {
        int current = 0;
        int total = 0;
        std::string saveKey;  // "Achievement_Collected_" + service id
    };

    void registerIncremental(GAME_SERVICES::Achievements achievement, int total);
    void loadFromStore();
    void saveAchievements();
    void saveIncrementalRecords();
    bool isUnlockedLocally(GAME_SERVICES::Achievements achievement) const;

    SaveController* m_store;                                   // weak
    std::map<GAME_SERVICES::Achievements, std::string> m_ids;  // 0..17, and NO_ACHIEVEMENT -> "ERROR"
    std::map<GAME_SERVICES::Leaderboards, std::string> m_leaderboardIds;  // 0..9
    std::map<GAME_SERVICES::Achievements, bool> m_unlocked;               // the local truth
    std::map<GAME_SERVICES::Achievements, IncrementalRecord> m_incremental;
    // The service's state as last fetched; empty until the first fetch made while signed in.
    std::map<GAME_SERVICES::Achievements, bool> m_posted;
    std::map<GAME_SERVICES::Achievements, int> m_postedSteps;
};
