/*
 * Derives bonus seconds from the merges of a board's newest turn, and achievements from a survival
 * time.
 */
#include "modes/SurvivalRules.h"

#include <utility>

int SurvivalRules::getTimeBonus(int level) {
    // Levels are powers of two: 4 is 16 and 6 is 64.
    return level >= 4 && level <= 6 ? kBonusSeconds : 0;
}

int SurvivalRules::bonusOfLastTurn(const Playground& board) {
    const Playground::TurnList turns = board.getPlaygroundTurns();
    if (turns.empty())
        return 0;
    int bonus = 0;
    // Merges add up: one to level 4 and one to level 6 give 4 seconds.
    for (const auto& stats : turns.back()->getStatss())
        if (stats->getAction() == TILE_MERGED)
            bonus += getTimeBonus(stats->getCurrentLevel());
    return bonus;
}

std::vector<GAME_SERVICES::Achievements> SurvivalRules::achievementsFor(int seconds) {
    using namespace GAME_SERVICES;
    static constexpr std::pair<Achievements, int> kTimes[] = {
        {SURVIVE_30, 29}, {SURVIVE_90, 89}, {SURVIVE_180, 179}, {SURVIVE_600, 599}};
    std::vector<Achievements> earned;
    // Every threshold passed is earned, not just the highest: 95 seconds gives the first two.
    for (const auto& [achievement, above] : kTimes)
        if (seconds > above)
            earned.push_back(achievement);
    return earned;
}
