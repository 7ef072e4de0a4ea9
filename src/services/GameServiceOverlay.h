#pragma once
// The desktop game service's own screens, shown over the running scene: the achievements list
// (locked, unlocked, or steps as "3 / 10"), the leaderboards with the player's best posted
// value ("-" before the first), and the one-button sign-in prompt. Showing one replaces any other.

#include <functional>
#include <string>
#include <vector>

#include "services/GameServiceScreen.h"
#include "services/LocalGameService.h"

class GameServiceOverlay final {
public:
    GameServiceOverlay() = delete;

    // Each does nothing when no scene runs.
    static void showAchievements(const std::vector<LocalGameService::AchievementView>& achievements);
    static void showLeaderboards(const std::vector<LocalGameService::LeaderboardView>& leaderboards);
    static void showSignInPrompt(std::function<void()> signIn);

    static std::string achievementStatus(const LocalGameService::AchievementView& view);
    static std::string leaderboardStatus(const LocalGameService::LeaderboardView& view);
    static std::vector<GameServiceScreen::Row> achievementRows(
        const std::vector<LocalGameService::AchievementView>& achievements);
    static std::vector<GameServiceScreen::Row> leaderboardRows(
        const std::vector<LocalGameService::LeaderboardView>& leaderboards);
};
