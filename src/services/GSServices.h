#pragma once
// A thin static front of the game service for the game's registry: each call goes to
// GPGSManager's process instance.

#include <cstdint>
#include <string>

class GSServices final {
public:
    GSServices() = delete;

    static void login();
    static bool isLogin();
    static bool isDataLoaded() { return true; }
    static void postAchievement(const std::string& id);
    static bool isAchievementPosted(const std::string& id);
    static void postScore(int value, const std::string& id);
    static void postAchievementsWithCurrentStep(const std::string& id, int current, int total);
    static int getCurrentStepInCollectedAchievement(const std::string& id, int total);
    static int64_t getScoreFromLeaderboard(const std::string& id);
    static void showLeaderboards();
    static void showAchievements();
    // The service keeps its records; the game never resets them.
    static void resetLeaderboard() {}
    static void resetAchievements() {}
};
