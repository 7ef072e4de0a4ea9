#pragma once
// The survival rules single play and tournaments share: 15 seconds at the start, 2 more for every
// merge into a 16, 32 or 64, the board blinking in the last 4 seconds of a game still on, and the
// achievements for the seconds survived.

#include <vector>

#include "board/Playground.h"
#include "services/GameServices.h"

class SurvivalRules final {
public:
    static constexpr int kStartTime = 15;
    static constexpr int kBonusSeconds = 2;
    static constexpr int kWarningSeconds = 4;
    static constexpr float kBlinkDuration = 0.9f;

    // Seconds a merge into `level` adds: 2 for 16, 32 and 64, else 0.
    static int getTimeBonus(int level);
    // The seconds the last turn of `board` adds (0 with no turn).
    static int bonusOfLastTurn(const Playground& board);
    // A tick with `seconds` left blinks the board unless its game is over.
    static bool blinksAt(int seconds, const Playground& board) {
        return seconds <= kWarningSeconds && !board.getIsGameOver();
    }
    // The achievements earned by surviving `seconds`.
    static std::vector<GAME_SERVICES::Achievements> achievementsFor(int seconds);
};
