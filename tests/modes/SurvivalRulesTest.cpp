// The survival rules single play and tournaments share: the seconds each merge grants and the
// achievements for the seconds survived, at the edges of each band.

#include <gtest/gtest.h>

#include <vector>

#include "modes/SurvivalRules.h"

namespace {

using GAME_SERVICES::SURVIVE_180;
using GAME_SERVICES::SURVIVE_30;
using GAME_SERVICES::SURVIVE_600;
using GAME_SERVICES::SURVIVE_90;

TEST(SurvivalRulesTest, MergesIntoSixteenToSixtyFourGrantTwoSeconds) {
    for (int level = 0; level <= 12; ++level)
        EXPECT_EQ(SurvivalRules::getTimeBonus(level), level >= 4 && level <= 6 ? 2 : 0) << level;
}

TEST(SurvivalRulesTest, SurvivingPastEachMarkEarnsItsAchievement) {
    struct Case {
        int seconds;
        std::vector<GAME_SERVICES::Achievements> earned;
    };
    const Case cases[] = {
        {0, {}},
        {29, {}},
        {30, {SURVIVE_30}},
        {89, {SURVIVE_30}},
        {90, {SURVIVE_30, SURVIVE_90}},
        {180, {SURVIVE_30, SURVIVE_90, SURVIVE_180}},
        {599, {SURVIVE_30, SURVIVE_90, SURVIVE_180}},
        {600, {SURVIVE_30, SURVIVE_90, SURVIVE_180, SURVIVE_600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SurvivalRules::achievementsFor(c.seconds), c.earned) << c.seconds;
}

}  // namespace
