#pragma once
// What a finished challenge game leaves in the settings: completing a level opens the one after
// it, a level keeps its best mark, and the last missing third star of the ladder unlocks the
// all-stars achievement. Changes stay in memory; the challenge screen saves them when it is left.

#include <functional>

#include "challenges/ChallengeLevels.h"

class GlobalSettings;

class ChallengeProgress final {
public:
    // The least mark that completes a level.
    static constexpr int kMinimumMarkForCompleteLevel = 1;

    // `settings` is weak (the process settings outlive this object); `unlockAllStars` is called
    // when a three-star game brings the stored marks to the full 45.
    ChallengeProgress(GlobalSettings& settings, std::function<void()> unlockAllStars);

    // Records the final `mark` of a game of `name`: the unlock rule, then the best-mark rule, then
    // the all-stars check (three-star games only).
    void recordResult(CHALLENGES::HIGHSCORE_NAME name, int mark);
    // The stored best marks of every level added up, each counted as 0 ... 3.
    int getTotalStars() const;

private:
    GlobalSettings& m_settings;
    std::function<void()> m_unlockAllStars;
};
