#include "services/GameServiceOverlay.h"

void GameServiceOverlay::showAchievements(const std::vector<LocalGameService::AchievementView>&) {}

void GameServiceOverlay::showLeaderboards(const std::vector<LocalGameService::LeaderboardView>&) {}

void GameServiceOverlay::showSignInPrompt(std::function<void()>) {}
