#include "challenges/ChallengeProgress.h"

#include <algorithm>

#include "persistence/GlobalSettings.h"

ChallengeProgress::ChallengeProgress(GlobalSettings& settings, std::function<void()> unlockAllStars)
    : m_settings(settings), m_unlockAllStars(std::move(unlockAllStars)) {}

void ChallengeProgress::recordResult(CHALLENGES::HIGHSCORE_NAME name, int mark) {
    if (name < 0 || name >= CHALLENGES::kLevelCount)
        return;
    // Only the level at the top of the ladder opens the next one: replaying an earlier level never
    // lowers the count, and a level opens exactly its successor.
    const int available = m_settings.getNumberOfAvailableHighscoreChallengesLevels();
    if (mark >= kMinimumMarkForCompleteLevel && name + 1 >= available)
        m_settings.setNumberOfAvailableHighscoreChallengesLevels(name + 2);
    if (m_settings.getMarkForHighscoreChallengeLevel(name) < mark)
        m_settings.setMarkForHighscoreChallengeLevel(mark, name);
    if (mark == CHALLENGES::kMaxMark && getTotalStars() == CHALLENGES::kMaxStars && m_unlockAllStars)
        m_unlockAllStars();
}

int ChallengeProgress::getTotalStars() const {
    int stars = 0;
    for (int level = 0; level < CHALLENGES::kLevelCount; ++level)
        stars += std::clamp(m_settings.getMarkForHighscoreChallengeLevel(level), 0, CHALLENGES::kMaxMark);
    return stars;
}
