#pragma once
// The desktop game service's own screens, shown over the running scene: the achievements list,
// the leaderboards list and the one-button sign-in prompt.

#include <functional>
#include <vector>

#include "services/LocalGameService.h"

class GameServiceOverlay final {
public:
    GameServiceOverlay() = delete;

    // Each does nothing when no scene runs.
    static void showAchievements(const std::vector<LocalGameService::AchievementView>& achievements);
    static void showLeaderboards(const std::vector<LocalGameService::LeaderboardView>& leaderboards);
    static void showSignInPrompt(std::function<void()> signIn);
};
